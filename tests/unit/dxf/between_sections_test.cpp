// Pairs that stand between two sections: refused by a plain load, passed over with one warning
// when the load is asked to be lenient, in the text and the binary form alike.
#include <gtest/gtest.h>

#include <filesystem>

#include "dxf/reader.h"
#include "dxf_encoder.h"
#include "test_support.h"

using namespace qm::dxf;

namespace {

// The one option set here, so a plain load and a lenient load of the same bytes differ in nothing
// else.
const LoadOptions LENIENT{.skip_pairs_between_sections = true};

// Folds a load into one line so that a single comparison pins the entity count, the wording of the
// warnings and how many there are: a second warning would add another "; " part and fail the test.
std::string outcome(const LoadResult& result) {
    if (const auto* error = std::get_if<Error>(&result)) return "Error: " + describe(*error);
    const auto& drawing = std::get<DxfDrawing>(result);
    std::string text = std::to_string(drawing.entities.size()) + " entities";
    for (const std::string& warning : drawing.warnings) text += "; " + warning;
    return text;
}

// Header variables written after the HEADER's ENDSEC, then the entities.
const qm::test::Pairs STRAY_HEADER_VARIABLES = {
    {0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"},  {9, "$EXTMIN"},
    {10, "0.0"},    {20, "0.0"},   {9, "$EXTMAX"},  {10, "10.0"},  {0, "SECTION"}, {2, "ENTITIES"},
    {0, "LINE"},    {10, "1.0"},   {0, "ENDSEC"},   {0, "EOF"},
};

} // namespace

TEST(PairsBetweenSections, RefusedByDefaultSkippedWithOneWarningWhenLenient) {
    const std::string text = qm::test::read_file(std::filesystem::path(QUILLMARK_FIXTURES) /
                                                 "pairs_between_sections.dxf");
    EXPECT_EQ(outcome(load_drawing_from_bytes(text)),
              "Error: UnexpectedCodePair(9/\"$EXTMIN\", expected 0/SECTION or 0/EOF, line 11)");
    EXPECT_EQ(outcome(load_drawing_from_bytes(text, LENIENT)),
              "1 entities; pairs outside any section skipped, from line 11");

    // The binary form reports a byte offset where the text form reports a line, so these checks
    // compare the start of the message and leave the number open.
    const std::string binary =
        qm::test::binary_dxf(STRAY_HEADER_VARIABLES, qm::test::CodeWidth::One);
    EXPECT_TRUE(outcome(load_drawing_from_bytes(binary)).starts_with("Error: UnexpectedCodePair"));
    const std::string lenient = outcome(load_drawing_from_bytes(binary, LENIENT));
    EXPECT_TRUE(lenient.starts_with("1 entities; pairs outside any section skipped, from offset "))
        << lenient;
}

// Each case is loaded leniently, yet only the third succeeds: stray pairs before the first
// section, a stray pair of code 0 and a section without its name remain errors.
TEST(PairsBetweenSections, LeniencyStopsAtWhatIsNotAStrayPair) {
    struct Case {
        const char* label;
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"before the first section", "9\n$X\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n",
         "Error: UnexpectedCodePair(9/\"$X\", expected 0/SECTION or 0/EOF, line 1)"},
        {"an object that no section holds", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nLINE\n0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"LINE\", expected 0/SECTION or 0/EOF, line 7)"},
        {"pairs after the last section, then the end",
         "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n9\n$X\n70\n1\n",
         "0 entities; pairs outside any section skipped, from line 7"},
        {"a section's own name still required",
         "0\nSECTION\n2\nHEADER\n0\nENDSEC\n9\n$X\n0\nSECTION\n9\nX\n",
         "Error: UnexpectedCodePair(9/\"X\", expected 2/<section-name>, line 11)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(outcome(load_drawing_from_bytes(c.text, LENIENT)), c.expected);
    }
}
