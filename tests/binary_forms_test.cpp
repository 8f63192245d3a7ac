// Binary DXF and DXB: the tag sources, their failures, and one drawing read in every form.
#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <new>
#include <sstream>

#include "dxf/binary_tags.h"
#include "dxf/dxb.h"
#include "dxf/reader.h"
#include "dxf/text_tags.h"
#include "dxf_encoder.h"
#include "test_support.h"

using namespace qm::test;
using namespace qm::dxf;
using namespace std::string_literals;

// The largest single allocation made while `counting` is set: a declared count must never
// turn into a reservation.
namespace {
std::atomic<bool> counting{false};
std::atomic<size_t> largest{0};
std::atomic<size_t> allocated{0};

// The replaced operator new calls this, so nothing in here may allocate through new, or it would
// call itself without end.
void* counted(size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocated += size;
        size_t seen = largest.load();
        // A failed exchange reloads `seen`, so the loop ends when this size is stored or another
        // thread has stored one at least as large.
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
    }
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a non-null pointer even for zero bytes.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(size_t size) {
    return counted(size);
}
void* operator new[](size_t size) {
    return counted(size);
}
// Memory from the replaced operator new comes from malloc, so the deletes have to hand it to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The compiler may call the sized forms instead; free has no use for the size.
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

std::string number_text(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Renders a tag as its code, a slash and its value, so a wrong type, size or sign shows up as a
// plain text difference.
std::string tag_text(const Tag& tag) {
    std::string value;
    switch (tag.type) {
    case ValueType::Double:
        value = number_text(tag.real);
        break;
    // The integer types and the boolean share one field, so true prints as 1.
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Int64:
    case ValueType::Bool:
        value = std::to_string(tag.integer);
        break;
    case ValueType::Binary:
        // The bytes go back to uppercase hex, the form the expected strings use. The loop variable
        // is unsigned because a negative char shifted right would give a negative index into HEX.
        for (unsigned char c : tag.text) {
            static constexpr char HEX[] = "0123456789ABCDEF";
            value += HEX[c >> 4];
            value += HEX[c & 15];
        }
        break;
    default:
        value = std::string(tag.text);
        break;
    }
    return std::to_string(tag.code) + "/" + value;
}

// Every tag of a source as "code/value", or the failure as its last line.
template <class Source> std::vector<std::string> tags_of(Source& source, bool offsets = false) {
    std::vector<std::string> out;
    Tag tag;
    // next returns false both at the end and on a failure, and source.error tells which. The
    // failure becomes one more line, so a comparison with the expected tags also fails when the
    // source breaks after the last of them.
    while (source.next(tag))
        out.push_back((offsets ? std::to_string(tag.position.value) + ": " : "") + tag_text(tag));
    if (source.error) out.push_back(describe(*source.error));
    return out;
}

std::string point_list(std::span<const Point2> points) {
    std::string s;
    // The space before each point lets the list follow a word or another field directly.
    for (const Point2& p : points) s += " (" + number_text(p.x) + "," + number_text(p.y) + ")";
    return s;
}

// One line per entity with every field of its record.
std::vector<std::string> entity_lines(const DxfDrawing& drawing) {
    std::vector<std::string> lines;
    for (const DxfEntity& e : drawing.entities) {
        std::string s = std::string(type_name(e.type())) + " [" + std::string(e.handle) + "]";
        auto n = [](double v) { return " " + number_text(v); };
        // The branches are chosen at compile time from the record's type. A record type without a
        // branch adds nothing, so its line ends after the handle, as in "OTHER []".
        std::visit(
            [&](const auto& f) {
                using F = std::decay_t<decltype(f)>;
                if constexpr (std::is_same_v<F, LineFields>)
                    s += n(f.x1) + n(f.y1) + n(f.x2) + n(f.y2) + n(f.thickness);
                else if constexpr (std::is_same_v<F, CircleFields>)
                    s += n(f.x) + n(f.y) + n(f.radius) + n(f.thickness);
                else if constexpr (std::is_same_v<F, ArcFields>)
                    s += n(f.x) + n(f.y) + n(f.radius) + n(f.start_angle) + n(f.end_angle) +
                         n(f.thickness);
                else if constexpr (std::is_same_v<F, EllipseFields>)
                    s += n(f.x) + n(f.y) + n(f.major_x) + n(f.ratio);
                else if constexpr (std::is_same_v<F, TextFields>)
                    s += n(f.x) + n(f.y) + n(f.height) + n(f.rotation) + " " +
                         std::to_string(f.true_color) + " '" + std::string(f.value) + "' '" +
                         std::string(f.style) + "'";
                else if constexpr (std::is_same_v<F, SolidFields>)
                    s += point_list(f.corners) + n(f.thickness);
                else if constexpr (std::is_same_v<F, LwPolylineFields>)
                    s += point_list(f.vertices) + n(f.thickness);
                else if constexpr (std::is_same_v<F, PolylineFields>)
                    s += point_list(f.vertices) + n(f.thickness);
                else if constexpr (std::is_same_v<F, SplineFields>) {
                    // The words "knots" and "points" separate the two lists, so a value that lands
                    // in the wrong list changes the text.
                    s += " degree " + std::to_string(f.degree) + " knots";
                    for (double k : f.knots) s += n(k);
                    s += " points" + point_list(f.control_points);
                }
            },
            e.fields);
        lines.push_back(s);
    }
    return lines;
}

// A failure comes back as a single line with its description, so a comparison with expected
// entities prints the reason instead of an empty list. The lines own their text and do not depend
// on the drawing after the return.
std::vector<std::string> load_entities(const std::string& bytes) {
    LoadResult result = load_drawing_from_bytes(bytes);
    if (auto* error = std::get_if<Error>(&result)) return {"failed: " + describe(*error)};
    return entity_lines(std::get<DxfDrawing>(result));
}

// A successful load gives "loaded", so an input that should fail and does not shows up as a
// readable mismatch.
std::string load_failure(const std::string& bytes) {
    LoadResult result = load_drawing_from_bytes(bytes);
    if (auto* error = std::get_if<Error>(&result)) return describe(*error);
    return "loaded";
}

// Reads hex digits in pairs and skips other characters, so spaces can group the bytes of a
// literal. "4C" gives 4 * 16 + 12 = 76, the letter L. A last digit without a partner is dropped.
std::string from_hex(std::string_view hex) {
    std::string s;
    // Holds the first digit of a pair; -1 means that none is waiting, since 0 is a digit itself.
    int high = -1;
    for (char c : hex) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : -1;
        if (d < 0) continue;
        if (high < 0) {
            high = d;
        } else {
            s += static_cast<char>(high * 16 + d);
            high = -1;
        }
    }
    return s;
}

const std::string SENTINEL(BINARY_SENTINEL);
const std::string DXB_HEADER(DXB_SENTINEL);

} // namespace

