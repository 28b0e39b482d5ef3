/*
 * Writes a whole number in decimal with commas between groups of three digits.
 */
#include "core/number_format.hpp"

namespace core {

std::string format_grouped(long long value) {
  const bool negative = value < 0;
  // Unsigned, so the most negative value has a magnitude too.
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                          : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in where the digits left are a multiple of three: 12345 gets one at i = 2.
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[static_cast<std::size_t>(i)]);
  }
  return negative ? "-" + out : out;
}

}  // namespace core
