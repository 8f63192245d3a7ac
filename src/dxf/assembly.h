#pragma once

#include <string_view>
#include <vector>

#include "dxf/encoding.h"
#include "dxf/entity.h"
#include "dxf/tag.h"

namespace qm::dxf {

// Builds the entity list of the ENTITIES section from its tags, one group at a time: fills the
// typed records and applies the folding rules (VERTEX and SEQEND into their POLYLINE, ATTRIB
// and SEQEND into an INSERT that announces them, an MTEXT into the ATTRIB or ATTDEF before it).
// Types the reader does not know are passed over.
struct EntityAssembler {
    enum class Role : std::uint8_t {
        None,
        Converted, // one of the converted types, held in `fields`
        Polyline,
        Vertex,
        Seqend,
        Insert,
        Attrib,
        Attdef,
        Mtext,
        Known,   // another known type: counted, not converted
        Unknown, // passed over
        Absorbed,
        AbsorbedVertex,
        AbsorbedAttrib,
    };
    enum class Fold : std::uint8_t { None, PolylineVertices, InsertAttribs };

    DxfDrawing& drawing;
    const TextDecoding& decoding;

    Role role = Role::None;
    EntityFields fields;
    std::string_view handle;
    std::string_view text_raw, style_raw;
    bool has_style = false;
    bool in_app_group = false; // inside 102 {...}
    bool embedded = false;     // after 101: groups of an embedded object
    bool attribs_follow = false;
    Point2 vertex;

    Fold fold = Fold::None;
    bool after_attribute = false; // the entity before was an ATTRIB or ATTDEF
    size_t polyline_index = 0;
    std::vector<Point2> poly_vertices;
    std::vector<Point2> points;
    std::vector<double> xs, ys, knots;
    size_t z_count = 0;

    EntityAssembler(DxfDrawing& d, const TextDecoding& dec) : drawing(d), decoding(dec) {}

    void begin(std::string_view type_name); // at each 0/<type>
    void group(const Tag& tag);             // every other group of the entity
    void end_section();                     // at 0/ENDSEC

  private:
    void finish_entity();
    void close_polyline();
};

} // namespace qm::dxf