// ---- binary DXF tags -------------------------------------------------------------------

TEST(BinaryTags, ReadsTheReferenceBytesInBothCodeWidths) {
    // These four pairs cover a string, a double, a 32-bit integer and a code too large for one
    // byte.
    Pairs pairs = {{0, "LINE"}, {8, "0"}, {10, "1.5"}, {1071, "999999"}};
    // Code 1071 does not fit in one byte, so it is written as the escape FF and then 2F 04, which
    // is 0x042F with the low byte first. The value 3F 42 0F 00 is 0x000F423F, or 999999.
    std::string one = from_hex("00 4C 49 4E 45 00  08 30 00  0A 00 00 00 00 00 00 F8 3F"
                               "  FF 2F 04 3F 42 0F 00");
    // With two-byte codes 1071 is just 2F 04, without the escape, while the small codes gain a
    // zero high byte.
    std::string two = from_hex("00 00 4C 49 4E 45 00  08 00 30 00  0A 00 00 00 00 00 00 00 F8 3F"
                               "  2F 04 3F 42 0F 00");
    // The encoder is held against bytes written out by hand, because the later tests build their
    // input with it. Without this, an encoder and a reader with the same mistake would agree with
    // each other.
    EXPECT_EQ(binary_dxf(pairs, CodeWidth::One), SENTINEL + one);
    EXPECT_EQ(binary_dxf(pairs, CodeWidth::Two), SENTINEL + two);

    BinaryTagSource narrow(SENTINEL + one);
    // The width is known once the source is constructed, before the first tag is read. The two
    // inputs first differ in the second byte after the sentinel: 4C here, 00 in the wide form.
    EXPECT_FALSE(narrow.wide_codes);
    // Positions are those of the group codes. After the 22 bytes of the sentinel the groups take
    // 6, 3 and 9 bytes, which gives 22, 28, 31 and 40.
    EXPECT_EQ(tags_of(narrow, true),
              (std::vector<std::string>{"22: 0/LINE", "28: 8/0", "31: 10/1.5", "40: 1071/999999"}));
    BinaryTagSource wide(SENTINEL + two);
    EXPECT_TRUE(wide.wide_codes);
    // Each code but the last adds one byte to the positions that follow it, so the groups take 7,
    // 4 and 10 bytes and start at 22, 29, 33 and 43.
    EXPECT_EQ(tags_of(wide, true),
              (std::vector<std::string>{"22: 0/LINE", "29: 8/0", "33: 10/1.5", "43: 1071/999999"}));
}

