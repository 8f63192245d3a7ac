// The input's form told from its first bytes: one drawing reads alike in every form, input that
// is not a drawing is named, and a stream is refused before the rest of it is read; a mapped
// file that shrinks as it loads fails as a read does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include "drawing_forms.h"
#include "dxf/reader.h"
#include "reader_helpers.h"
#include "tag_lines.h"
#include "test_support.h"

using namespace qm::test;

namespace {

const std::string ONE_LINE =
    entities_dxf({{0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}});

// So many lines that the drawing is several blocks of a stream long.
std::string long_drawing() {
    Pairs pairs;
    for (int i = 0; i < 4000; ++i)
        pairs.insert(pairs.end(), {{0, "LINE"}, {10, std::to_string(i)}, {20, "2"}, {21, "4"}});
    return entities_dxf(pairs);
}

const std::string ZEROS_REFUSED = "Error: ParseIntError(invalid group code \"\\x00\\x00";

struct PipeLoad {
    std::string summary;
    size_t written = 0; // bytes the writer got into the pipe before the reader was done
};

// Loads the bytes from a pipe that a second thread fills while the reader reads it.
PipeLoad load_through_pipe(const std::string& bytes) {
    int fds[2];
    if (::pipe(fds) != 0) return {"pipe failed", 0};
    // The reader may stop early; the writer then sees EPIPE instead of being killed.
    auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::atomic<size_t> written{0};
    std::thread writer([&] {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n =
                ::write(fds[1], bytes.data() + done, std::min<size_t>(bytes.size() - done, 4096));
            if (n <= 0) break;
            done += static_cast<size_t>(n);
            written = done;
        }
        ::close(fds[1]);
    });
    PipeLoad load;
    load.summary = result_summary(qm::dxf::load_drawing("/dev/fd/" + std::to_string(fds[0])));
    ::close(fds[0]);
    writer.join();
    std::signal(SIGPIPE, previous);
    load.written = written;
    return load;
}

} // namespace

