/*
 * Reduces linetypes, lineweights and hatch patterns to a small set of line styles, line weights
 * and fillings. Linetypes and lineweights take two steps: a resolve function follows BYLAYER or
 * BYBLOCK to the value that applies, then a classifying function sorts that value into a style or
 * weight. Dash lengths from the drawing and from the built-in table go through the same
 * classification, and words in the name are the last resort. Nothing is kept between calls.
 */
#include "entity_writer/styles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "entity_writer/drawing_tables.h"

namespace qm {

namespace {

// Slides a window of the word's length along the name, so the word also counts inside a longer
// one: DOT is found in DOTTED2.
bool contains_word(std::string_view name, std::string_view word) {
    if (word.size() > name.size()) return false;
    for (size_t i = 0; i + word.size() <= name.size(); ++i)
        if (same_table_name(name.substr(i, word.size()), word)) return true;
    return false;
}

constexpr std::string_view CONTINUOUS = "CONTINUOUS";

bool is_by_name(std::string_view name) {
    return same_table_name(name, "BYLAYER") || same_table_name(name, "BYBLOCK");
}

// Lengths above 0 are dashes, below 0 gaps, and 0 is a dot, the signs style_of_pattern relies on.
struct StandardPattern {
    std::string_view name;
    std::vector<double> lengths;
};

// The standard libraries' patterns. Only proportions matter here, so the "2" and "X2" variants
// share their base pattern.
const StandardPattern STANDARD_PATTERNS[] = {
    {"BORDER", {.5, -.25, .5, -.25, 0, -.25}},
    {"CENTER", {1.25, -.25, .25, -.25}},
    {"DASHDOT", {.5, -.25, 0, -.25}},
    {"DASHED", {.5, -.25}},
    {"DIVIDE", {.5, -.25, 0, -.25, 0, -.25}},
    {"DOT", {0, -.25}},
    {"HIDDEN", {.25, -.125}},
    {"PHANTOM", {1.25, -.25, .25, -.25, .25, -.25}},
    {"ACAD_ISO02W100", {12, -3}},
    {"ACAD_ISO03W100", {12, -18}},
    {"ACAD_ISO04W100", {24, -3, 0, -3}},
    {"ACAD_ISO05W100", {24, -3, 0, -3, 0, -3}},
    {"ACAD_ISO06W100", {24, -3, 0, -3, 0, -3, 0, -3}},
    {"ACAD_ISO07W100", {0, -3}},
    {"ACAD_ISO08W100", {24, -3, 6, -3}},
    {"ACAD_ISO09W100", {24, -3, 6, -3, 6, -3}},
    {"ACAD_ISO10W100", {12, -3, 0, -3}},
    {"ACAD_ISO11W100", {12, -3, 12, -3, 0, -3}},
    {"ACAD_ISO12W100", {12, -3, 0, -3, 0, -3}},
    {"ACAD_ISO13W100", {12, -3, 12, -3, 0, -3, 0, -3}},
    {"ACAD_ISO14W100", {12, -3, 0, -3, 0, -3, 0, -3}},
    {"ACAD_ISO15W100", {12, -3, 12, -3, 0, -3, 0, -3, 0, -3}},
};

// Returns a pointer into the static table, or null when neither the plain name nor a suffixed one
// fits. DASHED2 and DASHEDX2 both give DASHED.
const StandardPattern* standard_pattern(std::string_view name) {
    for (const auto& pattern : STANDARD_PATTERNS) {
        if (same_table_name(name, pattern.name)) return &pattern;
        // ISO names match only in full; a suffixed one is left to the words in it.
        if (pattern.name.starts_with("ACAD_")) continue;
        const std::string_view base = pattern.name;
        if (name.size() == base.size() + 1 && same_table_name(name.substr(0, base.size()), base) &&
            name.back() == '2')
            return &pattern;
        if (name.size() == base.size() + 2 && same_table_name(name.substr(0, base.size()), base) &&
            same_table_name(name.substr(base.size()), "X2"))
            return &pattern;
    }
    return nullptr;
}

// A dash no longer than this share of the longest dash or gap reads as a dot.
constexpr double SHORT_DASH_SHARE = 0.25;

// Needs two passes, since a dash is short only relative to the longest dash and gap. CENTER has
// dashes 1.25 and 0.25: the limit is 0.3125, so one is long and one short, giving DashDotted.
LineStyle style_of_pattern(std::span<const double> lengths) {
    // Starting at -1 tells a pattern of dots alone, whose longest dash is 0, from one with no dash
    // at all.
    double longest_dash = -1, longest_gap = 0;
    for (double length : lengths) {
        if (!std::isfinite(length)) continue;
        if (length < 0)
            longest_gap = std::max(longest_gap, -length);
        else
            longest_dash = std::max(longest_dash, length);
    }
    if (longest_gap == 0 || longest_dash < 0) return LineStyle::Normal;
    bool has_short = false, has_long = false;
    for (double length : lengths) {
        if (!std::isfinite(length) || length < 0) continue;
        // The gap test catches patterns whose dashes are all equally small: with 0.5 and -3, 0.5
        // exceeds a quarter of itself but not 0.75, so the result is Dotted.
        const bool is_short = length == 0 || length <= SHORT_DASH_SHARE * longest_dash ||
                              length <= SHORT_DASH_SHARE * longest_gap;
        (is_short ? has_short : has_long) = true;
    }
    if (has_short && has_long) return LineStyle::DashDotted;
    return has_short ? LineStyle::Dotted : LineStyle::Dashed;
}

LineStyle style_of_words(std::string_view name) {
    // The compound names go first because DASHDOT also contains DOT and DASH and would otherwise
    // end as Dotted.
    for (std::string_view word :
         {"DASHDOT", "DASH_DOT", "DASH-DOT", "CENTER", "CENTRE", "PHANTOM", "DIVIDE", "BORDER"})
        if (contains_word(name, word)) return LineStyle::DashDotted;
    if (contains_word(name, "DOT")) return LineStyle::Dotted;
    if (contains_word(name, "DASH") || contains_word(name, "HIDDEN")) return LineStyle::Dashed;
    return LineStyle::Normal;
}

} // namespace

// The result views one of the arguments or a constant, so the caller's strings must outlive it.
// Only one step is followed: a block reference's own BYLAYER must be resolved before it is passed
// in, or it becomes CONTINUOUS.
std::string_view resolve_linetype_name(std::string_view entity, std::string_view layer,
                                       std::string_view block_reference) {
    std::string_view name = entity;
    if (name.empty() || same_table_name(name, "BYLAYER"))
        name = layer;
    else if (same_table_name(name, "BYBLOCK"))
        name = block_reference;
    // A layer or block reference can only hand on a real linetype.
    return name.empty() || is_by_name(name) ? CONTINUOUS : name;
}

LineStyle line_style_for(std::string_view linetype_name,
                         std::optional<std::span<const double>> pattern) {
    // A pattern that is present but empty still decides: it has no gap, so the line is Normal even
    // if its name is DASHED.
    if (pattern) return style_of_pattern(*pattern);
    if (same_table_name(linetype_name, CONTINUOUS) || is_by_name(linetype_name))
        return LineStyle::Normal;
    if (const StandardPattern* standard = standard_pattern(linetype_name))
        return style_of_pattern(standard->lengths);
    return style_of_words(linetype_name);
}

std::optional<std::int32_t> resolve_lineweight(std::optional<std::int32_t> entity,
                                               std::optional<std::int32_t> layer,
                                               std::optional<std::int32_t> block_reference) {
    // After this the optional is empty only if the layer or block reference gave nothing. Entity
    // -2 with block reference 35 gives 35; entity -1 with layer -3 gives nothing.
    std::optional<std::int32_t> weight = entity.value_or(LINEWEIGHT_BYLAYER);
    if (*weight == LINEWEIGHT_BYLAYER)
        weight = layer;
    else if (*weight == LINEWEIGHT_BYBLOCK)
        weight = block_reference;
    // DEFAULT, and BYLAYER or BYBLOCK where they cannot apply, leave the choice to the caller.
    if (!weight || *weight < 0) return std::nullopt;
    return weight;
}

// Bounds belong to the lighter weight: 25 is Thin, 26 Normal. A negative code would also come out
// Thin, so it has to be resolved first.
LineWeight line_weight_for(std::int32_t lineweight) {
    if (lineweight <= 25) return LineWeight::Thin;
    if (lineweight <= 50) return LineWeight::Normal;
    if (lineweight <= 100) return LineWeight::Heavy;
    return LineWeight::Heaviest;
}

Filling hatch_filling(bool solid_fill, std::string_view pattern_name,
                      std::span<const PatternLine> lines, double pattern_angle) {
    if (solid_fill || same_table_name(pattern_name, "SOLID")) return Filling::Solid;
    constexpr double PI = 3.14159265358979323846;
    // One dense family is enough for Solid, so all are tried before the angle is considered.
    for (const auto& line : lines) {
        // Projects the offset on the line's normal. At 90 degrees an offset of (-3, 7) gives a
        // spacing of 3; the 7 runs along the line and does not count.
        const double a = line.angle * PI / 180.0;
        // The distance between neighbouring lines, across their direction.
        const double spacing =
            std::fabs(-line.offset_x * std::sin(a) + line.offset_y * std::cos(a));
        // A spacing of 0 puts every line on one: a single line, not an area.
        if (std::isfinite(spacing) && spacing > 0 && spacing < DENSE_PATTERN_SPACING)
            return Filling::Solid;
    }
    double angle = lines.empty() ? pattern_angle : lines.front().angle;
    // A NaN would fail every comparison below and fall through to ForwardDiagonal.
    if (!std::isfinite(angle)) angle = 0;
    // A line looks the same after half a turn. The remainder keeps its sign, so -45 needs 180
    // added and becomes 135, ForwardDiagonal.
    angle = std::fmod(angle, 180.0);
    if (angle < 0) angle += 180.0;
    // Horizontal lies on both sides of the wrap at 180, hence two tests.
    if (angle < 22.5 || angle >= 157.5) return Filling::Horizontal;
    if (angle < 67.5) return Filling::BackDiagonal;
    if (angle < 112.5) return Filling::Vertical;
    return Filling::ForwardDiagonal;
}

} // namespace qm
