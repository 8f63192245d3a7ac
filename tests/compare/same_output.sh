#!/usr/bin/env bash
# Runs two builds of quillmark on the same drawings with the same options and reports every
# difference in what a user sees: the element file (its uuid masked), the picture, standard
# output (the elapsed time masked), standard error and the exit status.
#   tests/compare/same_output.sh BASELINE_BIN NEW_BIN [DRAWING...]
# Without drawings it takes every drawing in the repository (examples, fixtures, the fuzz
# corpus and regressions) and any in $COMPARE_EXTRA (a folder). Exit status 1 on a difference.
set -uo pipefail
base=$(realpath "$1")
new=$(realpath "$2")
shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -eq 0 ]; then
  set -- "$root"/examples/*.dxf "$root"/tests/fixtures/*.dxf "$root"/tests/fuzz/corpus/* \
    "$root"/tests/fuzz/regressions/*
  if [ -n "${COMPARE_EXTRA:-}" ]; then
    while IFS= read -r -d '' f; do set -- "$@" "$f"; done \
      < <(find "$COMPARE_EXTRA" -type f \( -iname '*.dxf' -o -iname '*.dxb' \) -print0)
  fi
fi
OPTION_SETS=(
  ""
  "-v"
  "--full"
  "--full --fit --terminals=0"
  "--fit --terminals=0"
  "--full --monochrome"
  "--scale=2.5"
  "--full --scale=0.5 --fit"
  "--svg=picture.svg"
  "--full --fit --svg=picture.svg"
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mask() { sed -E 's/uuid="\{[0-9a-f-]+\}"/uuid="{masked}"/g; s/Time Elapsed: [0-9]+ ms/Time Elapsed: N ms/'; }
run_one() { # bin dir drawing-name options
  local bin=$1 dir=$2 name=$3 opts=$4
  (cd "$dir" && timeout 60 "$bin" "$name" $opts >stdout 2>stderr; echo $? >rc)
  for f in stdout stderr; do mask <"$dir/$f" >"$dir/$f.m"; done
  local elmt="${name%????}.elmt"
  [ -f "$dir/$elmt" ] && mask <"$dir/$elmt" >"$dir/elmt.m"
  true
}
files=0 runs=0 diffs=0
for drawing in "$@"; do
  [ -f "$drawing" ] || continue
  files=$((files + 1))
  name=$(basename "$drawing")
  for opts in "${OPTION_SETS[@]}"; do
    rm -rf "$work/a" "$work/b"
    mkdir -p "$work/a" "$work/b"
    cp "$drawing" "$work/a/$name"
    cp "$drawing" "$work/b/$name"
    run_one "$base" "$work/a" "$name" "$opts"
    run_one "$new" "$work/b" "$name" "$opts"
    runs=$((runs + 1))
    same=1
    for f in rc stdout.m stderr.m elmt.m picture.svg; do
      if [ -e "$work/a/$f" ] || [ -e "$work/b/$f" ]; then
        if ! cmp -s "$work/a/$f" "$work/b/$f"; then
          same=0
          echo "DIFF $drawing [$opts] $f"
          [ -n "${COMPARE_VERBOSE:-}" ] && diff <(head -c 20000 "$work/a/$f") <(head -c 20000 "$work/b/$f") | head -20
        fi
      fi
    done
    [ $same -eq 1 ] || diffs=$((diffs + 1))
  done
done
echo "compared $runs runs on $files drawings: $diffs differ"
[ $diffs -eq 0 ]
