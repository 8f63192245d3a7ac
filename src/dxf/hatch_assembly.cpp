#include "dxf/assembly.h"

// The HATCH state machine of the entity assembler: the same codes mean different things in the
// head, in each boundary path and edge, and in the pattern after the paths.
namespace qm::dxf {

namespace {

// Codes that only come after the boundary paths: the pattern and the seed points.
bool after_paths(std::int32_t code) {
    return code == 75 || code == 76 || code == 77 || code == 78 || code == 52 || code == 47 ||
           code == 98 || (code >= 450 && code <= 470);
}

} // namespace

void EntityAssembler::finish_hatch_edge() {
    if (!edge_open) return;
    if (edge.type == 4) {
        edge.knots = stored(drawing.arena, knots);
        edge.control_points = stored(drawing.arena, points);
        edge.weights = stored(drawing.arena, weights);
        edge.fit_points = stored(drawing.arena, fit);
        knots.clear();
        points.clear();
        weights.clear();
        fit.clear();
    }
    edges.push_back(edge);
    edge_open = false;
}

void EntityAssembler::finish_hatch_path() {
    finish_hatch_edge();
    if (!path_open) return;
    if ((path.flags & 2) != 0) {
        path.vertices = stored(drawing.arena, points);
        if (path_has_bulges) path.bulges = stored(drawing.arena, bulges);
        points.clear();
        bulges.clear();
    } else {
        path.edges = stored(drawing.arena, edges);
        edges.clear();
    }
    paths.push_back(path);
    path_open = false;
}

void EntityAssembler::start_hatch_path(const Tag& tag) {
    finish_hatch_path();
    path = {};
    path.flags = static_cast<std::int32_t>(tag.integer);
    path_open = true;
    path_has_bulges = false;
    hatch_part = (path.flags & 2) != 0 ? HatchPart::PolylinePath : HatchPart::EdgePath;
}

void EntityAssembler::finish_pattern_line() {
    if (!line_open) return;
    line.dashes = stored(drawing.arena, dashes);
    dashes.clear();
    lines.push_back(line);
    line_open = false;
}

// The groups of a HATCH in order: a head up to the path count 91, each path from its 92 to
// its source-object count 97, then the pattern and the seed points. A 92 always starts a path
// and a 72 in an edge path always starts an edge, so a count that disagrees with what follows
// does no harm.
void EntityAssembler::hatch_group(const Tag& tag) {
    std::int32_t code = tag.code;
    if (hatch_part != HatchPart::Head && hatch_part != HatchPart::Tail &&
        hatch_part != HatchPart::PatternLine && hatch_part != HatchPart::Seeds) {
        if (code == 92) return start_hatch_path(tag);
        if (after_paths(code)) {
            finish_hatch_path();
            hatch_part = HatchPart::Tail;
        }
    }
    switch (hatch_part) {
    case HatchPart::Head:
        if (code == 91) {
            hatch_part = HatchPart::PathStart;
            return;
        }
        apply_field(HATCH_TABLE, std::get<HatchFields>(fields), tag, store);
        return;
    case HatchPart::PathStart:
    case HatchPart::PathEnd:
        return; // 330 handles of the source objects
    case HatchPart::PolylinePath:
        return hatch_polyline_group(tag);
    case HatchPart::EdgePath:
    case HatchPart::Edge:
        return hatch_edge_group(tag);
    case HatchPart::Tail:
    case HatchPart::PatternLine:
        return hatch_tail_group(tag);
    case HatchPart::Seeds:
        return;
    }
}

// A path of vertices: its bulge flag, its closed flag, the vertices up to the path's 97.
void EntityAssembler::hatch_polyline_group(const Tag& tag) {
    if (tag.code == 72) {
        path_has_bulges = tag.integer != 0;
    } else if (tag.code == 73) {
        path.closed = static_cast<std::int16_t>(tag.integer);
    } else if (tag.code == 97) {
        hatch_part = HatchPart::PathEnd;
    } else {
        vertex_group(tag);
    }
}

// A path of edges: each edge from its 72 (the edge type) to the next 72 or the path's 97.
void EntityAssembler::hatch_edge_group(const Tag& tag) {
    std::int32_t code = tag.code;
    if (code == 72) {
        finish_hatch_edge();
        edge = {};
        edge.type = static_cast<std::int16_t>(tag.integer);
        edge_open = true;
        fit_count_seen = false;
        hatch_part = HatchPart::Edge;
        return;
    }
    if (!edge_open) {
        if (code == 97) hatch_part = HatchPart::PathEnd;
        return;
    }
    if (code == 97) {
        // A spline edge's first 97 is its fit-point count; the path's own comes after the edge.
        if (edge.type == 4 && !fit_count_seen) {
            fit_count_seen = true;
            return;
        }
        finish_hatch_edge();
        hatch_part = HatchPart::PathEnd;
        return;
    }
    if (edge.type != 4) {
        apply_field(HATCH_EDGE_TABLE, edge, tag, store);
        return;
    }
    spline_edge_group(tag);
}

// A spline edge's fields and its lists: knots, control points, weights, fit points.
void EntityAssembler::spline_edge_group(const Tag& tag) {
    if (apply_field(HATCH_SPLINE_EDGE_TABLE, edge, tag, store)) return;
    switch (tag.code) {
    case 40:
        knots.push_back(tag.real);
        return;
    case 10:
        points.push_back({tag.real, 0});
        return;
    case 20:
        if (!points.empty()) points.back().y = tag.real;
        return;
    case 42:
        weights.push_back(tag.real);
        return;
    case 11:
        fit.push_back({tag.real, 0});
        return;
    case 21:
        if (!fit.empty()) fit.back().y = tag.real;
        return;
    default:
        return;
    }
}

// After the paths: the hatch's own fields, its pattern lines (each from its 53), up to the
// seed count 98.
void EntityAssembler::hatch_tail_group(const Tag& tag) {
    std::int32_t code = tag.code;
    if (code == 53) {
        finish_pattern_line();
        line = {};
        line.angle = tag.real;
        line_open = true;
        hatch_part = HatchPart::PatternLine;
        return;
    }
    if (code == 98) {
        finish_pattern_line();
        hatch_part = HatchPart::Seeds;
        return;
    }
    if (hatch_part == HatchPart::PatternLine) {
        if (apply_field(HATCH_PATTERN_LINE_TABLE, line, tag, store)) return;
        if (code == 49) {
            dashes.push_back(tag.real);
            return;
        }
    }
    apply_field(HATCH_TABLE, std::get<HatchFields>(fields), tag, store);
}

} // namespace qm::dxf
