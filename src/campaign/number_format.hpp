#pragma once
// Numbers as the menus show them (shared with every screen that shows a saved count).
#include "core/number_format.hpp"

namespace campaign {

using core::format_grouped;

}  // namespace campaign
