#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "output_stream.h"
#include "xml_tree.h"

namespace qm {

// The input path with its last four bytes removed; none for a path shorter than four bytes
// or whose last four bytes start inside a multi-byte character.
std::optional<std::string_view> base_name(std::string_view input_path);
// base_name, or a fatal stop that says what is wrong with the path.
std::string_view checked_base_name(std::string_view input_path);
// base_name followed by ".elmt" (the path must have a base name).
std::string output_path(std::string_view input_path);
// True when `path`, links followed, leads to the regular file `drawing_path` leads to: the
// same path, another spelling of it, a symbolic or a hard link (the same device and inode).
bool is_the_drawing(const std::string& path, const std::string& drawing_path);

// Where the document goes. In file mode the document is written to a staging file beside the
// output and put in place by one rename once complete, so a failed run leaves an existing
// element file as it was.
struct OutputFile {
    int fd = -1;
    bool named_staging = false; // staging file has a name (no O_TMPFILE support)
    int directory_fd = -1;      // the folder of the file being replaced, links followed
    std::string name;           // that file's name in the folder
    std::string staging_name;   // the staging file's name in the folder, once it has one
    std::string target_path;    // the file being replaced, as a path
    std::string shown_path;     // the output path
    std::string document_place; // where the document is written, as messages name it
};

// A scratch file in the temporary directory (TMPDIR honoured) that no other process can open
// and that is gone once closed. Failure is a fatal stop.
int create_temporary_file();

// Opens where the document goes. In standard-output mode that is a temporary file it is
// printed from; otherwise the staging file of the element at `element_path`, or, without one,
// at the drawing's path with its last four bytes replaced by ".elmt". Nothing is printed: the
// caller says that the file was created.
OutputFile open_output(std::string_view drawing_path,
                       const std::optional<std::string>& element_path, bool standard_output);
// The buffered stream the document is written into, over the output's file.
OutputStream document_stream(const OutputFile& output);
// Hands the document, read back from the output's file, to `take` in chunks, once all of it
// was found to be UTF-8: a malformed byte anywhere is a fatal stop before anything is handed
// over. For standard-output mode, which prints what it is given.
void pass_document(const OutputFile& output, void (*take)(std::string_view chunk));
void close_output(OutputFile& output);

// The same steps one by one, for a run that prints its report before the element is in place
// and writes a second file (the picture) by the same rules.
//
// Checks the place of a file to be written at `shown_path` as open_output checks the
// element's, links followed, without opening a file yet; a place that cannot take the file
// is a fatal stop naming it.
OutputFile locate_file(const std::string& shown_path);
// Opens the staging file of a located output.
void open_staging(OutputFile& output);
// A failed write of the document is a fatal stop.
void check_written(const OutputFile& output, WriteFailure written);
// Writes the bytes to the output's file; a failure is a fatal stop naming it.
void write_bytes(OutputFile& output, std::string_view bytes);
// Puts the finished staging file in place by one rename.
void commit_output(OutputFile& output);
// True when two located outputs name the same file.
bool same_place(const OutputFile& a, const OutputFile& b);

} // namespace qm
