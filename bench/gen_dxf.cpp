// Writes a large, deterministic drawing in release 2000 style, once as text DXF and once as
// binary DXF holding exactly the same groups and values.
//
//   gen_dxf <target-bytes> <out.dxf> <out-binary.dxf>
//
// The text file grows until it reaches about the target size; the same seed always gives the
// same bytes.
//
//   gen_dxf --splines|--tiny-splines|--small-splines <target-bytes> <out.dxf> <degree>...
//
// The costliest text drawing of SPLINEs of these degrees, taken in turn: each with the fewest
// control points and knots its degree allows, in the shortest lines, so that the evaluation
// work per input byte is the highest the degrees allow. At least one of each is written, and
// no further one that would take the file past the target. The control points zigzag between
// 0 and 1, so that the samples are numbers of full length; with --tiny-splines between two
// subnormal numbers, whose arithmetic is the slowest and whose text is the longest (such curves
// are refused now); with --small-splines between -1e-20 and just above 1e-20, the smallest
// magnitudes a curve may hold, whose samples nearly cancel into the longest text still written.
//
//   gen_dxf --blocks <block-entities> <references> <out.dxf>
//
// A block-heavy text drawing: one block of that many entities (the usual mix of the types the
// full conversion draws, splines aside) inserted that many times on a grid, turned by quarter turns
// and half of them mirrored.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct Rng {
    std::uint64_t state;
    std::uint64_t next() { // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int range(int lo, int hi) { // inclusive
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Mostly values with four decimals, as drawings made by hand carry; one in four with full
    // precision, as computed geometry carries.
    double coord(double span) {
        if (next() % 4 == 0) return (unit() * 2 - 1) * span;
        return static_cast<double>(
                   range(-static_cast<int>(span * 10000), static_cast<int>(span * 10000))) /
               10000.0;
    }
};

enum class Kind { Str, Real, I16, I32, Bool };

Kind kind_of(int code) {
    if (code <= 9) return Kind::Str;
    if (code <= 59) return Kind::Real;
    if (code <= 79) return Kind::I16;
    if (code >= 90 && code <= 99) return Kind::I32;
    if (code >= 100 && code <= 109) return Kind::Str;
    if (code >= 110 && code <= 149) return Kind::Real;
    if (code >= 170 && code <= 179) return Kind::I16;
    if (code >= 210 && code <= 239) return Kind::Real;
    if (code >= 270 && code <= 289) return Kind::I16;
    if (code >= 290 && code <= 299) return Kind::Bool;
    if (code >= 300 && code <= 369) return Kind::Str;
    if (code >= 370 && code <= 389) return Kind::I16;
    if (code >= 390 && code <= 399) return Kind::Str;
    if (code >= 420 && code <= 429) return Kind::I32;
    return Kind::Str;
}

// Every group goes to both files at once.
struct Out {
    std::string text, binary;
    std::uint64_t handle = 0x100;

    void code(int c) {
        char buf[8];
        int n = std::snprintf(buf, sizeof buf, "%3d\n", c);
        text.append(buf, static_cast<size_t>(n));
        binary.push_back(static_cast<char>(c & 0xFF));
        binary.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    void str(int c, std::string_view v) {
        if (kind_of(c) != Kind::Str) std::abort();
        code(c);
        text.append(v);
        text.push_back('\n');
        binary.append(v);
        binary.push_back('\0');
    }
    void real(int c, double v) {
        if (kind_of(c) != Kind::Real) std::abort();
        code(c);
        char buf[40];
        char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        std::string_view s(buf, static_cast<size_t>(end - buf));
        text.append(s);
        if (s.find_first_of(".e") == std::string_view::npos) text.append(".0");
        text.push_back('\n');
        char raw[8];
        std::memcpy(raw, &v, 8); // little-endian host
        binary.append(raw, 8);
    }
    void integer(int c, std::int64_t v) {
        Kind k = kind_of(c);
        code(c);
        char buf[24];
        char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        text.append(buf, end);
        text.push_back('\n');
        if (k == Kind::I16) {
            auto x = static_cast<std::uint16_t>(v);
            binary.push_back(static_cast<char>(x & 0xFF));
            binary.push_back(static_cast<char>(x >> 8));
        } else if (k == Kind::I32) {
            auto x = static_cast<std::uint32_t>(v);
            for (int i = 0; i < 4; ++i) binary.push_back(static_cast<char>((x >> (8 * i)) & 0xFF));
        } else if (k == Kind::Bool) {
            binary.push_back(static_cast<char>(v != 0));
        } else {
            std::abort();
        }
    }
    std::string next_handle() {
        char buf[20];
        int n = std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(handle++));
        return std::string(buf, static_cast<size_t>(n));
    }
    void point(int c, double x, double y, double z) {
        real(c, x);
        real(c + 10, y);
        real(c + 20, z);
    }
};

