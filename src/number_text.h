#pragma once
// The text forms of numbers in the element file.

#include <cstddef>
#include <string>

namespace qm {

// Shortest round-trip digits laid out positionally: never an exponent, "-0" for negative zero,
// "NaN" and "inf"/"-inf" for the non-finite values.
std::string format_number(double value);

// Longest text format_number can produce (the smallest subnormal gives 326 characters).
inline constexpr size_t MAX_NUMBER_TEXT = 330;
// Writes format_number of the value into buf and returns its length.
size_t format_number_to(char* buf, double value);

} // namespace qm
