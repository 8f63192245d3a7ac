#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "run_options.h"
#include "xml_tree.h"

namespace qm {

// The input path with its last four bytes removed; none for a path shorter than four bytes
// or whose last four bytes start inside a multi-byte character.
std::optional<std::string_view> base_name(std::string_view input_path);
// base_name, or a fatal stop that says what is wrong with the path.
std::string_view checked_base_name(std::string_view input_path);
// base_name followed by ".elmt" (the path must have a base name).
std::string output_path(std::string_view input_path);

// Where the document goes. In file mode the document is written to a staging file beside the
// output and put in place by one rename once complete, so a failed run leaves an existing
// element file as it was.
struct OutputSink {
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

OutputSink open_output(const RunOptions& options);
// The buffered stream the document is written into, over the sink's file.
OutputStream document_stream(const OutputSink& sink);
// Takes the outcome of writing the document into that stream: a failed write is a fatal stop;
// otherwise the file is put in place, or, in standard-output mode, printed.
void finish_output(OutputSink& sink, WriteFailure written, const RunOptions& options);
void close_output(OutputSink& sink);

// The same steps one by one, for a run that prints its report before the element is in place
// and writes a second file (the picture) by the same rules.
//
// Checks the place of a file to be written at `shown_path` as open_output checks the
// element's, links followed, without opening a file yet; a place that cannot take the file
// is a fatal stop naming it.
OutputSink locate_file(const std::string& shown_path);
// Opens the staging file of a located output.
void open_staging(OutputSink& sink);
// A failed write of the document is a fatal stop.
void check_written(const OutputSink& sink, WriteFailure written);
// Puts the finished staging file in place by one rename.
void commit_output(OutputSink& sink);
// True when two located outputs name the same file.
bool same_place(const OutputSink& a, const OutputSink& b);

} // namespace qm