const char* const LAYERS[] = {"0", "WALLS", "DOORS", "TEXT", "SYMBOLS"};
const char* const WORDS[] = {"PUMP",      "VALVE",        "Motor 3~",    "K1",
                             "Q2",        "24 V DC",      "Terminal X1", "L1 L2 L3",
                             "Relay <A>", "Door & frame", "N",           "PE"};

// Common head of every entity: type, handle, owner, subclass, layer.
void entity_head(Out& o, Rng& r, std::string_view type, std::string_view owner = "1F") {
    o.str(0, type);
    o.str(5, o.next_handle());
    o.str(330, owner);
    o.str(100, "AcDbEntity");
    o.str(8, LAYERS[r.range(0, 4)]);
}

void line(Out& o, Rng& r) {
    entity_head(o, r, "LINE");
    o.str(100, "AcDbLine");
    if (r.range(0, 9) == 0) o.real(39, 0.25 * r.range(1, 4));
    double x = r.coord(1000), y = r.coord(1000);
    o.point(10, x, y, 0);
    o.point(11, x + r.coord(50), y + r.coord(50), 0);
}

void circle(Out& o, Rng& r) {
    entity_head(o, r, "CIRCLE");
    o.str(100, "AcDbCircle");
    o.point(10, r.coord(1000), r.coord(1000), 0);
    o.real(40, 0.5 + r.unit() * 20);
}

void arc(Out& o, Rng& r) {
    entity_head(o, r, "ARC");
    o.str(100, "AcDbCircle");
    o.point(10, r.coord(1000), r.coord(1000), 0);
    o.real(40, 0.5 + r.unit() * 20);
    o.str(100, "AcDbArc");
    o.real(50, r.range(0, 359));
    o.real(51, r.coord(180) + 180);
}

void ellipse(Out& o, Rng& r) {
    entity_head(o, r, "ELLIPSE");
    o.str(100, "AcDbEllipse");
    o.point(10, r.coord(1000), r.coord(1000), 0);
    o.point(11, 1 + r.unit() * 30, 0, 0);
    o.point(210, 0, 0, 1);
    o.real(40, 0.1 + r.unit() * 0.9);
    o.real(41, 0);
    o.real(42, 6.283185307179586);
}

void text(Out& o, Rng& r) {
    entity_head(o, r, "TEXT");
    o.str(100, "AcDbText");
    o.point(10, r.coord(1000), r.coord(1000), 0);
    o.real(40, 2.5 * r.range(1, 4));
    o.str(1, WORDS[r.range(0, 11)]);
    if (r.range(0, 3) == 0) o.real(50, 90.0 * r.range(1, 3));
    o.str(7, "STANDARD");
    o.str(100, "AcDbText");
}

void solid(Out& o, Rng& r) {
    entity_head(o, r, "SOLID");
    o.str(100, "AcDbTrace");
    double x = r.coord(1000), y = r.coord(1000);
    for (int k = 0; k < 4; ++k) o.point(10 + k, x + r.coord(10), y + r.coord(10), 0);
}

void lwpolyline(Out& o, Rng& r) {
    entity_head(o, r, "LWPOLYLINE");
    o.str(100, "AcDbPolyline");
    int n = r.range(3, 20);
    o.integer(90, n);
    o.integer(70, r.range(0, 1));
    o.real(43, 0);
    double x = r.coord(1000), y = r.coord(1000);
    for (int k = 0; k < n; ++k) {
        x += r.coord(20);
        y += r.coord(20);
        o.real(10, x);
        o.real(20, y);
    }
}

void polyline(Out& o, Rng& r) {
    std::string owner = "1F";
    entity_head(o, r, "POLYLINE");
    std::string poly = o.next_handle(); // vertices name the polyline as their owner
    o.str(100, "AcDb2dPolyline");
    o.integer(66, 1);
    o.point(10, 0, 0, 0);
    o.integer(70, r.range(0, 1));
    int n = r.range(3, 12);
    double x = r.coord(1000), y = r.coord(1000);
    for (int k = 0; k < n; ++k) {
        x += r.coord(20);
        y += r.coord(20);
        entity_head(o, r, "VERTEX", poly);
        o.str(100, "AcDbVertex");
        o.str(100, "AcDb2dVertex");
        o.point(10, x, y, 0);
        o.integer(70, 0);
    }
    entity_head(o, r, "SEQEND", poly);
}

