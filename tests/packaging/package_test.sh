#!/bin/sh
# Builds the Debian package into a scratch folder (nothing is installed) and checks its file list
# and control fields; exit 77 (skipped) when the Debian tools are missing.
# Usage: package_test.sh CPACK BUILD_DIR CONFIG SCRATCH
set -u
cpack=$1 build=$2 config=$3 scratch=$4
for tool in dpkg-deb dpkg-shlibdeps file objdump; do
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
usr/share/man/man1/quillmark.1.gz" | "usr/bin/quillmark
usr/share/man/man1/quillmark.1") ;;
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
exit $status