TEST(InputForm, FirstBytesOfCommonFilesThatAreNotDrawings) {
    const std::string not_dxf = ", not a DXF drawing)";
    const struct {
        const char* label;
        std::string bytes, summary;
        bool drawing = false; // taken for one by its first bytes, as a folder's walk takes it
    } cases[] = {
        {"empty", "", "Error: UnexpectedEndOfInput(the file is empty)"},
        {"DWG", std::string("AC1015\0\0\0\0\0\x06\x01", 13),
         "Error: ParseError(a DWG drawing, not DXF: save it as DXF to convert it)"},
        {"DWG name alone", "AC1032",
         "Error: ParseError(a DWG drawing, not DXF: save it as DXF to convert it)"},
        {"PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", "Error: ParseError(a PDF document" + not_dxf},
        {"XML", "<?xml version=\"1.0\"?>\n<definition>",
         "Error: ParseError(an XML document" + not_dxf},
        {"XML after a mark and blanks", "\xEF\xBB\xBF \r\n<?xml version=\"1.0\"?>",
         "Error: ParseError(an XML document" + not_dxf},
        {"SVG",
         "<?xml version=\"1.0\"?>\n<!-- drawn -->\n<svg xmlns=\"http://www.w3.org/2000/svg\">",
         "Error: ParseError(an SVG image" + not_dxf},
        {"SVG without declaration", "<svg width=\"10\">",
         "Error: ParseError(an SVG image" + not_dxf},
        {"ZIP", std::string("PK\x03\x04\x14\0\0\0", 8),
         "Error: ParseError(a ZIP archive" + not_dxf},
        {"ELF",
         "\x7F"
         "ELF\x02\x01\x01",
         "Error: ParseError(an executable program" + not_dxf},
        {"MZ", std::string("MZ\x90\0\x03\0", 6),
         "Error: ParseError(an executable program" + not_dxf},
        // Not those: what the text reader makes of them stays as it was.
        {"AC10 without digits", "AC10\n",
         "Error: ParseIntError(invalid group code \"AC10\", line 1)"},
        {"notes", "Relays of the left cabinet\n",
         "Error: ParseIntError(invalid group code "
         "\"Relays of the left cabinet\", line 1)"},
        {"only a byte-order mark", "\xEF\xBB\xBF", "Error: UnexpectedEndOfInput"},
        // Taken for drawings, that then fail to load.
        {"binary sentinel cut short", "AutoCAD Binary DXF\n", "Error: InvalidBinaryFile", true},
        {"DXB sentinel cut short", "AutoCAD DXB", "Error: InvalidBinaryFile", true},
        {"a number first, then no drawing", "12\nnotes\n",
         "Error: ParseFloatError(invalid number \"notes\", line 2)", true},
        // Drawings, however they begin.
        {"blanks before the first code", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n", "",
         true},
        {"comment first", "999\n<?xml, PK and MZ\n" + ONE_LINE, load_summary(ONE_LINE), true},
        {"byte-order mark and comment",
         "\xEF\xBB\xBF"
         "999\nMZ\n" +
             ONE_LINE,
         load_summary(ONE_LINE), true},
        {"UTF-16", utf16_with_bom(ONE_LINE, false), load_summary(ONE_LINE), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(load_summary(c.bytes), c.summary);
        EXPECT_EQ(qm::dxf::may_be_drawing(c.bytes), c.drawing);
    }
    EXPECT_NE(load_summary(ONE_LINE).find("LINE"), std::string::npos);
}

TEST(InputForm, StreamIsJudgedByItsFirstBlock) {
    // Refused at once, though the stream goes on: the rest is never read.
    const std::string endless_zeros(4 << 20, '\0');
    PipeLoad zeros = load_through_pipe(endless_zeros);
    EXPECT_TRUE(zeros.summary.starts_with(ZEROS_REFUSED)) << zeros.summary;
    EXPECT_LT(zeros.written, endless_zeros.size());
    EXPECT_EQ(zeros.summary, load_summary(endless_zeros));

    std::string codes;
    while (codes.size() < (4 << 20)) codes += "0\n";
    PipeLoad zero_codes = load_through_pipe(codes);
    EXPECT_EQ(zero_codes.summary,
              "Error: UnexpectedCodePair(0/\"0\", expected 0/SECTION or 0/EOF, line 1)");
    EXPECT_LT(zero_codes.written, codes.size());

    PipeLoad pdf = load_through_pipe("%PDF-1.4\n" + endless_zeros);
    EXPECT_EQ(pdf.summary, "Error: ParseError(a PDF document, not a DXF drawing)");
    EXPECT_LT(pdf.written, endless_zeros.size());

    // A drawing longer than the block is read on and loads as from memory, in each text form.
    const std::string drawing = long_drawing();
    const std::string forms[] = {drawing, "\xEF\xBB\xBF" + drawing, "999\nfirst\n" + drawing,
                                 utf16_with_bom(drawing, true)};
    for (const std::string& bytes : forms) {
        PipeLoad whole = load_through_pipe(bytes);
        EXPECT_EQ(whole.written, bytes.size());
        EXPECT_EQ(whole.summary, load_summary(drawing));
    }
    // A fault past the first block is found when the whole has been read, as in a file.
    std::string late_fault = drawing;
    late_fault.insert(late_fault.rfind("0\nENDSEC"), "0\nLINE\n10\nx\n");
    PipeLoad late = load_through_pipe(late_fault);
    EXPECT_EQ(late.written, late_fault.size());
    EXPECT_EQ(late.summary, load_summary(late_fault));
    EXPECT_TRUE(late.summary.starts_with("Error: ParseFloatError(invalid number \"x\""))
        << late.summary;
}

// ---- one drawing in every form ---------------------------------------------------------

namespace {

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
    "INSERT []", // with its ATTRIB and SEQEND
    "MTEXT []",
    "POINT []",
    "3DFACE []",
    "HATCH []",
};

} // namespace

TEST(EveryForm, GivesTheSameEntities) {
    for (const auto& [form, bytes] : every_form())
        EXPECT_EQ(load_entities(bytes), DRAWING_ENTITIES) << form;
}

// A file that shrinks after it was opened: its pages past the new end fail when the mapped
// load reads them, which ends the load as a failed read does.
TEST(TextReader, FileThatShrinksWhileItLoadsIsAnInputOutputError) {
    ScratchDir dir;
    std::filesystem::path path = dir.path / "shrinks.dxf";
    std::string text = entities_dxf({{0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}});
    write_file(path, text);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    std::optional<qm::dxf::LoadResult> loaded = qm::dxf::load_mapped(fd, text.size());
    ::close(fd);
    ASSERT_TRUE(loaded.has_value());
    const auto* error = std::get_if<qm::dxf::Error>(&*loaded);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(qm::dxf::describe(*error), "IoError(Input/output error (os error 5))");
    // The handler is gone with the load: a second mapped load of a sound file succeeds.
    write_file(path, text);
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    loaded = qm::dxf::load_mapped(fd, text.size());
    ::close(fd);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(std::holds_alternative<qm::dxf::DxfDrawing>(*loaded));
}