void spline(Out& o, Rng& r) {
    entity_head(o, r, "SPLINE");
    o.str(100, "AcDbSpline");
    o.point(210, 0, 0, 1);
    int n = r.range(5, 10);
    o.integer(70, 8);
    o.integer(71, 3);
    o.integer(72, n + 4);
    o.integer(73, n);
    o.integer(74, 0);
    o.real(42, 1e-10);
    o.real(43, 1e-10);
    // Clamped: four equal knots at each end, evenly spaced inner knots.
    int spans = n - 3;
    for (int k = 0; k < n + 4; ++k) {
        int v = k < 4 ? 0 : (k >= n ? spans : k - 3);
        o.real(40, v);
    }
    double x = r.coord(1000), y = r.coord(1000);
    for (int k = 0; k < n; ++k) {
        x += r.coord(20);
        y += r.coord(20);
        o.point(10, x, y, 0);
    }
}

void insert(Out& o, Rng& r) {
    entity_head(o, r, "INSERT");
    o.str(100, "AcDbBlockReference");
    o.str(2, "SYM");
    o.point(10, r.coord(1000), r.coord(1000), 0);
    o.real(41, 1);
    o.real(42, 1);
    o.real(43, 1);
    o.real(50, 90.0 * r.range(0, 3));
}

void mtext(Out& o, Rng& r) {
    entity_head(o, r, "MTEXT");
    o.str(100, "AcDbMText");
    o.point(10, r.coord(1000), r.coord(1000), 0);
    o.real(40, 2.5);
    o.real(41, 40);
    o.integer(71, 1);
    o.integer(72, 5);
    o.str(1, "{\\fArial|b0|i0;Note:} check \\Pclearances");
    o.str(7, "STANDARD");
}

void point(Out& o, Rng& r) {
    entity_head(o, r, "POINT");
    o.str(100, "AcDbPoint");
    o.point(10, r.coord(1000), r.coord(1000), 0);
}

void hatch(Out& o, Rng& r) {
    entity_head(o, r, "HATCH");
    o.str(100, "AcDbHatch");
    o.point(10, 0, 0, 0);
    o.point(210, 0, 0, 1);
    o.str(2, "SOLID");
    o.integer(70, 1);
    o.integer(71, 0);
    o.integer(91, 1);
    o.integer(92, 2);
    o.integer(72, 0);
    o.integer(73, 1);
    o.integer(93, 4);
    double x = r.coord(1000), y = r.coord(1000), s = 1 + r.unit() * 10;
    const double dx[] = {0, s, s, 0}, dy[] = {0, 0, s, s};
    for (int k = 0; k < 4; ++k) {
        o.real(10, x + dx[k]);
        o.real(20, y + dy[k]);
    }
    o.integer(97, 0);
    o.integer(75, 0);
    o.integer(76, 1);
    o.integer(98, 0);
}

// The drawn types of the mix but SPLINE, by a pick below 83: what a block holds, as a symbol
// holds it, without the hundred points of each spline that would make most of the output.
void drawn_entity(Out& o, Rng& r, int pick) {
    if (pick < 25) return line(o, r);
    if (pick < 35) return circle(o, r);
    if (pick < 45) return arc(o, r);
    if (pick < 49) return ellipse(o, r);
    if (pick < 57) return text(o, r);
    if (pick < 61) return solid(o, r);
    if (pick < 76) return lwpolyline(o, r);
    return polyline(o, r);
}

// Weights out of 100; the last four (10 in all) are types the converter passes over.
void one_entity(Out& o, Rng& r) {
    int pick = r.range(0, 99);
    if (pick < 83) return drawn_entity(o, r, pick);
    if (pick < 90) return spline(o, r);
    if (pick < 93) return insert(o, r);
    if (pick < 96) return mtext(o, r);
    if (pick < 98) return point(o, r);
    return hatch(o, r);
}

void header(Out& o, bool lean) {
    o.str(0, "SECTION");
    o.str(2, "HEADER");
    o.str(9, "$ACADVER");
    o.str(1, "AC1015");
    if (!lean) {
        o.str(9, "$DWGCODEPAGE");
        o.str(3, "ANSI_1252");
        o.str(9, "$INSBASE");
        o.point(10, 0, 0, 0);
        o.str(9, "$EXTMIN");
        o.point(10, -1100, -1100, 0);
        o.str(9, "$EXTMAX");
        o.point(10, 1100, 1100, 0);
        o.str(9, "$LTSCALE");
        o.real(40, 1);
        o.str(9, "$INSUNITS");
        o.integer(70, 4);
        o.str(9, "$HANDSEED");
        o.str(5, "FFFFFF");
    }
    o.str(0, "ENDSEC");
}

