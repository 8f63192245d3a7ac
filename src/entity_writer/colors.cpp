/*
 * Resolves the colours of a drawing to RGB and finds the editor's named colour that looks closest
 * to one. Palette numbers are looked up in a table built at start-up, with true colours taking
 * precedence over them, and entities can fall back on their layer or block. For the nearest name,
 * a colour is converted to CIE Lab and compared by CIEDE2000 with the names in COLOR_NAMES, whose
 * row numbers are the ColorName values. The two questions asked for many entities, the nearest
 * name and whether a colour vanishes on white, keep their answers in small per-thread caches.
 */
#include "entity_writer/colors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace qm {

namespace {

// The narrowing casts keep the low 8 bits of each shifted value, so anything above bit 23 is
// ignored.
Rgb rgb_of(std::uint32_t hex) {
    return Rgb{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
               static_cast<std::uint8_t>(hex)};
}

// HSV to RGB with every component rounded down.
Rgb hsv_floor(double hue, double saturation, double value) {
    // Hue is in degrees from 0 to below 360, saturation from 0 to 1 and value from 0 to 255. Hue
    // 30, full saturation and value 165 give chroma 165, rising 82.5 and base 0, hence (165, 82,
    // 0).
    const double chroma = value * saturation;
    const double sector = hue / 60.0;
    const double rising = chroma * (1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0));
    const double base = value - chroma;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(sector)) {
    case 0:
        r = chroma, g = rising;
        break;
    case 1:
        r = rising, g = chroma;
        break;
    case 2:
        g = chroma, b = rising;
        break;
    case 3:
        g = rising, b = chroma;
        break;
    case 4:
        r = rising, b = chroma;
        break;
    // Takes the last sector, hues from 300 to below 360.
    default:
        r = chroma, b = rising;
        break;
    }
    auto down = [base](double c) { return static_cast<std::uint8_t>(std::floor(c + base)); };
    return Rgb{down(r), down(g), down(b)};
}

// Entries 10 to 249 follow a hue/value/saturation rule; the screens of the CAD program on a
// white background differ from it by one in these entries of the 165 tier.
struct PaletteFix {
    // Index into the palette, the AutoCAD colour number.
    int aci;
    std::uint32_t hex;
};
// For entry 33 the rule gives (165, 123, 82), or 0xA57B52, while the table has 0xA57C52: green is
// one higher.
constexpr PaletteFix MEASURED_165_TIER[] = {
    {33, 0xA57C52},  {42, 0xA57C00},  {43, 0xA59152},  {62, 0x7CA500},  {63, 0x91A552},
    {73, 0x7CA552},  {113, 0x52A57C}, {122, 0x00A57C}, {123, 0x52A591}, {142, 0x007CA5},
    {143, 0x5291A5}, {153, 0x527CA5}, {193, 0x7C52A5}, {202, 0x7C00A5}, {203, 0x9152A5},
    {222, 0xA5007C}, {223, 0xA55291}, {233, 0xA5527C},
};

std::array<Rgb, 256> make_palette() {
    std::array<Rgb, 256> palette{};
    constexpr std::uint32_t FIRST_NINE[] = {0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF,
                                            0xFF00FF, 0x000000, 0x808080, 0xC0C0C0};
    // Entry 0 is left at its initial value, and aci_rgb does not hand it out. Entry 7 is black
    // here, as suits a white background.
    for (int i = 1; i <= 9; ++i) palette[static_cast<size_t>(i)] = rgb_of(FIRST_NINE[i - 1]);
    constexpr double VALUES[] = {255, 165, 127, 76, 38};
    for (int i = 10; i <= 249; ++i) {
        // The tens choose the hue in steps of 15 degrees. The last digit chooses the shade: even
        // is full saturation, odd is half, and each pair of digits moves one step down VALUES.
        // Entry 249 has h = 23 and k = 9, so hue 345, half saturation and value 38.
        const int h = (i - 10) / 10, k = (i - 10) % 10;
        palette[static_cast<size_t>(i)] =
            hsv_floor(15.0 * h, k % 2 == 0 ? 1.0 : 0.5, VALUES[k / 2]);
    }
    // Has to come after the loop above, which would otherwise overwrite the measured entries.
    for (const auto& fix : MEASURED_165_TIER)
        palette[static_cast<size_t>(fix.aci)] = rgb_of(fix.hex);
    // The grey ramp differs between sources; an even one from black to white.
    for (int i = 250; i <= 255; ++i) {
        // The step of 51 reaches both ends exactly: 250 gives 0, 252 gives 102 and 255 gives 255.
        const auto grey = static_cast<std::uint8_t>(51 * (i - 250));
        palette[static_cast<size_t>(i)] = Rgb{grey, grey, grey};
    }
    return palette;
}

