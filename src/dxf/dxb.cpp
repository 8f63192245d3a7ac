#include "dxf/dxb.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "dxf/binary_tags.h"

namespace qm::dxf {

namespace {

enum Record : unsigned char {
    END = 0,
    LINE = 1,
    POINT = 2,
    CIRCLE = 3,
    ARC = 8,
    TRACE = 9,
    SOLID = 11,
    SEQEND = 17,
    POLYLINE = 19,
    VERTEX = 20,
    // Lost from the format's own tables; 21 follows the old entity numbering that the other
    // codes keep (LINE 1, POLYLINE 19, VERTEX 20, 3DFACE 22).
    LINE_3D = 21,
    FACE_3D = 22,
    SCALE = 128,
    LAYER = 129,
    LINE_EXTENSION = 130,
    TRACE_EXTENSION = 131,
    BLOCK_BASE = 132,
    BULGE = 133,
    WIDTH = 134,
    NUMBER_MODE = 135,
    COLOUR = 136,
    LINE_3D_EXTENSION = 137,
};

std::uint64_t little_endian(const char* p, size_t n) {
    std::uint64_t v = 0;
    for (size_t i = n; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// Reads the data items of one record, failing on the first that is cut off or not finite.
struct ItemReader {
    std::string_view data;
    size_t& pos;
    bool float_mode;
    double scale;
    std::optional<Error>& error;

    bool have(size_t n) {
        if (data.size() - pos >= n) return true;
        if (!error) error = make_error(ErrorKind::UnexpectedEnd);
        return false;
    }
    bool finite(double v, size_t at) {
        if (std::isfinite(v)) return true;
        if (!error)
            error = make_error(ErrorKind::ParseFloat,
                               {"invalid number " + std::string(non_finite_name(v)),
                                position_text({Position::Unit::Offset, at})});
        return false;
    }
    bool real(double& v) {
        if (!have(8)) return false;
        v = std::bit_cast<double>(little_endian(data.data() + pos, 8));
        if (!finite(v, pos)) return false;
        pos += 8;
        return true;
    }
    bool word(std::int32_t& v) {
        if (!have(2)) return false;
        v = static_cast<std::int16_t>(little_endian(data.data() + pos, 2));
        pos += 2;
        return true;
    }
    bool long_word(std::int32_t& v) {
        if (!have(4)) return false;
        v = static_cast<std::int32_t>(little_endian(data.data() + pos, 4));
        pos += 4;
        return true;
    }
    // An `n` item. The scale factor multiplies every integer-mode number, radii and widths
    // included, and no float-mode number.
    bool number(double& v) {
        if (float_mode) return real(v);
        size_t at = pos;
        std::int32_t raw = 0;
        if (!word(raw)) return false;
        v = raw * scale;
        return finite(v, at); // a huge scale factor can overflow
    }
    bool numbers(double* v, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (!number(v[i])) return false;
        return true;
    }
    // A `u` item: stored times 65536 in integer mode.
    bool fraction(double& v) {
        if (float_mode) return real(v);
        std::int32_t raw = 0;
        if (!long_word(raw)) return false;
        v = raw / 65536.0;
        return true;
    }
    // An `a` item: millionths of a degree in integer mode, degrees in float mode.
    bool angle(double& v) {
        if (float_mode) return real(v);
        std::int32_t raw = 0;
        if (!long_word(raw)) return false;
        v = raw / 1e6;
        return true;
    }
};

// The tags of the record being read, all at the record's offset.
struct RecordTags {
    DxbTagSource& source;
    Position where;

    Tag& push(std::int32_t code) {
        Tag& t = source.queue[source.queued++];
        t = Tag{};
        t.code = code;
        t.type = value_type(code);
        t.position = where;
        return t;
    }
    void text(std::int32_t code, std::string_view value) { push(code).text = value; }
    void real(std::int32_t code, double v) { push(code).real = v; }
    void integer(std::int32_t code, std::int64_t v) { push(code).integer = v; }
    void begin_entity(std::string_view type, DxbTagSource::Open kind) {
        text(0, type);
        if (source.has_layer) text(8, source.layer);
        if (source.colour >= 0) integer(62, source.colour);
        source.open = kind;
        // Any record other than a vertex ends a polyline, as in DXF.
        if (kind == DxbTagSource::Open::Other) source.in_polyline = false;
    }
    void points(const double* v, int count, int dims, int first_code) {
        for (int i = 0; i < count; ++i)
            for (int d = 0; d < dims; ++d) real(first_code + 10 * d + i, v[i * dims + d]);
    }
};

using Open = DxbTagSource::Open;

// LINE and its extension, 2-D or 3-D: every one a LINE entity.
bool read_line(unsigned char type, ItemReader& in, RecordTags& out) {
    DxbTagSource& s = out.source;
    double v[6];
    switch (type) {
    case LINE:
        if (!in.numbers(v, 4)) return false;
        break;
    case LINE_EXTENSION:
        // From where the last line (2-D or 3-D) ended; from the origin before any line.
        if (!in.numbers(v + 2, 2)) return false;
        v[0] = s.last_x, v[1] = s.last_y;
        break;
    case LINE_3D:
        if (!in.numbers(v, 6)) return false;
        break;
    default: // LINE_3D_EXTENSION
        if (!in.numbers(v + 3, 3)) return false;
        v[0] = s.last_x, v[1] = s.last_y, v[2] = s.last_z;
        break;
    }
    out.begin_entity("LINE", Open::Other);
    if (type == LINE || type == LINE_EXTENSION) {
        out.points(v, 2, 2, 10);
        s.last_x = v[2], s.last_y = v[3], s.last_z = 0;
    } else {
        out.points(v, 2, 3, 10);
        s.last_x = v[3], s.last_y = v[4], s.last_z = v[5];
    }
    return true;
}

// POINT, CIRCLE and ARC: a centre or a place, and what sizes the figure.
bool read_round(unsigned char type, ItemReader& in, RecordTags& out) {
    double v[5];
    if (type == POINT) {
        if (!in.numbers(v, 2)) return false;
        out.begin_entity("POINT", Open::Other);
        out.points(v, 1, 2, 10);
        return true;
    }
    if (type == CIRCLE) {
        if (!in.numbers(v, 3)) return false;
        out.begin_entity("CIRCLE", Open::Other);
        out.points(v, 1, 2, 10);
        out.real(40, v[2]);
        return true;
    }
    // Sized by its items, three numbers and two angles: 15 bytes in integer mode, not the 19
    // that the format's table gives.
    if (!in.numbers(v, 3) || !in.angle(v[3]) || !in.angle(v[4])) return false;
    out.begin_entity("ARC", Open::Other);
    out.points(v, 1, 2, 10);
    out.real(40, v[2]);
    out.real(50, v[3]);
    out.real(51, v[4]);
    return true;
}

// TRACE and its extension, SOLID and 3DFACE: four corners.
bool read_face(unsigned char type, ItemReader& in, RecordTags& out) {
    DxbTagSource& s = out.source;
    double v[12];
    switch (type) {
    case TRACE:
    case SOLID:
        if (!in.numbers(v, 8)) return false;
        out.begin_entity(type == TRACE ? "TRACE" : "SOLID", Open::Other);
        out.points(v, 4, 2, 10);
        if (type == TRACE) std::memcpy(s.edge, v + 4, sizeof s.edge);
        return true;
    case TRACE_EXTENSION:
        // The new trace starts on the last trace's far edge.
        std::memcpy(v, s.edge, sizeof s.edge);
        if (!in.numbers(v + 4, 4)) return false;
        out.begin_entity("TRACE", Open::Other);
        out.points(v, 4, 2, 10);
        std::memcpy(s.edge, v + 4, sizeof s.edge);
        return true;
    default: // FACE_3D
        if (!in.numbers(v, 12)) return false;
        out.begin_entity("3DFACE", Open::Other);
        out.points(v, 4, 3, 10);
        return true;
    }
}

// POLYLINE, VERTEX, SEQEND and the bulges and widths that belong to the polyline being read.
bool read_polyline_part(unsigned char type, ItemReader& in, RecordTags& out) {
    DxbTagSource& s = out.source;
    double v[2];
    std::int32_t w = 0;
    switch (type) {
    case POLYLINE:
        if (!in.word(w)) return false;
        out.begin_entity("POLYLINE", Open::Polyline);
        s.in_polyline = true;
        s.vertex_width = false;
        out.integer(66, 1);
        // Vertices are 2-D only, so the flag can mean nothing but closed.
        out.integer(70, w != 0 ? 1 : 0);
        return true;
    case VERTEX:
        if (!in.numbers(v, 2)) return false;
        // Outside a polyline it is a stray VERTEX, as it would be in DXF.
        out.begin_entity("VERTEX", s.in_polyline ? Open::Vertex : Open::Other);
        out.points(v, 1, 2, 10);
        if (s.vertex_width) {
            out.real(40, s.start_width);
            out.real(41, s.end_width);
        }
        return true;
    case SEQEND:
        out.begin_entity("SEQEND", Open::Other);
        s.vertex_width = false;
        return true;
    case BULGE:
        // Belongs to the segment after the vertex just read: a group of that still open VERTEX.
        if (!in.fraction(v[0])) return false;
        if (s.in_polyline && s.open == Open::Vertex) out.real(42, v[0]);
        return true;
    default: // WIDTH
        // Before the first vertex: the polyline's default width. After a vertex: the width of
        // the segment it starts and of every later one, until the next width.
        if (!in.numbers(v, 2)) return false;
        if (!s.in_polyline) return true;
        out.real(40, v[0]);
        out.real(41, v[1]);
        if (s.open == Open::Vertex) {
            s.vertex_width = true;
            s.start_width = v[0];
            s.end_width = v[1];
        }
        return true;
    }
}

// The records that set how later records read: scale, number mode, colour, layer, block base.
bool read_setting(unsigned char type, ItemReader& in, DxbTagSource& s) {
    std::int32_t w = 0;
    switch (type) {
    case SCALE:
        return in.real(s.scale);
    case NUMBER_MODE:
        if (!in.word(w)) return false;
        s.float_mode = w != 0;
        return true;
    case COLOUR:
        if (!in.word(w)) return false;
        // 0 BYBLOCK, 1-255 an index, 256 BYLAYER; anything else leaves the importer's own.
        s.colour = w >= 0 && w <= 256 ? w : -1;
        return true;
    case LAYER: {
        if (!in.have(1)) return false;
        const void* nul = std::memchr(s.data.data() + s.pos, 0, s.data.size() - s.pos);
        if (nul == nullptr) {
            s.error = make_error(ErrorKind::MalformedString);
            return false;
        }
        size_t length =
            static_cast<size_t>(static_cast<const char*>(nul) - (s.data.data() + s.pos));
        s.layer = s.data.substr(s.pos, length);
        s.has_layer = true;
        s.pos += length + 1;
        return true;
    }
    default: { // BLOCK_BASE
        // Only meaningful while a block is being created, which a conversion never does.
        double v[2];
        return in.numbers(v, 2);
    }
    }
}

} // namespace

DxbTagSource::DxbTagSource(std::string_view bytes) : data(bytes), pos(DXB_SENTINEL.size()) {}

bool DxbTagSource::next(Tag& tag) {
    while (taken == queued) {
        if (error || stage == Stage::Done) return false;
        queued = taken = 0;
        if (!read_record()) return false;
    }
    tag = queue[taken++];
    return true;
}

bool DxbTagSource::read_record() {
    RecordTags out{*this, {Position::Unit::Offset, pos}};
    if (stage == Stage::Start) {
        out.text(0, "SECTION");
        out.text(2, "ENTITIES");
        stage = Stage::Records;
        return true;
    }
    // The end record is the format's only terminator: without it the file has been cut short.
    if (pos >= data.size()) {
        error = make_error(ErrorKind::UnexpectedEnd);
        return false;
    }
    auto type = static_cast<unsigned char>(data[pos++]);
    ItemReader in{data, pos, float_mode, scale, error};
    switch (type) {
    case END:
        out.text(0, "ENDSEC");
        out.text(0, "EOF");
        stage = Stage::Done;
        return true;
    case LINE:
    case LINE_EXTENSION:
    case LINE_3D:
    case LINE_3D_EXTENSION:
        return read_line(type, in, out);
    case POINT:
    case CIRCLE:
    case ARC:
        return read_round(type, in, out);
    case TRACE:
    case SOLID:
    case TRACE_EXTENSION:
    case FACE_3D:
        return read_face(type, in, out);
    case POLYLINE:
    case VERTEX:
    case SEQEND:
    case BULGE:
    case WIDTH:
        return read_polyline_part(type, in, out);
    case SCALE:
    case NUMBER_MODE:
    case COLOUR:
    case LAYER:
    case BLOCK_BASE:
        return read_setting(type, in, *this);
    default: {
        static constexpr char HEX[] = "0123456789abcdef";
        std::string byte = "0x";
        byte += HEX[type >> 4];
        byte += HEX[type & 15];
        error = make_error(ErrorKind::UnexpectedByte, {byte, position_text(out.where)});
        return false;
    }
    }
}

} // namespace qm::dxf