// Each value type at its exact size: the group after it must be read from the right byte.
TEST(BinaryTags, EveryValueTypeHasItsSize) {
    // value_hex holds the value's bytes without the code. A null `expected` means that the tag
    // must not come out at all.
    struct Case {
        int code;
        const char* value_hex;
        const char* expected;
    };
    // The values are picked so that a wrong size, sign or byte order changes the result. 00 01 is
    // 256 with the low byte first, FF FF is -1 as a signed 16-bit value, and 169 has a bit set
    // above the low 32. Chunks start with a length byte, so 03 AA 00 CC keeps its zero byte and a
    // lone 00 is an empty chunk.
    const Case cases[] = {
        {1, "41 42 00", "1/AB"},
        {9, "00", "9/"},
        {102, "7B 41 00", "102/{A"},
        {1000, "78 79 00", "1000/xy"},
        {40, "00 00 00 00 00 00 F8 BF", "40/-1.5"},
        {1041, "00 00 00 00 00 00 00 40", "1041/2"},
        {70, "FF FF", "70/-1"},
        {62, "00 01", "62/256"},
        {280, "01 00", "280/1"}, // two bytes, not one
        {289, "FE FF", "289/-2"},
        {370, "D3 FF", "370/-45"},
        {1070, "07 00", "1070/7"},
        {90, "FE FF FF FF", "90/-2"},
        {420, "56 34 12 00", "420/1193046"},
        {450, "01 00 00 00", "450/1"},
        {1071, "40 42 0F 00", "1071/1000000"},
        {160, "FF FF FF FF FF FF FF FF", "160/-1"},
        {169, "00 00 00 00 01 00 00 00", "169/4294967296"},
        {290, "01", "290/1"},
        {299, "00", "299/0"},
        {310, "03 AA 00 CC", "310/AA00CC"},
        {1004, "00", "1004/"},
        {999, "68 69 00", nullptr}, // a comment: dropped
    };
    // Both widths are run because the codes above 255 take the escape in the one-byte form: 310 is
    // FF 36 01 there and 36 01 in the other.
    for (CodeWidth width : {CodeWidth::One, CodeWidth::Two}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.code) + (width == CodeWidth::One ? " one" : " two"));
            // The tag under test stands between 0/A and 0/Z. The first gives the source the code 0
            // it requires at the start, and the last shows where reading resumed. Were code 280
            // read as one byte with one-byte codes, the leftover 00 would pass for a code 0 with
            // an empty string, and 0/Z would be lost.
            std::string bytes = binary_dxf({{0, "A"}}, width) + binary_code(c.code, width) +
                                from_hex(c.value_hex) + binary_code(0, width) +
                                binary_value(0, "Z");
            BinaryTagSource source(bytes);
            std::vector<std::string> expected = {"0/A"};
            // For the dropped comment, 0/A must be followed directly by 0/Z, which also proves
            // that its text was skipped in full.
            if (c.expected != nullptr) expected.push_back(c.expected);
            expected.push_back("0/Z");
            EXPECT_EQ(tags_of(source), expected);
        }
    }
}