// Filled while this file's statics are initialised, so the static initialisers of other source
// files must not depend on aci_rgb.
const std::array<Rgb, 256> PALETTE = make_palette();

// A row's place in COLOR_NAMES is the number of its ColorName, so moving or inserting rows changes
// which name a stored value stands for.
struct ColorEntry {
    std::string_view name;
    std::uint32_t hex;
};

// The plain names first, so that they win ties against the web names of the same colour.
constexpr ColorEntry COLOR_NAMES[] = {
    {"white", 0xffffff},
    {"black", 0x000000},
    {"green", 0x00ff00},
    {"red", 0xff0000},
    {"blue", 0x0000ff},
    {"gray", 0xa0a0a4},
    {"yellow", 0xffff00},
    {"cyan", 0x00ffff},
    {"magenta", 0xff00ff},
    {"lightgray", 0xc0c0c0},
    {"orange", 0xff8000},
    {"purple", 0x881ca8},
    {"HTMLBlueBlue", 0x0000ff},
    {"HTMLBlueCornflowerBlue", 0x6495ed},
    {"HTMLBlueDarkBlue", 0x00008b},
    {"HTMLBlueDeepSkyBlue", 0x00bfff},
    {"HTMLBlueDodgerBlue", 0x1e90ff},
    {"HTMLBlueLightBlue", 0xadd8e6},
    {"HTMLBlueLightSkyBlue", 0x87cefa},
    {"HTMLBlueLightSteelBlue", 0xb0c4de},
    {"HTMLBlueMediumBlue", 0x0000cd},
    {"HTMLBlueMidnightBlue", 0x191970},
    {"HTMLBlueNavy", 0x000080},
    {"HTMLBluePowderBlue", 0xb0e0e6},
    {"HTMLBlueRoyalBlue", 0x4169e1},
    {"HTMLBlueSkyBlue", 0x87ceeb},
    {"HTMLBlueSteelBlue", 0x4682b4},
    {"HTMLBrownBisque", 0xffe4c4},
    {"HTMLBrownBlanchedAlmond", 0xffebcd},
    {"HTMLBrownBrown", 0xa52a2a},
    {"HTMLBrownBurlywood", 0xdeb887},
    {"HTMLBrownChocolate", 0xd2691e},
    {"HTMLBrownCornsilk", 0xfff8dc},
    {"HTMLBrownDarkGoldenrod", 0xb8860b},
    {"HTMLBrownGoldenrod", 0xdaa520},
    {"HTMLBrownMaroon", 0x800000},
    {"HTMLBrownNavajoWhite", 0xffdead},
    {"HTMLBrownPeru", 0xcd853f},
    {"HTMLBrownRosyBrown", 0xbc8f8f},
    {"HTMLBrownSaddleBrown", 0x8b4513},
    {"HTMLBrownSandyBrown", 0xf4a460},
    {"HTMLBrownSienna", 0xa0522d},
    {"HTMLBrownTan", 0xd2b48c},
    {"HTMLBrownWheat", 0xf5deb3},
    {"HTMLCyanAqua", 0x00ffff},
    {"HTMLCyanAquamarine", 0x7fffd4},
    {"HTMLCyanCadetBlue", 0x5f9ea0},
    {"HTMLCyanCyan", 0x00ffff},
    {"HTMLCyanDarkCyan", 0x008b8b},
    {"HTMLCyanDarkTurquoise", 0x00ced1},
    {"HTMLCyanLightCyan", 0xe0ffff},
    {"HTMLCyanLightSeaGreen", 0x20b2aa},
    {"HTMLCyanMediumTurquoise", 0x48d1cc},
    {"HTMLCyanPaleTurquoise", 0xafeeee},
    {"HTMLCyanTeal", 0x008080},
    {"HTMLCyanTurquoise", 0x40e0d0},
    {"HTMLGrayBlack", 0x000000},
    {"HTMLGrayDarkGray", 0xa9a9a9},
    {"HTMLGrayDarkSlateGray", 0x2f4f4f},
    {"HTMLGrayDimGray", 0x696969},
    {"HTMLGrayGainsboro", 0xdcdcdc},
    {"HTMLGrayGray", 0x808080},
    {"HTMLGrayLightGray", 0xd3d3d3},
    {"HTMLGrayLightSlateGray", 0x778899},
    {"HTMLGraySilver", 0xc0c0c0},
    {"HTMLGraySlateGray", 0x708090},
    {"HTMLGreenChartreuse", 0x7fff00},
    {"HTMLGreenDarkGreen", 0x006400},
    {"HTMLGreenDarkOliveGreen", 0x556b2f},
    {"HTMLGreenDarkSeaGreen", 0x8fbc8f},
    {"HTMLGreenForestGreen", 0x228b22},
    {"HTMLGreenGreen", 0x008000},
    {"HTMLGreenGreenYellow", 0xadff2f},
    {"HTMLGreenLawnGreen", 0x7cfc00},
    {"HTMLGreenLightGreen", 0x90ee90},
    {"HTMLGreenLime", 0x00ff00},
    {"HTMLGreenLimeGreen", 0x32cd32},
    {"HTMLGreenMediumAquamarine", 0x66cdaa},
    {"HTMLGreenMediumSeaGreen", 0x3cb371},
    {"HTMLGreenMediumSpringGreen", 0x00fa9a},
    {"HTMLGreenOlive", 0x808000},
    {"HTMLGreenOliveDrab", 0x6b8e23},
    {"HTMLGreenPaleGreen", 0x98fb98},
    {"HTMLGreenSeaGreen", 0x2e8b57},
    {"HTMLGreenSpringGreen", 0x00ff7f},
    {"HTMLGreenYellowGreen", 0x9acd32},
    {"HTMLOrangeCoral", 0xff7f50},
    {"HTMLOrangeDarkOrange", 0xff8c00},
    {"HTMLOrangeOrange", 0xffa500},
    {"HTMLOrangeOrangeRed", 0xff4500},
    {"HTMLOrangeTomato", 0xff6347},
    {"HTMLPinkDeepPink", 0xff1493},
    {"HTMLPinkHotPink", 0xff69b4},
    {"HTMLPinkLightPink", 0xffb6c1},
    {"HTMLPinkMediumVioletRed", 0xc71585},
    {"HTMLPinkPaleVioletRed", 0xdb7093},
    {"HTMLPinkPink", 0xffc0cb},
    {"HTMLPurpleBlueViolet", 0x8a2be2},
    {"HTMLPurpleDarkMagenta", 0x8b008b},
    {"HTMLPurpleDarkOrchid", 0x9932cc},
    {"HTMLPurpleDarkSlateBlue", 0x483d8b},
    {"HTMLPurpleDarkViolet", 0x9400d3},
    {"HTMLPurpleFuchsia", 0xff00ff},
    {"HTMLPurpleIndigo", 0x4b0082},
    {"HTMLPurpleLavender", 0xe6e6fa},
    {"HTMLPurpleMagenta", 0xff00ff},
    {"HTMLPurpleMediumOrchid", 0xba55d3},
    {"HTMLPurpleMediumPurple", 0x9370db},
    {"HTMLPurpleMediumSlateBlue", 0x7b68ee},
    {"HTMLPurpleOrchid", 0xda70d6},
    {"HTMLPurplePlum", 0xdda0dd},
    {"HTMLPurplePurple", 0x800080},
    {"HTMLPurpleRebeccaPurple", 0x663399},
    {"HTMLPurpleSlateBlue", 0x6a5acd},
    {"HTMLPurpleThistle", 0xd8bfd8},
    {"HTMLPurpleViolet", 0xee82ee},
    {"HTMLRedCrimson", 0xdc143c},
    {"HTMLRedDarkRed", 0x8b0000},
    {"HTMLRedDarkSalmon", 0xe9967a},
    {"HTMLRedFireBrick", 0xb22222},
    {"HTMLRedIndianRed", 0xcd5c5c},
    {"HTMLRedLightCoral", 0xf08080},
    {"HTMLRedLightSalmon", 0xffa07a},
    {"HTMLRedRed", 0xff0000},
    {"HTMLRedSalmon", 0xfa8072},
    {"HTMLWhiteAliceBlue", 0xf0f8ff},
    {"HTMLWhiteAntiqueWhite", 0xfaebd7},
    {"HTMLWhiteAzure", 0xf0ffff},
    {"HTMLWhiteBeige", 0xf5f5dc},
    {"HTMLWhiteFloralWhite", 0xfffaf0},
    {"HTMLWhiteGhostWhite", 0xf8f8ff},
    {"HTMLWhiteHoneydew", 0xf0fff0},
    {"HTMLWhiteIvory", 0xfffff0},
    {"HTMLWhiteLavenderBlush", 0xfff0f5},
    {"HTMLWhiteLinen", 0xfaf0e6},
    {"HTMLWhiteMintCream", 0xf5fffa},
    {"HTMLWhiteMistyRose", 0xffe4e1},
    {"HTMLWhiteOldLace", 0xfdf5e6},
    {"HTMLWhiteSeashell", 0xfff5ee},
    {"HTMLWhiteSnow", 0xfffafa},
    {"HTMLWhiteWhite", 0xffffff},
    {"HTMLWhiteWhiteSmoke", 0xf5f5f5},
    {"HTMLYellowDarkKhaki", 0xbdb76b},
    {"HTMLYellowGold", 0xffd700},
    {"HTMLYellowKhaki", 0xf0e68c},
    {"HTMLYellowLemonChiffon", 0xfffacd},
    {"HTMLYellowLightGoldenrodYellow", 0xfafad2},
    {"HTMLYellowLightYellow", 0xffffe0},
    {"HTMLYellowMoccasin", 0xffe4b5},
    {"HTMLYellowPaleGoldenrod", 0xeee8aa},
    {"HTMLYellowPapayaWhip", 0xffefd5},
    {"HTMLYellowPeachPuff", 0xffdab9},
    {"HTMLYellowYellow", 0xffff00},
};

