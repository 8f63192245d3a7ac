// Binary DXF and DXB drawings run through the program: the element file does not depend on the
// form, and a failure reaches the user as one line.
#include <gtest/gtest.h>

#include "drawing_forms.h"
#include "dxf/dxb.h"
#include "dxf_encoder.h"
#include "run_program.h"
#include "test_support.h"

using namespace qm::test;

TEST(EveryForm, GivesTheSameElementFile) {
    std::string first;
    for (const auto& [form, bytes] : every_form()) {
        SCOPED_TRACE(form);
        ScratchDir dir;
        write_file(dir / "drawing.dxf", bytes);
        RunResult run = run_quillmark({"drawing.dxf"}, dir.path);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("Splines: 1\nTexts: 1\nEllipses: 1\nPolylines: 1\nLwPolylines: "
                               "1\nSolids: 1\nCurrently Unsupported: 4\n"),
                  std::string::npos)
            << run.out;
        // The identifier in the element changes from run to run, so it is masked before two files
        // are compared.
        std::string element = mask_uuid(read_file(dir / "drawing.elmt"));
        ASSERT_FALSE(element.empty());
        // The assertion above rules out an empty element, so this assignment happens in the first
        // pass alone and later forms are compared with that one.
        if (first.empty()) first = element;
        EXPECT_EQ(element, first);
    }
}
TEST(Dxb, GivesTheSameElementFileAsItsTextTwin) {
    std::string element[2];
    for (int i = 0; i < 2; ++i) {
        ScratchDir dir;
        // Both drawings are stored under the same .dxf name: the element's name comes from the
        // input path, and the DXB form has to be recognised by its content.
        write_file(dir / "drawing.dxf", i == 0 ? text_dxf(DXB_TWIN) : dxb_file(DXB_DRAWING));
        RunResult run = run_quillmark({"drawing.dxf"}, dir.path);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* count : {"Circles: 1\n", "Lines: 4\n", "Arcs: 1\n", "Polylines: 1\n",
                                  "Solids: 1\n", "Currently Unsupported: 3\n"})
            EXPECT_NE(run.out.find(count), std::string::npos) << count << run.out;
        element[i] = mask_uuid(read_file(dir / "drawing.elmt"));
    }
    // Two empty strings would compare equal, so one side is checked for content.
    EXPECT_FALSE(element[0].empty());
    EXPECT_EQ(element[1], element[0]);
}

TEST(HostileInput, FailuresReachTheUserAsOneLine) {
    // Offsets count from the start of the file. The binary DXF sentinel takes 22 bytes, then each
    // pair is a two-byte code and a NUL-ended string: 2 + 8 for SECTION and 2 + 9 for ENTITIES put
    // code 200 at offset 43. The DXB sentinel takes 19 bytes, so the byte after it is at offset
    // 19.
    const std::pair<std::string, std::string> cases[] = {
        {binary_dxf({{0, "SECTION"}, {2, "ENTITIES"}}, CodeWidth::Two) +
             binary_code(200, CodeWidth::Two),
         "Error: bad.dxf: UnexpectedGroupCode(200, offset 43)\n"},
        {std::string(qm::dxf::DXB_SENTINEL) + "\x2A",
         "Error: bad.dxf: UnexpectedByte(0x2a, offset 19)\n"},
    };
    for (const auto& [bytes, line] : cases) {
        ScratchDir dir;
        write_file(dir / "bad.dxf", bytes);
        RunResult run = run_quillmark({"bad.dxf"}, dir.path);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, line);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"bad.dxf"});
    }
}
