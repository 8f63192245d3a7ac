#include "console.h"

#include <string>
#include <unistd.h>

#include "fatal_stop.h"
#include "os_support.h"
#include "output_stream.h"

namespace qm {

void print_stdout(std::string_view text) {
    if (int err = write_all(STDOUT_FILENO, text); err != 0)
        fatal_stop("could not write to standard output: " + os_error_detail(err));
}

void print_stderr(std::string_view text) {
    (void)write_all(STDERR_FILENO, text);
}

} // namespace qm