void table_head(Out& o, std::string_view name, int count) {
    o.str(0, "TABLE");
    o.str(2, name);
    o.str(5, o.next_handle());
    o.str(330, "0");
    o.str(100, "AcDbSymbolTable");
    o.integer(70, count);
}

void tables(Out& o, bool lean) {
    o.str(0, "SECTION");
    o.str(2, "TABLES");
    table_head(o, "LAYER", lean ? 1 : 5);
    for (int k = 0; k < (lean ? 1 : 5); ++k) {
        o.str(0, "LAYER");
        o.str(5, o.next_handle());
        o.str(330, "2");
        o.str(100, "AcDbSymbolTableRecord");
        o.str(100, "AcDbLayerTableRecord");
        o.str(2, LAYERS[k]);
        o.integer(70, 0);
        o.integer(62, k + 1);
        o.str(6, "CONTINUOUS");
        if (!lean) o.integer(370, -3);
    }
    o.str(0, "ENDTAB");
    if (!lean) {
        table_head(o, "LTYPE", 1);
        o.str(0, "LTYPE");
        o.str(5, o.next_handle());
        o.str(330, "5");
        o.str(100, "AcDbSymbolTableRecord");
        o.str(100, "AcDbLinetypeTableRecord");
        o.str(2, "CONTINUOUS");
        o.integer(70, 0);
        o.str(3, "Solid line");
        o.integer(72, 65);
        o.integer(73, 0);
        o.real(40, 0);
        o.str(0, "ENDTAB");
        table_head(o, "STYLE", 1);
        o.str(0, "STYLE");
        o.str(5, o.next_handle());
        o.str(330, "3");
        o.str(100, "AcDbSymbolTableRecord");
        o.str(100, "AcDbTextStyleTableRecord");
        o.str(2, "STANDARD");
        o.integer(70, 0);
        o.real(40, 0);
        o.real(41, 1);
        o.real(50, 0);
        o.integer(71, 0);
        o.real(42, 2.5);
        o.str(3, "txt");
        o.str(4, "");
        o.str(0, "ENDTAB");
    }
    o.str(0, "ENDSEC");
}

void blocks(Out& o, Rng& r, bool lean) {
    o.str(0, "SECTION");
    o.str(2, "BLOCKS");
    auto block = [&](std::string_view name, int entities) {
        o.str(0, "BLOCK");
        o.str(5, o.next_handle());
        o.str(330, "1F");
        o.str(100, "AcDbEntity");
        o.str(8, "0");
        o.str(100, "AcDbBlockBegin");
        o.str(2, name);
        o.integer(70, 0);
        o.point(10, 0, 0, 0);
        o.str(3, name);
        o.str(1, "");
        for (int k = 0; k < entities; ++k) k % 2 ? circle(o, r) : line(o, r);
        o.str(0, "ENDBLK");
        o.str(5, o.next_handle());
        o.str(330, "1F");
        o.str(100, "AcDbEntity");
        o.str(8, "0");
        o.str(100, "AcDbBlockEnd");
    };
    if (!lean) {
        block("*Model_Space", 0);
        block("*Paper_Space", 0);
        block("SYM", 6);
    }
    o.str(0, "ENDSEC");
}

void objects(Out& o) {
    o.str(0, "SECTION");
    o.str(2, "OBJECTS");
    o.str(0, "DICTIONARY");
    o.str(5, "C");
    o.str(330, "0");
    o.str(100, "AcDbDictionary");
    o.integer(281, 1);
    o.str(3, "ACAD_GROUP");
    o.str(350, "D");
    o.str(0, "ENDSEC");
}

bool write_file(const char* path, const std::string& bytes) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// One SPLINE of degree p on p + 1 control points, clamped: p + 1 knots 0, then p + 1 knots 1.
// The control points zigzag between a and b.
std::string short_spline(int degree, std::string_view a, std::string_view b) {
    std::string text = "0\nSPLINE\n71\n" + std::to_string(degree) + "\n";
    for (int k = 0; k <= degree; ++k) text += "40\n0\n";
    for (int k = 0; k <= degree; ++k) text += "40\n1\n";
    for (int k = 0; k <= degree; ++k) {
        text += "10\n";
        text += k % 2 ? b : a;
        text += "\n20\n";
        text += k % 2 ? a : b;
        text += "\n30\n0\n";
    }
    return text;
}

