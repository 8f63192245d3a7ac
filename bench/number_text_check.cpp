// Compares the number text with its earlier form on many random doubles:
//   number_text_check [count] [seed]
// Prints the count compared and exits 1 at the first difference.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../tests/support/number_text_reference.h"
#include "xml_tree.h"

int main(int argc, char** argv) {
    std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 50000000;
    std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    char got[qm::MAX_NUMBER_TEXT];
    char want[qm::MAX_NUMBER_TEXT];
    for (std::uint64_t i = 0; i < count; ++i) {
        double v = qm_test::sample_double(seed);
        size_t n = qm::format_number_to(got, v);
        size_t m = qm_test::reference_format_number_to(want, v);
        if (n != m || std::memcmp(got, want, n) != 0) {
            std::printf("differs at %llu: %.*s against %.*s\n", static_cast<unsigned long long>(i),
                        static_cast<int>(n), got, static_cast<int>(m), want);
            return 1;
        }
    }
    std::printf("%llu doubles, same text\n", static_cast<unsigned long long>(count));
    return 0;
}
