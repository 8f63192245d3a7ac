#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "dxf/tag.h"

namespace qm::dxf {

inline constexpr std::string_view DXB_SENTINEL{"AutoCAD DXB 1.0\r\n\x1A\0", 19};

// Reads a DXB file held in memory (header included) and yields the tags of the DXF drawing
// of the same meaning: one ENTITIES section holding an entity per drawing record (LINE,
// POINT, CIRCLE, ARC, TRACE, SOLID, POLYLINE with VERTEX and SEQEND, 3DFACE; a 3-D line is
// a LINE), each with the current layer (8) and colour (62) once a record has set them.
// Positions are byte offsets of the records.
struct DxbTagSource {
    enum class Stage : std::uint8_t { Start, Records, Done };
    enum class Open : std::uint8_t { Other, Polyline, Vertex }; // the entity still taking groups

    std::string_view data;
    size_t pos = 0;
    std::optional<Error> error;

    Stage stage = Stage::Start;
    bool float_mode = false;
    double scale = 1;
    std::string_view layer;
    bool has_layer = false;
    int colour = -1;                           // -1: none given, the importer's own
    double last_x = 0, last_y = 0, last_z = 0; // where the last line or extension ended
    double edge[4] = {0, 0, 0, 0};             // the last trace's third and fourth corners
    bool in_polyline = false;
    Open open = Open::Other;
    bool vertex_width = false; // a width met after a vertex: every later vertex carries it
    double start_width = 0, end_width = 0;

    std::array<Tag, 16> queue{}; // the tags of one record; a 3-D face gives the most, 15
    size_t queued = 0, taken = 0;

    // `bytes` must begin with DXB_SENTINEL.
    explicit DxbTagSource(std::string_view bytes);

    // The next tag; false at the end of input or on an error (then `error` is set).
    bool next(Tag& tag);

  private:
    bool read_record();
};

} // namespace qm::dxf
