#pragma once
// Helpers shared by the tests: scratch folders, files, drawings and documents as text.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "output_stream.h"
#include "xml_tree.h"

namespace qm::test {

// A drawing's (code, value) groups in the order they are written.
using Pairs = std::vector<std::pair<int, std::string>>;

struct ScratchDir {
    std::filesystem::path path;
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path / name; }
    std::vector<std::string> entries() const; // as entries_of(path)
};

// Names of the entries in the folder, sorted (hidden ones included).
std::vector<std::string> entries_of(const std::filesystem::path& folder);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// The document with the identifier's 36 characters replaced by a fixed mask, after checking
// that they have the form of a version-4 UUID (returns "" when they do not).
std::string mask_uuid(const std::string& document);

// A text DXF from (code, value) pairs, one group per two lines, LF line ends.
std::string text_dxf(const Pairs& pairs);
// A complete drawing: the pairs wrapped in an ENTITIES section and followed by 0/EOF.
std::string entities_dxf(const Pairs& pairs);

std::string fixture_path(const std::string& name); // under tests/fixtures

// The fixed header of every element up to and including its informations line, with the
// identifier masked as mask_uuid leaves it.
std::string header_document(const std::string& name_text);
// The whole element of a drawing in which nothing was converted, masked the same way.
std::string empty_document(const std::string& name_text);
// What the program warns of when it writes such an element for the drawing shown as `drawing`.
std::string empty_warning(const std::string& drawing);

// Everything `write` hands to a stream of this capacity, read back from an in-memory file.
std::string streamed(const std::function<void(OutputStream&)>& write, size_t capacity = 1 << 16);
// Writes the document of a header tree as a run without primitives does: the root and the
// children it holds, then an empty container "description". The errno of a failed write.
WriteFailure write_empty_document(const XmlNode& root, OutputStream& out);
// That document through a stream of this capacity; a failed write fails the test.
std::string written(const XmlNode& root, size_t capacity = 1 << 16);

} // namespace qm::test
