/*
 * Caps the level from memory with the level from graphics, then flips the scale: 8000 MB with
 * graphics level 1 gives setting 3.
 */
#include "core/first_run_quality.hpp"

#include <algorithm>

namespace core {

int quality_level_for_memory(int memory_megabytes) {
  if (memory_megabytes < 2000) return 0;
  return memory_megabytes > 4000 ? 3 : 2;
}

int first_run_quality_setting(int memory_megabytes, std::optional<int> graphics_level) {
  int level = quality_level_for_memory(memory_megabytes);
  if (graphics_level) level = std::min(level, std::clamp(*graphics_level, 0, 3));
  return 4 - level;
}

}  // namespace core
