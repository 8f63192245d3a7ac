#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console.h"
#include "file_writer.h"
#include "test_support.h"

using qm::test::ScratchDir;

TEST(BaseName, CutsFourBytes) {
    struct Case {
        std::string input;
        std::optional<std::string> base;
    };
    const Case cases[] = {
        {"plan.dxf", "plan"},
        {"C:\\drawings\\plan.dxf", "C:\\drawings\\plan"},
        {"drawings/plan.dxf", "drawings/plan"},
        {"plan.DXF", "plan"},
        {"plan", ""},
        {"drawing", "dra"},
        {"plan.dxfx", "plan."},
        {"sub/abc", "sub"},
        {"\xC3\xA9t\xC3\xA9.dxf", "\xC3\xA9t\xC3\xA9"}, // multi-byte characters before the cut
        {"ab\xE2\x82\xAC.dxf", "ab\xE2\x82\xAC"},       // a three-byte character just before
        {"xy\xE2\x82\xAC"
         "z",
         "xy"},                // the cut lands on the character start
        {"abc", std::nullopt}, // shorter than four bytes
        {"", std::nullopt},
        {"a\xE2\x82\xAC"
         "xy",
         std::nullopt},                        // cut inside the character
        {"a\xF0\x9F\x98\x80", "a"},            // a four-byte character is cut whole
        {"\xF0\x9F\x98\x80xyz", std::nullopt}, // cut inside it
    };
    for (const Case& c : cases) {
        auto base = qm::base_name(c.input);
        ASSERT_EQ(base.has_value(), c.base.has_value()) << c.input;
        if (base) {
            EXPECT_EQ(*base, *c.base) << c.input;
            EXPECT_EQ(qm::output_path(c.input), *c.base + ".elmt");
        }
    }
}

TEST(BaseNameDeathTest, NoBaseNameIsAFatalStop) {
    EXPECT_EXIT(qm::output_path("abc"), testing::ExitedWithCode(101),
                "^Error: abc: the input path is shorter than four bytes, so no element name can be "
                "formed from it\n$");
    EXPECT_EXIT(qm::output_path("a\xE2\x82\xAC"
                                "xy"),
                testing::ExitedWithCode(101),
                "^Error: a\xE2\x82\xAC"
                "xy: the input path's last four bytes begin inside a multi-byte character, so "
                "no element name can be formed from it\n$");
}

// open_output reached with output paths the command line can only produce through links;
// here they are given directly.
TEST(OpenOutputDeathTest, OutputFileThatCannotBeCreated) {
    ScratchDir dir;
    qm::test::write_file(dir / "plain", "x");
    std::filesystem::create_directory(dir / "taken.elmt");
    struct Case {
        std::string input, output, error;
    };
    const Case cases[] = {
        {"missing/pump.dxf", "missing/pump.elmt",
         "No such file or directory \\(os error 2, kind: not found\\)"},
        {"plain/pump.dxf", "plain/pump.elmt",
         "Not a directory \\(os error 20, kind: not a directory\\)"},
        {"taken.dxf", "taken.elmt", "Is a directory \\(os error 21, kind: is a directory\\)"},
    };
    for (const Case& c : cases) {
        std::string root = dir.path.string() + "/";
        EXPECT_EXIT(
            qm::open_output(root + c.input, std::nullopt, false), testing::ExitedWithCode(101),
            "^Error: could not create output file " + root + c.output + ": " + c.error + "\n$");
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"plain", "taken.elmt"}));
}

TEST(CheckWrittenDeathTest, FailedWriteLeavesTheElementFileAlone) {
    ScratchDir dir;
    qm::test::write_file(dir / "pump.dxf", "");
    qm::test::write_file(dir / "pump.elmt", "earlier");
    EXPECT_EXIT(
        {
            qm::OutputFile output =
                qm::open_output((dir / "pump.dxf").string(), std::nullopt, false);
            // The document's bytes go to a device that takes none.
            output.fd = ::open("/dev/full", O_RDWR);
            qm::XmlNode root = qm::XmlNode::create("definition");
            qm::OutputStream out = qm::document_stream(output);
            qm::check_written(output, qm::test::write_empty_document(root, out));
            qm::commit_output(output);
        },
        testing::ExitedWithCode(101),
        "^Error: could not write the document to " + dir.path.string() +
            "/pump.elmt: No space left on device \\(os error 28, kind: storage full\\)\n$");
    EXPECT_EQ(qm::test::read_file(dir / "pump.elmt"), "earlier");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"pump.dxf", "pump.elmt"}));
}