int spline_drawing(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: gen_dxf --splines|--tiny-splines|--small-splines "
                             "<target-bytes> <out.dxf> <degree>...\n");
        return 2;
    }
    bool tiny = std::strcmp(argv[1], "--tiny-splines") == 0;
    bool small = std::strcmp(argv[1], "--small-splines") == 0;
    std::string_view a = tiny ? "1e-310" : small ? "-1e-20" : "0";
    std::string_view b = tiny ? "3e-310" : small ? "1.0000000000000001e-20" : "1";
    auto target = static_cast<size_t>(std::strtoull(argv[2], nullptr, 10));
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    const std::string tail = "0\nENDSEC\n0\nEOF\n";
    int degrees = argc - 4;
    for (int i = 0;; ++i) {
        std::string spline = short_spline(std::atoi(argv[4 + i % degrees]), a, b);
        if (i >= degrees && text.size() + spline.size() + tail.size() > target) break;
        text += spline;
    }
    text += tail;
    if (!write_file(argv[3], text)) {
        std::perror("gen_dxf");
        return 1;
    }
    return 0;
}

int block_drawing(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: gen_dxf --blocks <block-entities> <references> <out.dxf>\n");
        return 2;
    }
    long entities = std::atol(argv[2]), references = std::atol(argv[3]);
    Out o;
    Rng r{0xB10C5ULL};
    header(o, false);
    tables(o, false);
    o.str(0, "SECTION");
    o.str(2, "BLOCKS");
    o.str(0, "BLOCK");
    o.str(5, o.next_handle());
    o.str(100, "AcDbEntity");
    o.str(8, "0");
    o.str(100, "AcDbBlockBegin");
    o.str(2, "PART");
    o.integer(70, 0);
    o.point(10, 0, 0, 0);
    o.str(3, "PART");
    for (long k = 0; k < entities; ++k) drawn_entity(o, r, r.range(0, 82));
    o.str(0, "ENDBLK");
    o.str(5, o.next_handle());
    o.str(100, "AcDbEntity");
    o.str(8, "0");
    o.str(100, "AcDbBlockEnd");
    o.str(0, "ENDSEC");
    o.str(0, "SECTION");
    o.str(2, "ENTITIES");
    for (long k = 0; k < references; ++k) {
        entity_head(o, r, "INSERT");
        o.str(100, "AcDbBlockReference");
        o.str(2, "PART");
        o.point(10, 2500.0 * static_cast<double>(k % 100), 2500.0 * static_cast<double>(k / 100),
                0);
        o.real(41, k % 2 ? -1 : 1);
        o.real(42, 1);
        o.real(43, 1);
        o.real(50, 90.0 * static_cast<double>(k % 4));
    }
    o.str(0, "ENDSEC");
    objects(o);
    o.str(0, "EOF");
    if (!write_file(argv[4], o.text)) {
        std::perror("gen_dxf");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--blocks") == 0) return block_drawing(argc, argv);
    if (argc >= 2 &&
        (std::strcmp(argv[1], "--splines") == 0 || std::strcmp(argv[1], "--tiny-splines") == 0 ||
         std::strcmp(argv[1], "--small-splines") == 0))
        return spline_drawing(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: gen_dxf <target-bytes> <out.dxf> <out-binary.dxf>\n");
        return 2;
    }
    auto target = static_cast<size_t>(std::strtoull(argv[1], nullptr, 10));
    bool lean = target < 64 * 1024; // a small symbol carries a minimal frame
    Out o;
    o.text.reserve(target + (1 << 16));
    o.binary.reserve(target / 2 + (1 << 16));
    o.binary.append("AutoCAD Binary DXF\r\n\x1a", 21);
    o.binary.push_back('\0');
    Rng r{0x5EED0F00DULL};
    header(o, lean);
    tables(o, lean);
    blocks(o, r, lean);
    o.str(0, "SECTION");
    o.str(2, "ENTITIES");
    const size_t tail = lean ? 30 : 120;
    do one_entity(o, r);
    while (o.text.size() + tail < target);
    o.str(0, "ENDSEC");
    if (!lean) objects(o);
    o.str(0, "EOF");
    if (!write_file(argv[2], o.text) || !write_file(argv[3], o.binary)) {
        std::perror("gen_dxf");
        return 1;
    }
    return 0;
}
