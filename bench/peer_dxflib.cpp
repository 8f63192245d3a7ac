// Parse-only peer: an established DXF reading library walks the same drawing and we count
// the entities it reports. Built only for the benchmark.
//
//   peer_dxflib <in.dxf>
#include <cstdio>
#include <dl_creationadapter.h>
#include <dl_dxf.h>

namespace {

// DL_Dxf calls back once per item it has parsed. The adapter base gives every callback an empty
// body, so kinds without an override here are passed over uncounted.
struct Counter : DL_CreationAdapter {
    unsigned long long entities = 0;
    void addLine(const DL_LineData&) override { ++entities; }
    void addArc(const DL_ArcData&) override { ++entities; }
    void addCircle(const DL_CircleData&) override { ++entities; }
    void addEllipse(const DL_EllipseData&) override { ++entities; }
    void addPolyline(const DL_PolylineData&) override { ++entities; }
    // Vertices, control points and knots count beside the entity they belong to: a polyline of
    // four vertices adds 5. The total is therefore one of items and is not the number of entities
    // in the drawing.
    void addVertex(const DL_VertexData&) override { ++entities; }
    void addSpline(const DL_SplineData&) override { ++entities; }
    void addControlPoint(const DL_ControlPointData&) override { ++entities; }
    void addKnot(const DL_KnotData&) override { ++entities; }
    void addText(const DL_TextData&) override { ++entities; }
    void addMText(const DL_MTextData&) override { ++entities; }
    void addSolid(const DL_SolidData&) override { ++entities; }
    void addInsert(const DL_InsertData&) override { ++entities; }
    void addPoint(const DL_PointData&) override { ++entities; }
    void addHatch(const DL_HatchData&) override { ++entities; }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: peer_dxflib <in.dxf>\n");
        return 2;
    }
    Counter counter;
    DL_Dxf dxf;
    // The counter is filled during this call, so its total means something only after it returns
    // true.
    if (!dxf.in(argv[1], &counter)) {
        std::fprintf(stderr, "could not read %s\n", argv[1]);
        return 1;
    }
    std::printf("%llu items\n", counter.entities);
    return 0;
}
