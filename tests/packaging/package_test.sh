#!/bin/sh
# Builds the Debian package into a scratch folder (nothing is installed) and checks its file list,
# control fields and version, then has lintian judge it; exit 77 (skipped) when the Debian tools
# are missing, or when lintian alone is missing and everything else passed.
# Usage: package_test.sh CPACK BUILD_DIR CONFIG SCRATCH
set -u
cpack=$1 build=$2 config=$3 scratch=$4
for tool in dpkg-deb dpkg-shlibdeps file objdump gzip; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed"
        exit 77
    fi
done
[ -x "$cpack" ] || { echo "cpack is not available"; exit 77; }

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
"$cpack" -G DEB -C "$config" --config "$build/CPackConfig.cmake" -B "$scratch" \
    >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; exit 1; }
set -- "$scratch"/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "expected one package in $scratch:"
    ls "$scratch"
    exit 1
fi
deb=$1
status=0

# Regular files only, without the leading "./".
files=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }' | sort)
case $files in
    "usr/bin/quillmark
usr/share/doc/quillmark/changelog.Debian.gz
usr/share/doc/quillmark/copyright
usr/share/lintian/overrides/quillmark
usr/share/man/man1/quillmark.1.gz") ;;
    *)
        echo "package files:"
        echo "$files"
        status=1
        ;;
esac
mode=$(dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/quillmark" { print $1 }')
[ "$mode" = "-rwxr-xr-x" ] || { echo "usr/bin/quillmark has mode $mode"; status=1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quillmark ] || { echo "Package: $(field Package)"; status=1; }
for name in Version Architecture Maintainer Section Description; do
    [ -n "$(field "$name")" ] || { echo "the $name field is empty"; status=1; }
done
# Depends names the C library always and the shared C++ runtime exactly when the packaged
# program loads it (the default build links the C++ runtime in).
depends=$(field Depends)
# True when Depends names the package, with or without a version.
depends_on() {
    case ", $depends," in
        *", $1 "* | *", $1,"*) return 0 ;;
    esac
    return 1
}
unpacked="$scratch/unpacked"
dpkg-deb -x "$deb" "$unpacked" || exit 1
depends_on libc6 || { echo "Depends lacks libc6: $depends"; status=1; }
if LC_ALL=C objdump -p "$unpacked/usr/bin/quillmark" | grep -q 'NEEDED *libstdc++'; then
    depends_on libstdc++6 || { echo "Depends lacks libstdc++6: $depends"; status=1; }
elif depends_on libstdc++6; then
    echo "Depends names libstdc++6, which the program does not load: $depends"
    status=1
fi

# One version everywhere: the package's (less its packaging revision), the program's and the
# manual page's.
version=$(field Version)
upstream=${version%-*}
[ "$upstream" != "$version" ] || { echo "Version $version has no packaging revision"; status=1; }
shown=$("$unpacked/usr/bin/quillmark" --version)
[ "$shown" = "quillmark $upstream" ] || { echo "--version prints: $shown"; status=1; }
title=$(gzip -dc "$unpacked/usr/share/man/man1/quillmark.1.gz" | grep '^\.TH')
case $title in
    *"\"quillmark $upstream\""*) ;;
    *) echo "the manual page's title line lacks the version $upstream: $title"; status=1 ;;
esac
gzip -dc "$unpacked/usr/share/doc/quillmark/changelog.Debian.gz" | head -n 1 |
    grep -q "^quillmark ($version) " || { echo "the changelog's first entry is not $version"; status=1; }

[ $status -eq 0 ] || exit $status
if ! command -v lintian >/dev/null 2>&1; then
    echo "lintian is not installed: the package was not linted"
    exit 77
fi
# Errors fail the test; warnings and notes do not.
lintian -E --pedantic "$deb" >"$scratch/lintian.log" 2>&1
if grep -q '^E: ' "$scratch/lintian.log"; then
    cat "$scratch/lintian.log"
    exit 1
fi
exit 0
