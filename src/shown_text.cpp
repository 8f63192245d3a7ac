/*
 * Copies text for display, replacing control bytes, and on request the high bytes of invalid
 * UTF-8, with hex escapes.
 */
#include "shown_text.h"

#include "utf8.h"

namespace qm {

std::string shown_text(std::string_view text, NonUtf8Bytes non_utf8) {
    // One bad sequence anywhere makes every byte from 0x80 up an escape.
    bool escape_high = non_utf8 == NonUtf8Bytes::Escaped && !is_valid_utf8(text);
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && escape_high)) {
            static constexpr char HEX[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += HEX[byte >> 4];
            shown += HEX[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace qm
