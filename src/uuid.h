#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qm {

// The 36-character text of a version-4 UUID made from these 16 bytes (version and variant
// bits are set here).
std::string uuid_text(std::array<std::uint8_t, 16> bytes);

// A fresh random identifier; a failing random source is a fatal stop.
std::string new_uuid();

} // namespace qm
