#include "dxf/encoding.h"

#include "file_writer.h"

namespace qm::dxf {

std::string_view decode_string(std::string_view raw, const TextDecoding& decoding, Arena& arena) {
    (void)decoding;
    if (is_valid_utf8(raw)) return arena.store(raw);
    // Single-byte text: read each byte above 0x7F as Latin-1.
    std::string out;
    out.reserve(raw.size() * 2);
    for (unsigned char c : raw) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return arena.store(out);
}

} // namespace qm::dxf
