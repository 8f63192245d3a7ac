// What the text reader accepts from real files, and how it refuses broken ones.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "dxf/reader.h"
#include "reader_helpers.h"
#include "test_support.h"

using namespace qm::test;

namespace {

const std::string LINE_PAIRS = "0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n";
// What load_summary gives for LINE_PAIRS, newline included. The t=0 appears although the text has
// no group 39, so a thickness that is left out reads as 0.
const std::string ONE_LINE = "LINE 1,2 3,4 t=0\n";

// One input with the exact text it must give. An empty `expected` stands for a load without
// entities, not for a failure, which gives an "Error: " line.
struct ReadCase {
    const char* name;
    // Filled from string literals, which end at their first NUL: a case with a zero byte in it
    // would need an explicit length.
    std::string bytes;
    std::string expected; // the summary of the entities, or the "Error: " line
};

// Test listings show the case's name, not its bytes.
[[maybe_unused]] void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

std::string entities(const std::string& body) {
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

// Puts `end` in place of each newline and leaves other characters alone. A text without a final
// newline therefore still has none afterwards, which crlf_no_final_line_end depends on.
std::string with_line_ends(std::string text, const std::string& end) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += end;
        else
            out += c;
    }
    return out;
}

// Each row must load. Values the text leaves out show as defaults in the summary: a TEXT without
// group 40 has h=1, one without group 7 has style=[STANDARD]. Input may stop without 0/EOF once
// ENDSEC has closed the section, even with blank lines behind it, and junk after 0/EOF changes
// nothing. In the row with BLOCKS, the LINE inside the block stays out of the summary. LINE_PAIRS
// and ONE_LINE are built at run time, so they must stay defined above the tables that use them.
const ReadCase TOLERATED[] = {
    {"no_header", entities(LINE_PAIRS), ONE_LINE},
    {"header_without_release_or_codepage",
     "0\nSECTION\n2\nHEADER\n9\n$INSBASE\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n" + entities(LINE_PAIRS),
     ONE_LINE},
    {"empty_handle", entities("0\nLINE\n5\n\n10\n1\n20\n2\n11\n3\n21\n4\n"), ONE_LINE},
    {"r12_without_subclass_markers",
     entities(
         "0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n0\nVERTEX\n8\n0\n10\n1\n20\n2\n0\nVERTEX\n8\n0\n10\n"
         "3\n20\n4\n0\nSEQEND\n8\n0\n0\nTEXT\n8\n0\n10\n5\n20\n6\n40\n2\n1\nHi\n"),
     "POLYLINE 1,2 3,4 t=0\nTEXT 5,6 h=2 rot=0 color=0 value=[Hi] style=[STANDARD]\n"},
    {"subclass_markers",
     entities("0\nLINE\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n1\n20\n2\n"
              "11\n3\n21\n4\n"),
     "LINE #2A 1,2 3,4 t=0\n"},
    {"comments_anywhere",
     "999\nmade by "
     "hand\n999\n\n0\nSECTION\n999\nbetween\n2\nHEADER\n9\n$ACADVER\n999\nx\n1\nAC1009\n"
     "0\nENDSEC\n999\nafter a "
     "section\n0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n999\ninside\n20\n2\n"
     "11\n3\n21\n4\n999\nbefore ENDSEC\n0\nENDSEC\n999\nbefore EOF\n0\nEOF\n",
     ONE_LINE},
    {"padded_and_tabbed_numbers",
     entities("  0\nLINE\n 10\n  1.0  \n\t20\n\t2\n 11\n 3 \n 21\n4\t\n 39\n   0.0\n"), ONE_LINE},
    {"padded_integers",
     entities("0\nLWPOLYLINE\n90\n     2\n70\n\t1\n10\n1\n20\n2\n10\n3\n20\n4\n"),
     "LWPOLYLINE 1,2 3,4 t=0\n"},
    {"leading_plus", entities("0\nCIRCLE\n10\n+1.5\n20\n+2\n40\n+1e+1\n62\n+3\n"),
     "CIRCLE 1.5,2 r=10 t=0\n"},
    {"point_without_digits_on_one_side", entities("0\nCIRCLE\n10\n.5\n20\n5.\n40\n-.25\n"),
     "CIRCLE 0.5,5 r=-0.25 t=0\n"},
    {"integer_text_for_doubles", entities("0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n39\n0\n"),
     ONE_LINE},
    {"exponent_notation", entities("0\nCIRCLE\n10\n1.000000000000E+20\n20\n-2.5e-3\n40\n1E0\n"),
     "CIRCLE 1e+20,-0.0025 r=1 t=0\n"},
    {"crlf", with_line_ends(entities(LINE_PAIRS), "\r\n"), ONE_LINE},
    {"cr_cr_lf", with_line_ends(entities(LINE_PAIRS), "\r\r\n"), ONE_LINE},
    {"no_final_line_end", "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nENDSEC\n0\nEOF", ONE_LINE},
    {"crlf_no_final_line_end",
     with_line_ends("0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nENDSEC\n0\nEOF", "\r\n"),
     ONE_LINE},
    {"junk_after_eof", entities(LINE_PAIRS) + "\n\ngarbage\x01\x02\xFF\nmore\n", ONE_LINE},
    {"missing_eof", "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nENDSEC\n", ONE_LINE},
    {"missing_eof_blank_lines_after",
     "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nENDSEC\n\n  \n\r\n", ONE_LINE},
    {"missing_eof_no_line_end", "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nENDSEC", ONE_LINE},
    {"utf8_byte_order_mark", "\xEF\xBB\xBF" + entities(LINE_PAIRS), ONE_LINE},
    {"empty_string_value", entities("0\nTEXT\n1\n\n10\n0\n20\n0\n"),
     "TEXT 0,0 h=1 rot=0 color=0 value=[] style=[STANDARD]\n"},
    {"string_keeps_leading_spaces", entities("0\nTEXT\n1\n  two words  \n"),
     "TEXT 0,0 h=1 rot=0 color=0 value=[  two words  ] style=[STANDARD]\n"},
    {"padded_structure_names",
     "  0\nSECTION  \n  2\n ENTITIES\n" + LINE_PAIRS + "  0\n ENDSEC \n  0\nEOF \n", ONE_LINE},
    {"undefined_codes_kept_as_strings",
     entities("0\nLINE\n85\nanything\n1071\n7\n10\n1\n20\n2\n11\n3\n21\n4\n"), ONE_LINE},
    {"unknown_sections_and_tables_skipped",
     std::string("0\nSECTION\n2\nCLASSES\n0\nCLASS\n1\nX\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABL"
                 "E\n2\nLAYER"
                 "\n70\n1\n0\n"
                 "LAYER\n2\n0\n70\n0\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n"
                 "0\nLINE\n10"
                 "\n9\n0\n"
                 "ENDBLK\n0\nENDSEC\n") +
         "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nENDSEC\n" +
         "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n0\nENDSEC\n0\nSECTION\n2\nTHUMBNAILIMAGE\n90"
         "\n2\n310\n"
         "FFFF\n0\nENDSEC\n0\nEOF\n",
     ONE_LINE},
    {"no_entities_section", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n", ""},
    {"only_eof", "0\nEOF\n", ""},
};

const ReadCase REFUSED[] = {
    {"empty_file", "", "Error: UnexpectedEndOfInput(the file is empty)"},
    {"only_comments", "999\nnothing else\n", "Error: UnexpectedEndOfInput"},
    {"cut_inside_entities", "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS,
     "Error: UnexpectedEndOfInput"},
    {"cut_inside_header", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n",
     "Error: UnexpectedEndOfInput"},
    {"cut_after_section_start", "0\nSECTION\n", "Error: UnexpectedEndOfInput"},
    {"cut_between_code_and_value", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n",
     "Error: UnexpectedEndOfInput"},
    {"cut_inside_entities_blank_lines", "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "\n\n",
     "Error: UnexpectedEndOfInput"},
    {"nan", entities("0\nLINE\n10\nnan\n"),
     "Error: ParseFloatError(invalid number \"nan\", line 8)"},
    {"infinity", entities("0\nLINE\n10\n-Infinity\n"),
     "Error: ParseFloatError(invalid number \"-Infinity\", line 8)"},
    {"beyond_double_range", entities("0\nLINE\n10\n1e400\n"),
     "Error: ParseFloatError(invalid number \"1e400\", line 8)"},
    {"decimal_comma", entities("0\nLINE\n10\n1,5\n"),
     "Error: ParseFloatError(invalid number \"1,5\", line 8)"},
    {"hex_float", entities("0\nLINE\n10\n0x1p3\n"),
     "Error: ParseFloatError(invalid number \"0x1p3\", line 8)"},
    {"empty_number", entities("0\nLINE\n10\n\n"),
     "Error: ParseFloatError(invalid number \"\", line 8)"},
    {"double_sign", entities("0\nLINE\n10\n+-1\n"),
     "Error: ParseFloatError(invalid number \"+-1\", line 8)"},
    {"bad_integer", entities("0\nLINE\n62\n1.5\n"),
     "Error: ParseIntError(invalid integer \"1.5\", line 8)"},
    {"int16_out_of_range", entities("0\nLINE\n70\n70000\n"),
     "Error: ParseIntError(invalid integer \"70000\", line 8)"},
    {"bad_group_code", "0\nSECTION\nxx\nENTITIES\n",
     "Error: ParseIntError(invalid group code \"xx\", line 3)"},
    {"blank_group_code_line", "0\nSECTION\n2\nENTITIES\n\n0\nENDSEC\n",
     "Error: ParseIntError(invalid group code \"\", line 5)"},
    {"negative_group_code", entities("0\nLINE\n-1\nx\n"), "Error: UnexpectedGroupCode(-1, line 7)"},
    {"group_code_beyond_range", entities("0\nLINE\n1072\nx\n"),
     "Error: UnexpectedGroupCode(1072, line 7)"},
    {"first_pair_not_a_section", "0\nLINE\n",
     "Error: UnexpectedCodePair(0/\"LINE\", expected 0/SECTION or 0/EOF, line 1)"},
    {"section_without_name", "0\nSECTION\n5\nENTITIES\n",
     "Error: UnexpectedCodePair(5/\"ENTITIES\", expected 2/<section-name>, line 3)"},
    {"eof_inside_entities", "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nEOF\n",
     "Error: UnexpectedCodePair(0/\"EOF\", expected 0/entity-type or 0/ENDSEC, line 15)"},
    {"group_before_first_entity", "0\nSECTION\n2\nENTITIES\n10\n1\n0\nENDSEC\n",
     "Error: UnexpectedCodePair(10/1, expected 0/entity-type or 0/ENDSEC, line 5)"},
    {"section_inside_header", "0\nSECTION\n2\nHEADER\n0\nSECTION\n",
     "Error: UnexpectedCodePair(0/\"SECTION\", expected 0/ENDSEC, line 5)"},
    {"table_without_endtab",
     "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\n0\n0\nENDSEC\n",
     "Error: UnexpectedCodePair(0/\"ENDSEC\", expected 0/ENDTAB, line 13)"},
    {"table_without_type", "0\nSECTION\n2\nTABLES\n0\nTABLE\n70\n1\n0\nENDTAB\n0\nENDSEC\n",
     "Error: ExpectedTableType(line 5)"},
    {"entry_outside_a_table", "0\nSECTION\n2\nTABLES\n0\nLAYER\n2\n0\n0\nENDSEC\n",
     "Error: UnexpectedCodePair(0/\"LAYER\", expected 0/ENDSEC, line 5)"},
    {"group_before_first_object", "0\nSECTION\n2\nOBJECTS\n5\nC\n0\nENDSEC\n",
     "Error: UnexpectedCodePair(5/\"C\", expected 0/object-type or 0/ENDSEC, line 5)"},
    {"eof_inside_objects", "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n0\nEOF\n",
     "Error: UnexpectedCodePair(0/\"EOF\", expected 0/object-type or 0/ENDSEC, line 7)"},
};

// Two empty fixtures keep the tables apart: a TEST_P runs for every case instantiated for its
// fixture, so one shared class would mix the accepted and the refused inputs.
class Tolerated : public ::testing::TestWithParam<ReadCase> {};
class Refused : public ::testing::TestWithParam<ReadCase> {};

// load_summary gives success and failure as one kind of string, so a row that is refused by
// mistake shows the reader's error in the test output.
TEST_P(Tolerated, Loads) {
    EXPECT_EQ(load_summary(GetParam().bytes), GetParam().expected);
}
// The comparison covers the whole message, so a change to its wording, its quoting or its line
// number fails here as well.
TEST_P(Refused, FailsWithItsLine) {
    EXPECT_EQ(load_summary(GetParam().bytes), GetParam().expected);
}

// GoogleTest takes only letters, digits and underscores in these names and wants them unique
// within a suite, so the `name` of a new row must keep to that.
auto case_name = [](const auto& param_info) { return std::string(param_info.param.name); };
// Gives names such as TextReader/Tolerated.Loads/crlf, which a test filter can pick out.
INSTANTIATE_TEST_SUITE_P(TextReader, Tolerated, ::testing::ValuesIn(TOLERATED), case_name);
INSTANTIATE_TEST_SUITE_P(TextReader, Refused, ::testing::ValuesIn(REFUSED), case_name);

// A file that shrinks after it was opened: its pages past the new end fail when the mapped
// load reads them, which ends the load as a failed read does.
TEST(TextReader, FileThatShrinksWhileItLoadsIsAnInputOutputError) {
    ScratchDir dir;
    std::filesystem::path path = dir.path / "shrinks.dxf";
    std::string text = entities_dxf({{0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}});
    write_file(path, text);
    // Opened while the file still has its full length; the descriptor stays on the same file when
    // that is cut through its path.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // With length 0, the whole range mapped below lies past the end. Reading such a page raises
    // SIGBUS instead of returning an error code as read() would.
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    // The size is the one from before the cut, as held by a caller that measured the file too
    // early.
    std::optional<qm::dxf::LoadResult> loaded = qm::dxf::load_mapped(fd, text.size());
    ::close(fd);
    ASSERT_TRUE(loaded.has_value());
    // Null if the load gave a drawing. The pointer reaches into `loaded`, so it must not be used
    // after the second load is assigned to it.
    const auto* error = std::get_if<qm::dxf::Error>(&*loaded);
    ASSERT_NE(error, nullptr);
    // Error 5 is EIO, the code a failed read would give.
    EXPECT_EQ(qm::dxf::describe(*error), "IoError(Input/output error (os error 5))");
    // The handler is gone with the load: a second mapped load of a sound file succeeds.
    write_file(path, text);
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The file has been written again with the same text, so this time the size passed is the true
    // one.
    loaded = qm::dxf::load_mapped(fd, text.size());
    ::close(fd);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(std::holds_alternative<qm::dxf::DxfDrawing>(*loaded));
}

} // namespace
