/*
 * Gives tests scratch folders, whole-file reading and writing, documents captured in memory, and
 * the expected texts to compare with. A document is written through the real output stream into an
 * anonymous memory file and read back from there. Its identifier differs between documents, so it
 * is checked and masked before the comparison with the fixed header text. Small DXF inputs are
 * assembled from lists of code and value pairs.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace qm::test {

ScratchDir::ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qmtest-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and tmpl
    // holds the real folder name afterwards.
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = tmpl;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // A test may have taken away the owner's rights to the folder, and without them its entries
    // could not be removed. Both calls report through ec because a destructor must not throw.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
}

std::vector<std::string> ScratchDir::entries() const {
    return entries_of(path);
}

std::vector<std::string> entries_of(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Directory iteration has no specified order; sorting lets tests compare against a fixed list.
    // Only direct entries are listed, not those of subfolders.
    std::sort(names.begin(), names.end());
    return names;
}

std::string streamed(const std::function<void(OutputStream&)>& write, size_t capacity) {
    int fd = ::memfd_create("doc", 0);
    if (fd < 0) throw std::runtime_error("memfd_create failed");
    OutputStream out = make_output_stream(fd, capacity);
    write(out);
    // The size is taken as soon as the callback returns, so the callback must have pushed
    // everything out of the stream's buffer by then.
    off_t size = ::lseek(fd, 0, SEEK_END);
    std::string text(static_cast<size_t>(size), '\0');
    // pread takes its own offset, so the position left at the end by lseek does not matter.
    ssize_t got = ::pread(fd, text.data(), text.size(), 0);
    ::close(fd);
    if (got != size) throw std::runtime_error("cannot read the written document back");
    return text;
}

// Begins and ends a document with no content in between, its description element being empty. The
// outcome of end_document goes back to the caller.
WriteFailure write_empty_document(const XmlNode& root, OutputStream& out) {
    const XmlNode container = XmlNode::create("description");
    DocumentStream document = begin_document(root, container, out);
    return end_document(document);
}

std::string written(const XmlNode& root, size_t capacity) {
    // A failed write is recorded by EXPECT_EQ without ending the test, and the text written so far
    // is still returned.
    return streamed(
        [&](OutputStream& out) { EXPECT_EQ(write_empty_document(root, out), std::nullopt); },
        capacity);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string mask_uuid(const std::string& document) {
    // Beyond the layout, the pattern demands version digit 4 and a variant digit of 8, 9, a or b,
    // in lower case.
    static const std::regex UUID(
        R"(<uuid uuid="\{([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})\}" />)");
    std::smatch m;
    // The empty result makes a missing or malformed identifier show up as a mismatch with the
    // expected document.
    if (!std::regex_search(document, m, UUID)) return "";
    std::string masked = document;
    // Only the first capture is replaced: 32 digits and 4 hyphens make 36 characters, the length
    // of the placeholder too.
    masked.replace(static_cast<size_t>(m.position(1)), 36, "xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx");
    return masked;
}

std::string text_dxf(const Pairs& pairs) {
    std::string s;
    for (const auto& [code, value] : pairs) {
        // Code and value each take a line of their own: {0, "EOF"} becomes "0\nEOF\n".
        s += std::to_string(code);
        s += '\n';
        s += value;
        s += '\n';
    }
    return s;
}

std::string entities_dxf(const Pairs& pairs) {
    Pairs all = {{0, "SECTION"}, {2, "ENTITIES"}};
    all.insert(all.end(), pairs.begin(), pairs.end());
    all.push_back({0, "ENDSEC"});
    all.push_back({0, "EOF"});
    return text_dxf(all);
}

// Holds the document up to where its description starts, with the placeholder that mask_uuid puts
// in. The name is inserted as it stands, so it must be given already escaped for XML.
std::string header_document(const std::string& name_text) {
    return "<?xml version = \"1.0\" encoding = \"UTF-8\"?>\n"
           "<definition height=\"10\" width=\"10\" hotspot_x=\"0\" hotspot_y=\"0\" "
           "version=\"0.80\" link_type=\"simple\" type=\"element\">\n"
           "\t<uuid uuid=\"{xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx}\" />\n"
           "\t<names>\n"
           "\t\t<name lang=\"en\">" +
           name_text +
           "</name>\n"
           "\t</names>\n"
           "\t<informations>Created using quillmark!</informations>\n";
}

std::string empty_document(const std::string& name_text) {
    return header_document(name_text) + "\t<description />\n</definition>\n";
}

std::string empty_warning(const std::string& drawing) {
    return "Warning: " + drawing +
           ": the element is empty: nothing in the drawing could be "
           "converted\n";
}

std::string fixture_path(const std::string& name) {
    return std::string(QUILLMARK_FIXTURES) + "/" + name;
}

} // namespace qm::test