constexpr size_t NAME_COUNT = std::size(COLOR_NAMES);
// The search also keeps row numbers in single bytes, so it depends on this limit too.
static_assert(NAME_COUNT <= 256, "a ColorName is one byte");
// color_name_text and color_name_rgb fall back on black, which has to stay in row 1 for the name.
static_assert(COLOR_NAMES[static_cast<size_t>(ColorName::White)].name == "white" &&
              COLOR_NAMES[static_cast<size_t>(ColorName::Black)].name == "black");

// The sRGB curve is a straight line near black and a power above it: component 10 (0.0392) still
// takes the line, 11 (0.0431) the power.
double srgb_to_linear_computed(std::uint8_t component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Every entity's colour is tested: the 256 values are worked out once.
double srgb_to_linear(std::uint8_t component) {
    // A function-local static is initialised once, even with several threads calling, and a
    // one-byte component can't index outside it.
    static const std::array<double, 256> TABLE = [] {
        std::array<double, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[static_cast<size_t>(i)] = srgb_to_linear_computed(static_cast<std::uint8_t>(i));
        return table;
    }();
    return TABLE[component];
}

// The cube root of CIE Lab, replaced near zero by a straight line because the root's slope grows
// without limit there. Both branches give 6/29 at EPSILON, so there is no jump.
double lab_f(double t) {
    constexpr double EPSILON = 216.0 / 24389.0;
    constexpr double KAPPA = 24389.0 / 27.0;
    return t > EPSILON ? std::cbrt(t) : (KAPPA * t + 16.0) / 116.0;
}

constexpr double PI = 3.14159265358979323846;
double degrees(double radians) {
    return radians * 180.0 / PI;
}
double radians(double deg) {
    return deg * PI / 180.0;
}

} // namespace

