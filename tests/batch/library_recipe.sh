#!/bin/sh
# Runs the README's command for a whole library, as printed there, on a scratch copy of the
# sample drawings, and checks that it gives what the README says: a mirrored tree of elements
# and pictures, a contact sheet, a summary line and status 1 when a drawing fails.
# Usage: library_recipe.sh QUILLMARK SOURCE_DIR SCRATCH
set -u
program=$1 source=$2 scratch=$3
for tool in find sort awk; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool"; exit 77; }
done
rm -rf "$scratch" && mkdir -p "$scratch/bin" || exit 1
cd "$scratch" || exit 1
ln -s "$program" bin/quillmark

# Nesting, a space and an ampersand in names, an upper-case extension, a file that is no
# drawing, and a drawing that cannot be loaded, which must not stop the others.
mkdir -p symbols/relays "symbols/two words" || exit 1
cp "$source/examples/lamp.dxf" symbols/lamp.dxf &&
    cp "$source/tests/fixtures/golden_shapes.dxf" symbols/relays/k1.dxf &&
    cp "$source/tests/fixtures/golden_poly.dxf" "symbols/two words/poly & co.DXF" || exit 1
printf '0\nSECTION\n' > symbols/relays/broken.dxf
echo "not a drawing" > symbols/notes.txt
before=$(find symbols | sort)

awk '/<!-- library recipe -->/ { marked = 1; next }
     marked && /^```sh/ { inside = 1; next }
     inside && /^```/ { exit }
     inside { print }' "$source/README.md" > recipe.sh
[ -s recipe.sh ] || { echo "no recipe found in README.md"; exit 1; }
PATH="$scratch/bin:$PATH" sh recipe.sh > recipe.out 2> recipe.err
status=$?

fail=0
problem() { echo "$*"; fail=1; }

[ "$status" -eq 1 ] || problem "status $status, not 1, with one drawing that fails"
[ "$(find symbols | sort)" = "$before" ] || problem "the recipe changed the drawings' tree"
for stem in lamp relays/k1 "two words/poly & co"; do
    for ext in elmt svg; do
        [ -s "elements/$stem.$ext" ] || problem "missing elements/$stem.$ext"
    done
done
grep -qF '>k1</name>' elements/relays/k1.elmt 2>/dev/null || problem "k1.elmt is not named k1"
[ -z "$(find elements -name 'broken*' -o -name 'notes*')" ] ||
    problem "the failed drawing or the non-drawing left files in the mirror"
grep -q '^Error: symbols/relays/broken.dxf: ' recipe.err || problem "no error names broken.dxf"
grep -qx 'Converted 3 of 4 drawings; 1 failed (listed above); [0-9]* warnings\{0,1\}' recipe.err ||
    problem "no summary line naming 3 of 4 converted and 1 failed"

sheet=elements/index.html
[ "$(grep -o '<img ' "$sheet" | grep -c .)" -eq 3 ] || problem "the contact sheet lacks 3 pictures"
grep -qF '<figcaption>relays/k1.dxf</figcaption>' "$sheet" || problem "the sheet lacks k1.dxf"
grep -q 'class="failed".*relays/broken.dxf' "$sheet" ||
    problem "the contact sheet does not mark broken.dxf as failed"

if [ "$fail" -ne 0 ]; then
    echo "recipe:"; cat recipe.sh
    echo "standard error:"; cat recipe.err
    echo "contact sheet:"; cat "$sheet"
fi
exit "$fail"