TEST(BinaryTags, Failures) {
    // Offsets: the sentinel is 22 bytes; 0/SECTION, 2/ENTITIES and 0/LINE take 9, 10, 6
    // bytes with one-byte codes (the LINE's first group at 47) and 10, 11, 7 with two-byte
    // codes (at 50).
    const Pairs start = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}};
    // Both inputs stop right after 0/LINE inside an open section, so whatever a case appends is
    // read as the first group of that entity.
    std::string one = binary_dxf(start, CodeWidth::One);
    std::string two = binary_dxf(start, CodeWidth::Two);
    const std::string NAN_BYTES = double_bytes(std::numeric_limits<double>::quiet_NaN());
    const std::string INF_BYTES = double_bytes(std::numeric_limits<double>::infinity());
    // The input is a std::string because the bytes contain NULs, which would end a plain C string
    // early.
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    // A code error carries the offset of the code, a number error that of the value: 47 and 48
    // with one-byte codes, 50 and 52 with two-byte codes. Some literals are split because "\x02"
    // directly followed by the E of ENTITIES would be read as one longer escape. The chunk past
    // the end declares C8, or 200, bytes and holds three.
    const Case cases[] = {
        {"sentinel only", SENTINEL, "UnexpectedEndOfInput"},
        {"sentinel cut short", SENTINEL.substr(0, 20), "InvalidBinaryFile"},
        {"sentinel with LF for CR LF", "AutoCAD Binary DXF\n\x1A" + std::string(1, '\0') + "x",
         "InvalidBinaryFile"},
        {"first group not code 0",
         SENTINEL +
             "\x02"
             "ENTITIES" +
             '\0',
         "InvalidBinaryFile"},
        {"one byte of a two-byte code", two + '\x0A', "UnexpectedEndOfInput"},
        {"escape without its code", one + "\xFF\x03", "UnexpectedEndOfInput"},
        {"double cut short", one + "\x0A\x01\x02\x03", "UnexpectedEndOfInput"},
        {"int16 cut short", two + binary_code(62, CodeWidth::Two) + "\x01", "UnexpectedEndOfInput"},
        {"int32 cut short", two + binary_code(90, CodeWidth::Two) + "\x01\x02\x03",
         "UnexpectedEndOfInput"},
        {"int64 cut short", two + binary_code(160, CodeWidth::Two) + "\x01\x02\x03\x04",
         "UnexpectedEndOfInput"},
        {"boolean missing", one + "\xFF\x22\x01", "UnexpectedEndOfInput"},
        {"string value missing", one + "\x08", "UnexpectedEndOfInput"},
        {"string without its NUL",
         one + "\x08"
               "LAYER",
         "MalformedString"},
        {"chunk length missing", two + binary_code(310, CodeWidth::Two), "UnexpectedEndOfInput"},
        {"chunk past the end",
         two + binary_code(310, CodeWidth::Two) +
             "\xC8"
             "abc",
         "UnexpectedEndOfInput"},
        {"undefined one-byte code", one + "\xC8", "UnexpectedGroupCode(200, offset 47)"},
        {"undefined escaped code", one + "\xFF\x30\x04", "UnexpectedGroupCode(1072, offset 47)"},
        {"undefined two-byte code", two + binary_code(999 - 17, CodeWidth::Two),
         "UnexpectedGroupCode(982, offset 50)"},
        {"negative code", two + "\xFF\xFF", "UnexpectedGroupCode(-1, offset 50)"},
        {"NaN double", one + "\x0A" + NAN_BYTES, "ParseFloatError(invalid number nan, offset 48)"},
        {"infinite double", two + binary_code(40, CodeWidth::Two) + INF_BYTES,
         "ParseFloatError(invalid number inf, offset 52)"},
        {"negative infinity", two + binary_code(1010, CodeWidth::Two) + "\0\0\0\0\0\0\xF0\xFF"s,
         "ParseFloatError(invalid number -inf, offset 52)"},
        {"ends inside a section", one + "\x0A" + double_bytes(1), "UnexpectedEndOfInput"},
        {"unexpected pair, with its offset",
         binary_dxf({{0, "SECTION"}, {2, "ENTITIES"}, {8, "0"}}, CodeWidth::Two),
         "UnexpectedCodePair(8/\"0\", expected 0/entity-type or 0/ENDSEC, offset 43)"},
    };
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the name tells which one
    // differed.
    for (const Case& c : cases) EXPECT_EQ(load_failure(c.bytes), c.expected) << c.name;
}

