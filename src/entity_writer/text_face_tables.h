#pragma once
// The measured faces behind text_face.h, written by tools/gen_text_metrics.py into
// text_face_tables.cpp from the font files, so that building needs no fonts.

#include <cstddef>
#include <cstdint>

namespace qm::text_face_tables {

// Each face's advances list ASCII 32-126, then Latin-1 160-255 (DIRECT_COUNT, looked up by
// index), then EXTRA_CODE_POINTS in ascending order (looked up by search).
inline constexpr std::size_t DIRECT_COUNT = 95 + 96;
extern const std::size_t EXTRA_COUNT;
extern const std::uint32_t EXTRA_CODE_POINTS[];

// One face in font units. An advance of 0: the face has no glyph for that character.
// Descenders are negative (below the baseline).
struct FaceTable {
    const std::uint16_t* advances;
    std::uint16_t units_per_em;
    std::uint16_t digit_advance;
    std::int16_t cap_height;     // OS/2 sCapHeight
    std::int16_t x_height;       // OS/2 sxHeight
    std::int16_t ascender;       // OS/2 sTypoAscender
    std::int16_t descender;      // OS/2 sTypoDescender
    std::int16_t line_ascender;  // hhea ascender
    std::int16_t line_descender; // hhea descender
    std::int16_t line_gap;       // hhea line gap
};

// Four designs (sans, sans narrow, serif, mono), each regular, bold, italic, bold italic.
inline constexpr std::size_t FACE_COUNT = 16;
extern const FaceTable FACES[FACE_COUNT];

} // namespace qm::text_face_tables
