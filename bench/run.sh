#!/bin/sh
# Builds the benchmark in Release and prints the timing table. See bench/README.md.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}

# Benchmark-only tools: the parse-only peer's library and GNU time.
missing=""
[ -f /usr/include/dxflib/dl_dxf.h ] || missing="$missing libdxflib-dev"
[ -x /usr/bin/time ] || missing="$missing time"
if [ -n "$missing" ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
    $sudo_cmd apt-get install -y $missing
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLMARK_BENCH=ON \
    -DQUILLMARK_TESTS=OFF >/dev/null
cmake --build "$build" -j"${BENCH_JOBS:-8}" >/dev/null
BENCH_BUILD="$build" python3 "$root/bench/run.py" "$@"
