/*
 * Formats 16 bytes as dashed lowercase hex with the version and variant bits forced, and feeds
 * that step fresh random bytes to make an identifier.
 */
#include "uuid.h"

#include "fatal_stop.h"
#include "os_support.h"

namespace qm {

std::string uuid_text(std::array<std::uint8_t, 16> b) {
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(HEX[b[i] >> 4]);
        text.push_back(HEX[b[i] & 0x0F]);
    }
    return text;
}

std::string new_uuid() {
    std::array<std::uint8_t, 16> bytes{};
    if (int err = random_bytes(bytes.data(), bytes.size()); err != 0)
        fatal_stop("could not retrieve random bytes for uuid: " + os_error_detail(err));
    return uuid_text(bytes);
}

} // namespace qm
