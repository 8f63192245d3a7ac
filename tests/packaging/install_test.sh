#!/bin/sh
# Installs the build into a scratch prefix and checks that exactly the program and its manual
# page arrive there.
# Usage: install_test.sh CMAKE BUILD_DIR CONFIG SCRATCH
set -u
cmake=$1 build=$2 config=$3 scratch=$4
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
prefix="$scratch/prefix with space"

"$cmake" --install "$build" --config "$config" --prefix "$prefix" >"$scratch/install.log" 2>&1 || {
    cat "$scratch/install.log"
    exit 1
}

found=$(cd "$prefix" && find . -type f -o -type l | sort)
expected=$(printf '%s\n' ./bin/quillmark ./share/man/man1/quillmark.1)
if [ "$found" != "$expected" ]; then
    echo "installed files:"
    echo "$found"
    echo "expected:"
    echo "$expected"
    exit 1
fi
[ -x "$prefix/bin/quillmark" ] || { echo "bin/quillmark is not executable"; exit 1; }

# The installed program runs: without an argument it stops with its usage.
"$prefix/bin/quillmark" >/dev/null 2>"$scratch/stderr"
status=$?
if [ "$status" -ne 101 ] || ! grep -q "^Error: No file name given\.$" "$scratch/stderr"; then
    echo "installed program: status $status, stderr:"
    cat "$scratch/stderr"
    exit 1
fi
