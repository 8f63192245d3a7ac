#!/bin/sh
# Runs the README's recipe for a whole library, as printed there, on a scratch copy of the
# sample drawings, and checks the mirrored tree and the contact sheet it makes.
# Usage: library_recipe.sh QUILLMARK SOURCE_DIR SCRATCH
set -u
program=$1 source=$2 scratch=$3
for tool in find xargs sort awk sed nproc mkdir; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool"; exit 77; }
done
rm -rf "$scratch" && mkdir -p "$scratch/bin" || exit 1
cd "$scratch" || exit 1
ln -s "$program" bin/quillmark

# Folders and names that need care: nesting, a space, an ampersand, an upper-case extension,
# and a drawing that cannot be loaded, which must not stop the others.
mkdir -p library/relays "library/two words" || exit 1
cp "$source/examples/lamp.dxf" library/lamp.dxf &&
    cp "$source/tests/fixtures/golden_shapes.dxf" library/relays/shapes.dxf &&
    cp "$source/tests/fixtures/golden_poly.dxf" "library/two words/poly & co.DXF" || exit 1
printf '0\nSECTION\n' > library/relays/broken.dxf
before=$(find library | sort)

awk '/<!-- library recipe -->/ { marked = 1; next }
     marked && /^```sh/ { inside = 1; next }
     inside && /^```/ { exit }
     inside { print }' "$source/README.md" > recipe.sh
[ -s recipe.sh ] || { echo "no recipe found in README.md"; exit 1; }
PATH="$scratch/bin:$PATH" sh recipe.sh > recipe.out 2>&1 || {
    echo "the recipe failed:"; cat recipe.out; exit 1
}

fail=0
problem() { echo "$*"; fail=1; }

[ "$(find library | sort)" = "$before" ] || problem "the recipe changed the drawings' tree"
for stem in lamp relays/shapes "two words/poly & co"; do
    for ext in elmt svg; do
        [ -s "previews/$stem.$ext" ] || problem "missing previews/$stem.$ext"
    done
    name=${stem##*/}
    name=$(printf '%s' "$name" | sed 's/&/\&amp;/g')
    grep -qF ">$name</name>" "previews/$stem.elmt" 2>/dev/null ||
        problem "previews/$stem.elmt is not named $name"
    grep -qF "<svg " "previews/$stem.svg" 2>/dev/null || problem "previews/$stem.svg is no SVG"
done
[ ! -e previews/relays/broken.elmt ] && [ ! -e previews/relays/broken.svg ] ||
    problem "the drawing that failed left files in the mirror"
grep -q "^Error: " previews/convert.log || problem "the log lacks the failed drawing's error"
grep -q "failed" recipe.out || problem "the recipe did not say that a drawing failed"

sheet=previews/index.html
[ "$(grep -c '<img ' "$sheet")" -eq 3 ] || problem "the contact sheet does not hold 3 pictures"
for src in lamp.svg relays/shapes.svg 'two%20words/poly%20&amp;%20co.svg'; do
    grep -qF "<img src=\"$src\"" "$sheet" || problem "the contact sheet lacks the picture $src"
done
for name in lamp relays/shapes 'two words/poly &amp; co'; do
    grep -qF "<figcaption>$name</figcaption>" "$sheet" || problem "the contact sheet lacks $name"
done

if [ "$fail" -ne 0 ]; then
    echo "recipe output:"; cat recipe.out
    echo "contact sheet:"; cat "$sheet"
fi
exit "$fail"