// ---- one drawing in every form ---------------------------------------------------------

namespace {

// A drawing that uses every value type: header, tables, a block, entities with subclass
// markers, handles, XDATA and chunks, and objects.
const Pairs DRAWING = {
    {0, "SECTION"},
    {2, "HEADER"},
    {9, "$ACADVER"},
    {1, "AC1015"},
    {9, "$DWGCODEPAGE"},
    {3, "ANSI_1252"},
    {9, "$EXTMIN"},
    {10, "-1.25"},
    {20, "0"},
    {30, "0"},
    {9, "$LUNITS"},
    {70, "2"},
    {9, "$HANDSEED"},
    {5, "FFFF"},
    {0, "ENDSEC"},

    {0, "SECTION"},
    {2, "TABLES"},
    {0, "TABLE"},
    {2, "LAYER"},
    {5, "2"},
    {70, "1"},
    {0, "LAYER"},
    {5, "10"},
    {100, "AcDbSymbolTableRecord"},
    {2, "walls"},
    {70, "0"},
    {62, "-7"},
    {6, "CONTINUOUS"},
    {290, "1"},
    {370, "-3"},
    {390, "F"},
    {0, "ENDTAB"},
    {0, "ENDSEC"},

    {0, "SECTION"},
    {2, "BLOCKS"},
    {0, "BLOCK"},
    {8, "0"},
    {2, "knob"},
    {70, "0"},
    {10, "0"},
    {20, "0"},
    {30, "0"},
    {0, "CIRCLE"},
    {8, "0"},
    {10, "0"},
    {20, "0"},
    {40, "1"},
    {0, "ENDBLK"},
    {0, "ENDSEC"},

    {0, "SECTION"},
    {2, "ENTITIES"},
    {0, "LINE"},
    {5, "1A"},
    {330, "1F"},
    {100, "AcDbEntity"},
    {8, "walls"},
    {62, "1"},
    {420, "16711680"},
    {370, "25"},
    {100, "AcDbLine"},
    {10, "0"},
    {20, "0.5"},
    {30, "0"},
    {11, "100"},
    {21, "-50.25"},
    {31, "0"},
    {39, "2"},
    {1001, "APP"},
    {1002, "{"},
    {1000, "note"},
    {1070, "3"},
    {1071, "70000"},
    {1040, "0.125"},
    {1010, "1"},
    {1020, "2"},
    {1030, "3"},
    {1004, "DEADBEEF"},
    {1005, "1A"},
    {1002, "}"},
    {0, "CIRCLE"},
    {5, "1B"},
    {102, "{ACAD_REACTORS"},
    {330, "2A"},
    {102, "}"},
    {8, "0"},
    {10, "5"},
    {20, "6"},
    {30, "0"},
    {40, "2.5"},
    {210, "0"},
    {220, "0"},
    {230, "1"},
    {0, "ARC"},
    {8, "0"},
    {10, "1"},
    {20, "2"},
    {40, "3"},
    {50, "45"},
    {51, "270.5"},
    {0, "ELLIPSE"},
    {8, "0"},
    {10, "0"},
    {20, "0"},
    {11, "4"},
    {21, "0"},
    {40, "0.5"},
    {41, "0"},
    {42, "6.283185307179586"},
    {0, "TEXT"},
    {8, "0"},
    {10, "3"},
    {20, "4"},
    {40, "2.5"},
    {1, "Lamp"},
    {50, "90"},
    {7, "Standard"},
    {72, "1"},
    {73, "2"},
    {0, "SOLID"},
    {8, "0"},
    {10, "0"},
    {20, "0"},
    {11, "1"},
    {21, "0"},
    {12, "0"},
    {22, "1"},
    {13, "1"},
    {23, "1"},
    {0, "LWPOLYLINE"},
    {8, "0"},
    {90, "3"},
    {70, "1"},
    {43, "0"},
    {10, "0"},
    {20, "0"},
    {10, "4"},
    {20, "0"},
    {42, "0.5"},
    {10, "4"},
    {20, "3"},
    {0, "POLYLINE"},
    {8, "0"},
    {66, "1"},
    {10, "0"},
    {20, "0"},
    {30, "0"},
    {70, "1"},
    {0, "VERTEX"},
    {8, "0"},
    {10, "1"},
    {20, "1"},
    {0, "VERTEX"},
    {8, "0"},
    {10, "2"},
    {20, "1"},
    {42, "-1"},
    {0, "VERTEX"},
    {8, "0"},
    {10, "2"},
    {20, "2"},
    {0, "SEQEND"},
    {8, "0"},
    {0, "SPLINE"},
    {8, "0"},
    {210, "0"},
    {220, "0"},
    {230, "1"},
    {70, "8"},
    {71, "2"},
    {72, "6"},
    {73, "3"},
    {74, "0"},
    {42, "1e-10"},
    {43, "1e-10"},
    {40, "0"},
    {40, "0"},
    {40, "0"},
    {40, "1"},
    {40, "1"},
    {40, "1"},
    {10, "0"},
    {20, "0"},
    {30, "0"},
    {10, "1"},
    {20, "2"},
    {30, "0"},
    {10, "2"},
    {20, "0"},
    {30, "0"},
    {0, "INSERT"},
    {8, "0"},
    {66, "1"},
    {2, "knob"},
    {10, "7"},
    {20, "7"},
    {0, "ATTRIB"},
    {8, "0"},
    {10, "7"},
    {20, "8"},
    {40, "1"},
    {1, "A1"},
    {2, "TAG"},
    {70, "0"},
    {280, "0"},
    {0, "SEQEND"},
    {8, "0"},
    {0, "MTEXT"},
    {8, "0"},
    {10, "0"},
    {20, "0"},
    {40, "1"},
    {1, "hello"},
    {0, "POINT"},
    {8, "0"},
    {10, "9"},
    {20, "9"},
    {0, "3DFACE"},
    {8, "0"},
    {10, "0"},
    {20, "0"},
    {30, "0"},
    {11, "1"},
    {21, "0"},
    {31, "0"},
    {12, "1"},
    {22, "1"},
    {32, "1"},
    {13, "0"},
    {23, "1"},
    {33, "1"},
    {0, "HATCH"},
    {8, "0"},
    {91, "1"},
    {92, "1"},
    {93, "0"},
    {97, "0"},
    {75, "0"},
    {76, "1"},
    {98, "0"},
    {450, "0"},
    {460, "0.5"},
    {470, "LINEAR"},
    {0, "ENDSEC"},

    {0, "SECTION"},
    {2, "OBJECTS"},
    {0, "DICTIONARY"},
    {5, "C"},
    {330, "0"},
    {100, "AcDbDictionary"},
    {281, "1"},
    {3, "ACAD_GROUP"},
    {350, "D"},
    {0, "XRECORD"},
    {5, "E"},
    {160, "123456789012"},
    {310, "00FF10"},
    {1071, "-5"},
    {0, "ENDSEC"},
    {0, "EOF"},
};

// What each form must load to, in file order. The circle inside the block is absent, since block
// contents are not listed among the drawing's entities. The POLYLINE has the points of its three
// VERTEX groups and not its own 0,0. A thickness that the input leaves out prints as 0, and so
// does the TEXT's missing true color.
const std::vector<std::string> DRAWING_ENTITIES = {
    "LINE [1A] 0 0.5 100 -50.25 2",
    "CIRCLE [1B] 5 6 2.5 0",
    "ARC [] 1 2 3 45 270.5 0",
    "ELLIPSE [] 0 0 4 0.5",
    "TEXT [] 3 4 2.5 90 0 'Lamp' 'Standard'",
    "SOLID [] (0,0) (1,0) (0,1) (1,1) 0",
    "LWPOLYLINE [] (0,0) (4,0) (4,3) 0",
    "POLYLINE [] (1,1) (2,1) (2,2) 0",
    "SPLINE [] degree 2 knots 0 0 0 1 1 1 points (0,0) (1,2) (2,0)",
    "OTHER []", // INSERT with its ATTRIB and SEQEND
    "OTHER []", // MTEXT
    "OTHER []", // POINT
    "OTHER []", // 3DFACE
};

// The one drawing in every form: a file name and its bytes.
std::vector<std::pair<std::string, std::string>> every_form() {
    // All rows are encoded from the same pairs, so a difference between their results comes from
    // encoding or reading and not from the drawing. The byte-order mark must be skipped without
    // changing the result.
    return {
        {"text", text_dxf(DRAWING)},
        {"text with byte-order mark", "\xEF\xBB\xBF" + text_dxf(DRAWING)},
        {"binary, one-byte codes", binary_dxf(DRAWING, CodeWidth::One)},
        {"binary, two-byte codes", binary_dxf(DRAWING, CodeWidth::Two)},
    };
}

} // namespace

