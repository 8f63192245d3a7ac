#pragma once
// Drawing colours as the element shows them: the ACI palette, BYLAYER/BYBLOCK resolution and
// the element format's palette of colour names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr std::int32_t ACI_BYBLOCK = 0;
inline constexpr std::int32_t ACI_BYLAYER = 256;
// "White/black": drawn in the page's opposite colour, and the element's page is white.
inline constexpr std::int32_t ACI_FOREGROUND = 7;

// What an entity or a layer says about its colour: the ACI of group 62 (BYLAYER when absent)
// and, when present, the true colour of group 420.
struct ColorGroups {
    std::int32_t aci = ACI_BYLAYER;
    std::optional<std::int32_t> true_color;
};

// The palette colour of an ACI from 1 to 255 as drawn on a white page (7 is black there);
// any other number gives black.
Rgb aci_rgb(std::int32_t aci);

// The low 24 bits of a true colour, 0xRRGGBB.
Rgb true_color_rgb(std::int32_t true_color);

// A layer's colour: its true colour, else the palette colour of |62| (negative only means the
// layer is off), else the foreground colour.
Rgb layer_color(const ColorGroups& layer);

// An entity's colour: its true colour, else its ACI; BYLAYER takes the layer's colour and
// BYBLOCK the block reference's (the foreground colour outside any block). An ACI outside
// 0..256 (such as 257, "by object") counts as BYLAYER.
Rgb resolve_color(const ColorGroups& entity, Rgb layer, std::optional<Rgb> block_reference);

// A colour of the element format's palette of names, by its place in the format's list: the
// twelve plain names (white first, then black), then the web names. Primitives carry their
// outline and fill colours as these, so every backend draws the very colour the element names.
enum class ColorName : std::uint8_t { White = 0, Black = 1 };

// The name as the element's style writes it, and the colour the editor draws for it.
std::string_view color_name_text(ColorName color);
Rgb color_name_rgb(ColorName color);

// The palette colour closest to the colour by the CIEDE2000 difference; the twelve plain names
// win ties against the web names, and earlier names against later ones.
ColorName nearest_color(Rgb color);

// CIEDE2000 colour difference of two CIE L*a*b* colours (D65 white).
struct Lab {
    double l = 0;
    double a = 0;
    double b = 0;
};
Lab rgb_to_lab(Rgb color);
double delta_e2000(const Lab& x, const Lab& y);

} // namespace qm
