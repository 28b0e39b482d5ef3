#pragma once
// The graphics quality a fresh install starts at, from what the machine holds: its memory, and
// what its graphics can draw in time where the client could find out (a software rasterizer on
// two threads holds far less than a graphics card). The saved "QualitySetting" counts the other
// way: 4 is low, 1 ultra, and the engine's level is 4 minus it.
#include <optional>

namespace core {

/// The engine's quality level (0 low to 3 ultra) that `memory_megabytes` of memory holds: below
/// 2000 MB (an unknown amount, 0, too) low, up to 4000 MB high, more ultra.
int quality_level_for_memory(int memory_megabytes);

/// The "QualitySetting" (4 low to 1 ultra) of a first run on a machine with `memory_megabytes`
/// whose graphics hold `graphics_level` (nothing when unknown): the lower of the two levels.
int first_run_quality_setting(int memory_megabytes, std::optional<int> graphics_level);

}  // namespace core