Rgb aci_rgb(std::int32_t aci) {
    // The by-block and by-layer numbers, 0 and 256, fall outside the range as well, so callers
    // have to resolve them first.
    if (aci < 1 || aci > 255) return Rgb{};
    return PALETTE[static_cast<size_t>(aci)];
}

Rgb true_color_rgb(std::int32_t true_color) {
    // Going through unsigned makes the mask well defined for negative values too; the top byte is
    // dropped.
    return rgb_of(static_cast<std::uint32_t>(true_color) & 0xFFFFFFu);
}

Rgb layer_color(const ColorGroups& layer) {
    if (layer.true_color) return true_color_rgb(*layer.true_color);
    // Widened first: the magnitude of the smallest 32-bit value does not fit in 32 bits.
    const std::int64_t aci = std::llabs(std::int64_t{layer.aci});
    // In DXF a negative layer colour marks the layer as switched off, so the sign is ignored: -5
    // gives colour 5. Zero and magnitudes above 255 give the foreground colour.
    if (aci >= 1 && aci <= 255) return aci_rgb(static_cast<std::int32_t>(aci));
    return aci_rgb(ACI_FOREGROUND);
}

// The order is the precedence: true colour, palette number, by-block, then the layer. The layer's
// colour must already be resolved, for instance by layer_color.
Rgb resolve_color(const ColorGroups& entity, Rgb layer, std::optional<Rgb> block_reference) {
    if (entity.true_color) return true_color_rgb(*entity.true_color);
    if (entity.aci >= 1 && entity.aci <= 255) return aci_rgb(entity.aci);
    // An entity set to by-block outside any block reference takes the foreground colour.
    if (entity.aci == ACI_BYBLOCK) return block_reference.value_or(aci_rgb(ACI_FOREGROUND));
    // Reached by every number not handled above, including by-layer (256) and negative ones.
    return layer;
}

