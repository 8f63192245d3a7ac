#!/usr/bin/env bash
# Runs two builds of quillmark with --svg on the same drawings and compares the pictures as
# they look: each picture is rendered to pixels with rsvg-convert and the two renderings are
# compared pixel by pixel, so a picture whose text changed but which draws the same counts as
# the same.
#   tests/compare/same_picture.sh BASELINE_BIN NEW_BIN [DRAWING...]
# Without drawings it takes the drawings same_output.sh takes (the repository's and any below
# $COMPARE_EXTRA). A pixel differs when one of its channels differs by more than
# PICTURE_TOLERANCE (of 255, default 8: room for a renderer's antialiasing, none for a shape
# moved or recoloured). COMPARE_JOBS drawings at once (default 4); COMPARE_VERBOSE=1 names how
# many pixels differ. Needs rsvg-convert and python3 with PIL (PICTURE_PYTHON names which).
# Exit status 1 on a difference.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" = "--one" ]; then
  # One drawing, both picture option sets: a PICTURE line per picture compared, SAME_TEXT when
  # the two are the same bytes, a DIFF line per difference.
  base=$2 new=$3 drawing=$4
  OPTION_SETS=(
    "--svg=picture.svg"
    "--full --fit --svg=picture.svg"
  )
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  name=$(basename "$drawing")
  for opts in "${OPTION_SETS[@]}"; do
    for side in a b; do
      rm -rf "${work:?}/$side"
      mkdir -p "$work/$side"
      cp "$drawing" "$work/$side/$name"
    done
    # shellcheck disable=SC2086
    (cd "$work/a" && timeout 120 "$base" "$name" $opts >/dev/null 2>&1; echo $? >rc)
    # shellcheck disable=SC2086
    (cd "$work/b" && timeout 120 "$new" "$name" $opts >/dev/null 2>&1; echo $? >rc)
    if ! cmp -s "$work/a/rc" "$work/b/rc"; then
      echo "DIFF $drawing [$opts] exit status $(cat "$work/a/rc") / $(cat "$work/b/rc")"
      continue
    fi
    a="$work/a/picture.svg" b="$work/b/picture.svg"
    if [ ! -e "$a" ] && [ ! -e "$b" ]; then continue; fi
    if [ ! -e "$a" ] || [ ! -e "$b" ]; then
      echo "DIFF $drawing [$opts] picture made by one build only"
      continue
    fi
    echo "PICTURE"
    # Rendered even when the texts are the same, so that the comparison itself is tried.
    if cmp -s "$a" "$b"; then echo "SAME_TEXT"; fi
    ra=0 rb=0
    # From within each folder, so that the renderer's messages name the same file.
    (cd "$work/a" && timeout 300 rsvg-convert -o ../a.png picture.svg 2>../a.err) || ra=$?
    (cd "$work/b" && timeout 300 rsvg-convert -o ../b.png picture.svg 2>../b.err) || rb=$?
    if [ "$ra" -ne 0 ] || [ "$rb" -ne 0 ]; then
      if [ "$ra" -ne 0 ] && [ "$rb" -ne 0 ] && cmp -s "$work/a.err" "$work/b.err"; then continue; fi
      echo "DIFF $drawing [$opts] rendering failed: $(head -c 200 "$work/a.err") / $(head -c 200 "$work/b.err")"
      continue
    fi
    verdict=$("$PICTURE_PYTHON" - "$work/a.png" "$work/b.png" "${PICTURE_TOLERANCE:-8}" <<'EOF'
import sys
from PIL import Image, ImageChops
a = Image.open(sys.argv[1]).convert("RGBA")
b = Image.open(sys.argv[2]).convert("RGBA")
tolerance = int(sys.argv[3])
if a.size != b.size:
    print(f"size {a.size[0]}x{a.size[1]} / {b.size[0]}x{b.size[1]}")
    sys.exit()
# Per pixel, the largest difference of any channel.
channels = ImageChops.difference(a, b).split()
largest = channels[0]
for c in channels[1:]:
    largest = ImageChops.lighter(largest, c)
over = sum(largest.histogram()[tolerance + 1:])
print("same" if over == 0 else f"{over} of {a.size[0] * a.size[1]} pixels")
EOF
    )
    if [ "$verdict" != "same" ]; then
      echo "DIFF $drawing [$opts] $verdict"
    fi
  done
  exit 0
fi
base=$(realpath "$1")
new=$(realpath "$2")
shift 2
command -v rsvg-convert >/dev/null || { echo "needs rsvg-convert" >&2; exit 2; }
# The system's python3 first: a distribution's PIL is installed for it.
if [ -z "${PICTURE_PYTHON:-}" ]; then
  for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import PIL' 2>/dev/null; then PICTURE_PYTHON=$candidate; break; fi
  done
fi
[ -n "${PICTURE_PYTHON:-}" ] || { echo "needs python3 with PIL" >&2; exit 2; }
export PICTURE_PYTHON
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
pictures=$(grep -c '^PICTURE$' <<<"$out")
same_text=$(grep -c '^SAME_TEXT$' <<<"$out")
differ=$(grep -c '^DIFF ' <<<"$out")
if [ -n "${COMPARE_VERBOSE:-}" ]; then
  grep '^DIFF ' <<<"$out"
else
  grep '^DIFF ' <<<"$out" | sed -E 's/\] .*/]/'
fi
echo "compared $pictures pictures on $# drawings ($same_text of them the same text): $differ differ"
[ "$differ" -eq 0 ]