// Checks the loader alone, in memory, against the fixed list. The next test compares the finished
// output of the program instead.
TEST(EveryForm, GivesTheSameEntities) {
    for (const auto& [form, bytes] : every_form())
        EXPECT_EQ(load_entities(bytes), DRAWING_ENTITIES) << form;
}

TEST(EveryForm, GivesTheSameElementFile) {
    // Holds the element file of the first form, against which the others are compared; empty means
    // that no form has been run yet.
    std::string first;
    for (const auto& [form, bytes] : every_form()) {
        SCOPED_TRACE(form);
        // A new directory for each form, so an element file left by the form before cannot be
        // mistaken for this one's output.
        ScratchDir dir;
        write_file(dir / "drawing.dxf", bytes);
        RunResult run = run_quillmark({"drawing.dxf"}, dir.path);
        // Stops here when the run fails, with its error output, since there would be no useful
        // element file to compare.
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("Currently Unsupported: 13\n"), std::string::npos) << run.out;
        // The program puts a fresh random identifier into its output, so two runs would differ
        // even for the same drawing. Masking it leaves the parts that depend on the input.
        std::string element = mask_uuid(read_file(dir / "drawing.elmt"));
        // An empty file must stop the test: it would leave `first` unset, and empty outputs from
        // all forms would then compare as equal.
        ASSERT_FALSE(element.empty());
        // The first form is compared with itself and passes; the real checks begin with the
        // second.
        if (first.empty()) first = element;
        EXPECT_EQ(element, first);
    }
}