Lab rgb_to_lab(Rgb color) {
    const double r = srgb_to_linear(color.r), g = srgb_to_linear(color.g),
                 b = srgb_to_linear(color.b);
    // sRGB primaries, D65 white.
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    // Dividing by the white point, whose y is 1, makes white come out as 1 on all three axes. That
    // gives lightness 100 and a and b of about 0.
    const double fx = lab_f(x / 0.95047), fy = lab_f(y), fz = lab_f(z / 1.08883);
    return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

namespace {

bool vanishes_on_white_computed(Rgb color) {
    constexpr double LUMINANCE = 0.9;
    constexpr double CHROMA = 30;
    // The same weights as y in rgb_to_lab. Luminance is tested first, so the costlier Lab
    // conversion runs only for very light colours.
    const double y = 0.2126729 * srgb_to_linear(color.r) + 0.7151522 * srgb_to_linear(color.g) +
                     0.0721750 * srgb_to_linear(color.b);
    if (!(y > LUMINANCE)) return false;
    const Lab lab = rgb_to_lab(color);
    // Keeps strong light colours visible: pure yellow has luminance 0.928, above the limit, but
    // its chroma of about 97 is far over 30, so it does not vanish.
    return std::hypot(lab.a, lab.b) < CHROMA;
}

} // namespace

bool vanishes_on_white(Rgb color) {
    // Asked for every entity, of few colours: recent answers are kept, by colour.
    constexpr size_t SLOTS = 256;
    // The arrays belong to the thread, so no lock is needed. A key of 0 marks an empty slot; bit
    // 24 is set in every real key so that black, whose other bits are all 0, does not match one.
    thread_local std::array<std::uint32_t, SLOTS> keys{};
    thread_local std::array<bool, SLOTS> answers{};
    const std::uint32_t key =
        0x1000000u | (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
    // The product wraps at 32 bits and its top 8 bits pick one of the 256 slots. Two colours that
    // share a slot just replace each other, since the whole key is compared.
    const size_t slot = (key * 2654435761u) >> 24;
    if (keys[slot] != key) {
        answers[slot] = vanishes_on_white_computed(color);
        keys[slot] = key;
    }
    return answers[slot];
}

// The CIEDE2000 colour difference with all three parametric factors at 1. Identical colours give
// 0.
double delta_e2000(const Lab& x, const Lab& y) {
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double c_mean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Stretches the a axis for weak colours: near grey g approaches 0.5, so a grows by half, and
    // for strong colours it approaches 0.
    const double g = 0.5 * (1.0 - std::sqrt(c_mean7 / (c_mean7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * x.a, a2 = (1.0 + g) * y.a;
    const double c1p = std::hypot(a1, x.b), c2p = std::hypot(a2, y.b);
    auto hue = [](double b, double a) {
        // Grey has no hue; 0 is the agreed value, and the sum at h_mean below relies on it.
        if (b == 0 && a == 0) return 0.0;
        const double h = degrees(std::atan2(b, a));
        // atan2 gives angles from -180 to 180, so -90 becomes 270.
        return h < 0 ? h + 360.0 : h;
    };
    const double h1 = hue(x.b, a1), h2 = hue(y.b, a2);

    const double dl = y.l - x.l;
    const double dc = c2p - c1p;
    double dh = 0;
    // Takes the shorter way round the circle: from 350 to 10 the plain difference is -340, which
    // becomes 20. It stays 0 when either colour is grey.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2.0));

    const double l_mean = (x.l + y.l) / 2.0;
    const double c_mean = (c1p + c2p) / 2.0;
    // With a grey colour one hue is 0, so the sum is simply the other colour's hue and must not be
    // halved.
    double h_mean = h1 + h2;
    if (c1p * c2p != 0) {
        // Hues more than 180 apart are averaged across 0: 340 and 10 add up to 350, so the mean is
        // (350 + 360) / 2 = 355, not 175.
        if (std::fabs(h1 - h2) <= 180)
            h_mean = (h1 + h2) / 2.0;
        else if (h1 + h2 < 360)
            h_mean = (h1 + h2 + 360) / 2.0;
        else
            h_mean = (h1 + h2 - 360) / 2.0;
    }
    const double t =
        1.0 - 0.17 * std::cos(radians(h_mean - 30)) + 0.24 * std::cos(radians(2 * h_mean)) +
        0.32 * std::cos(radians(3 * h_mean + 6)) - 0.20 * std::cos(radians(4 * h_mean - 63));
    // A bell curve around hue 275, so the rotation term rt matters only for blues and fades out
    // elsewhere.
    const double d_theta = 30.0 * std::exp(-std::pow((h_mean - 275.0) / 25.0, 2.0));
    const double c_mean_7 = std::pow(c_mean, 7.0);
    const double rc = 2.0 * std::sqrt(c_mean_7 / (c_mean_7 + std::pow(25.0, 7.0)));
    const double l50 = (l_mean - 50.0) * (l_mean - 50.0);
    // The weight is 1 at lightness 50 and grows to about 1.747 at 0 and 100;
    // LIGHTNESS_WEIGHT_BOUND rests on that maximum.
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * c_mean;
    const double sh = 1.0 + 0.015 * c_mean * t;
    const double rt = -std::sin(radians(2.0 * d_theta)) * rc;
    const double tl = dl / sl, tc = dc / sc, th = dH / sh;
    // The last term can be negative, but rt stays between -2 and 2, so the chroma and hue terms
    // together can't fall below 0 and the root is defined.
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

namespace {

// The names in order of lightness, for a search that starts at the query's lightness and stops
// where lightness alone puts every further name out of reach.
struct NameSearch {
    // In the order of COLOR_NAMES; by_lightness holds row numbers into it, from darkest to
    // lightest.
    std::array<Lab, NAME_COUNT> labs;
    std::array<std::uint8_t, NAME_COUNT> by_lightness;
};

NameSearch make_name_search() {
    NameSearch search{};
    for (size_t i = 0; i < NAME_COUNT; ++i) {
        search.labs[i] = rgb_to_lab(rgb_of(COLOR_NAMES[i].hex));
        search.by_lightness[i] = static_cast<std::uint8_t>(i);
    }
    // Only the row numbers are sorted, so labs keeps matching COLOR_NAMES.
    std::stable_sort(
        search.by_lightness.begin(), search.by_lightness.end(),
        [&](std::uint8_t x, std::uint8_t y) { return search.labs[x].l < search.labs[y].l; });
    return search;
}

// The lightness weight of CIEDE2000 is at most 1 + 0.015 x 2500 / sqrt(2520) < 1.75, and the
// chroma and hue terms never make the sum smaller than the lightness term, so the difference
// is at least |dL| / 1.75.
constexpr double LIGHTNESS_WEIGHT_BOUND = 1.75;

size_t nearest_name_index(Rgb color) {
    // Built on the first call and shared by all threads, which only read it.
    static const NameSearch SEARCH = make_name_search();
    const Lab lab = rgb_to_lab(color);
    const auto& order = SEARCH.by_lightness;
    // The first name at least as light as the query; the search walks out from there.
    const size_t start = static_cast<size_t>(
        std::lower_bound(order.begin(), order.end(), lab.l,
                         [&](std::uint8_t i, double l) { return SEARCH.labs[i].l < l; }) -
        order.begin());
    // NAME_COUNT stands for no name found yet and lets the first name be accepted whatever its
    // distance.
    size_t best = NAME_COUNT;
    double best_distance = 0;
    auto reachable = [&](size_t k) {
        // With a best distance of 2, a name whose lightness differs by more than 3.5 can't win and
        // is not measured.
        const double bound = std::fabs(SEARCH.labs[order[k]].l - lab.l) / LIGHTNESS_WEIGHT_BOUND;
        // A little slack, so that rounding cannot hide an equal distance of an earlier name.
        return best == NAME_COUNT || bound <= best_distance * (1 + 1e-9) + 1e-12;
    };
    auto consider = [&](size_t k) {
        const size_t i = order[k];
        const double distance = delta_e2000(lab, SEARCH.labs[i]);
        // On an equal distance the lower row wins, whatever order the search meets them in. Pure
        // red is thus "red" and not "HTMLRedRed".
        if (best == NAME_COUNT || distance < best_distance ||
            (distance == best_distance && i < best))
            best = i, best_distance = distance;
    };
    // The names from `down` up to but not including `up` have been examined. The next ones are
    // `up` on the lighter side and `down - 1` on the darker side.
    size_t up = start, down = start;
    bool go_up = up<NAME_COUNT, go_down = down> 0;
    // The sides take turns, so the nearest lightnesses come first and the best distance shrinks
    // early. A side ends at its first unreachable name: those beyond differ at least as much in
    // lightness, and the best distance only falls.
    while (go_up || go_down) {
        if (go_up) {
            if (reachable(up))
                consider(up++);
            else
                go_up = false;
            go_up = go_up && up < NAME_COUNT;
        }
        if (go_down) {
            if (reachable(down - 1))
                consider(--down);
            else
                go_down = false;
            go_down = go_down && down > 0;
        }
    }
    // Always a valid row: the table isn't empty, and the first name tried is accepted.
    return best;
}

} // namespace

std::string_view color_name_text(ColorName color) {
    const auto i = static_cast<size_t>(color);
    // A value past the table reads as black, and color_name_rgb falls back the same way, so name
    // and colour agree.
    return i < NAME_COUNT ? COLOR_NAMES[i].name : COLOR_NAMES[1].name;
}

Rgb color_name_rgb(ColorName color) {
    const auto i = static_cast<size_t>(color);
    return rgb_of(i < NAME_COUNT ? COLOR_NAMES[i].hex : 0);
}

ColorName nearest_color(Rgb color) {
    // Drawings use few colours many times: recent answers are kept, by colour.
    constexpr size_t SLOTS = 256;
    thread_local std::array<std::uint32_t, SLOTS> keys{};
    thread_local std::array<std::uint8_t, SLOTS> answers{};
    // Built as in vanishes_on_white, with bit 24 telling black from an empty slot.
    const std::uint32_t key =
        0x1000000u | (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
    const size_t slot = (key * 2654435761u) >> 24;
    if (keys[slot] != key) {
        answers[slot] = static_cast<std::uint8_t>(nearest_name_index(color));
        keys[slot] = key;
    }
    // The row number is the ColorName value, so a cast is all the conversion needed.
    return static_cast<ColorName>(answers[slot]);
}

} // namespace qm
