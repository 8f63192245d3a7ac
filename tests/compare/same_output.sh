#!/usr/bin/env bash
# Runs two builds of quillmark on the same drawings with the same options and reports every
# difference in what a user sees: the element file (its uuid masked), the picture, standard
# output (the elapsed time masked), standard error and the exit status.
#   tests/compare/same_output.sh BASELINE_BIN NEW_BIN [DRAWING...]
# Without drawings it takes every drawing in the repository (examples, fixtures, the fuzz
# corpus and regressions) and any below $COMPARE_EXTRA (a folder). COMPARE_JOBS drawings are
# compared at once (default 4); COMPARE_VERBOSE=1 shows the start of each difference.
# Exit status 1 on a difference.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" = "--one" ]; then
  # One drawing, every option set: prints a DIFF line per difference and "runs N".
  base=$2 new=$3 drawing=$4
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
    # shellcheck disable=SC2086
    (cd "$dir" && timeout 60 "$bin" "$name" $opts >stdout 2>stderr; echo $? >rc)
    for f in stdout stderr; do mask <"$dir/$f" >"$dir/$f.m"; done
    local elmt="${name%????}.elmt"
    if [ -f "$dir/$elmt" ]; then mask <"$dir/$elmt" >"$dir/elmt.m"; fi
  }
  name=$(basename "$drawing")
  for opts in "${OPTION_SETS[@]}"; do
    rm -rf "$work/a" "$work/b"
    mkdir -p "$work/a" "$work/b"
    cp "$drawing" "$work/a/$name"
    cp "$drawing" "$work/b/$name"
    run_one "$base" "$work/a" "$name" "$opts"
    run_one "$new" "$work/b" "$name" "$opts"
    for f in rc stdout.m stderr.m elmt.m picture.svg; do
      if [ -e "$work/a/$f" ] || [ -e "$work/b/$f" ]; then
        if ! cmp -s "$work/a/$f" "$work/b/$f"; then
          echo "DIFF $drawing [$opts] $f"
          if [ -n "${COMPARE_VERBOSE:-}" ]; then
            diff <(head -c 20000 "$work/a/$f") <(head -c 20000 "$work/b/$f") | head -20
          fi
        fi
      fi
    done
    echo "run"
  done
  exit 0
fi
base=$(realpath "$1")
new=$(realpath "$2")
shift 2
if [ $# -eq 0 ]; then
  while IFS= read -r -d '' f; do set -- "$@" "$f"; done \
    < <(find "$root"/examples "$root"/tests/fixtures "$root"/tests/fuzz/corpus \
      "$root"/tests/fuzz/regressions -type f ! -name '*.elmt' -print0 | sort -z)
  if [ -n "${COMPARE_EXTRA:-}" ]; then
    while IFS= read -r -d '' f; do set -- "$@" "$f"; done \
      < <(find "$COMPARE_EXTRA" -type f \( -iname '*.dxf' -o -iname '*.dxb' \) -print0)
  fi
fi
out=$(printf '%s\0' "$@" | xargs -0 -n1 -P"${COMPARE_JOBS:-4}" "$0" --one "$base" "$new")
runs=$(grep -c '^run$' <<<"$out")
differ=$(grep '^DIFF ' <<<"$out" | sed -E 's/ [^ ]+$//' | sort -u | wc -l)
grep -v '^run$' <<<"$out"
echo "compared $runs runs on $# drawings: $differ differ"
[ "$differ" -eq 0 ]
