#pragma once
// Numbers as the menus show them.
#include <string>

namespace core {

/// Grouped thousands, no decimals ("1,000", "-12,345"): the "{0:n0}" format of the counters.
std::string format_grouped(long long value);

}  // namespace core