namespace {

constexpr size_t READ_BACK_CHUNK = size_t{1} << 20;

// The element document of a root whose one attribute holds the value, as file mode writes it.
qm::XmlNode node_with(const std::string& value) {
    qm::XmlNode root = qm::XmlNode::create("definition");
    root.set_attribute("v", value);
    return root;
}

std::string file_document(const ScratchDir& dir, const std::string& value) {
    qm::OutputFile output = qm::open_output((dir / "pump.dxf").string(), std::nullopt, false);
    qm::OutputStream out = qm::document_stream(output);
    qm::check_written(output, qm::test::write_empty_document(node_with(value), out));
    qm::commit_output(output);
    qm::close_output(output);
    return qm::test::read_file(dir / "pump.elmt");
}

// What standard-output mode prints for the value, caught in a file.
std::string printed_document(const ScratchDir& dir, const std::string& value) {
    int saved = ::dup(STDOUT_FILENO);
    int out = ::open((dir / "printed").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    qm::OutputFile output = qm::open_output((dir / "pump.dxf").string(), std::nullopt, true);
    qm::OutputStream stream = qm::document_stream(output);
    qm::check_written(output, qm::test::write_empty_document(node_with(value), stream));
    qm::pass_document(output, qm::print_stdout);
    qm::close_output(output);
    ::dup2(saved, STDOUT_FILENO);
    ::close(out);
    ::close(saved);
    return qm::test::read_file(dir / "printed");
}

// Where the attribute's value starts in the document.
size_t value_offset(const ScratchDir& dir) {
    std::string doc = file_document(dir, "@@probe@@");
    size_t at = doc.find("@@probe@@");
    EXPECT_NE(at, std::string::npos);
    return at;
}

} // namespace

// The document is read back in 1 MB chunks; a character cut by a chunk's end is carried into
// the next one and printed whole, wherever the cut falls.
TEST(PassDocument, CharacterAcrossTheReadBackChunkIsPrintedWhole) {
    ScratchDir dir;
    qm::test::write_file(dir / "pump.dxf", "");
    size_t at = value_offset(dir);
    ASSERT_LT(at, READ_BACK_CHUNK);
    const std::string characters[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    for (const std::string& c : characters) {
        for (size_t before = 1; before < c.size(); ++before) {
            // The chunk ends after `before` bytes of the character.
            std::string value(READ_BACK_CHUNK - before - at, 'a');
            value += c;
            value += "tail";
            std::string doc = file_document(dir, value);
            ASSERT_EQ(doc.compare(READ_BACK_CHUNK - before, c.size(), c), 0);
            std::string printed = printed_document(dir, value);
            EXPECT_TRUE(printed == doc)
                << c.size() << "-byte character, " << before << " bytes in the first chunk";
        }
    }
}

// A malformed byte past the first chunk: nothing of the document is printed, not even the
// chunk already checked.
TEST(PassDocumentDeathTest, MalformedByteAfterTheFirstChunkPrintsNothing) {
    ScratchDir dir;
    qm::test::write_file(dir / "pump.dxf", "");
    size_t at = value_offset(dir);
    std::string value(READ_BACK_CHUNK + 10 - at, 'a');
    value += "\xFF";
    value += "tail";
    EXPECT_EXIT(printed_document(dir, value), testing::ExitedWithCode(101),
                "^Error: could not read back the document from a temporary file in [^:]+: stream "
                "did not contain valid UTF-8\n$");
    EXPECT_EQ(qm::test::read_file(dir / "printed"), "");
}
