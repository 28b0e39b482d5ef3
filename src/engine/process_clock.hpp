#pragma once
// The process's own clocks, for pacing a host at wall-clock speed and measuring what it costs: the
// CPU time this process has used and a steady wall clock. The simulation never reads these; it
// runs on the frame clock.
namespace engine::process_clock {

/// CPU seconds used by the whole process (all threads) since it started.
double cpu_seconds();
/// Seconds of a steady wall clock (an arbitrary start, never going back).
double wall_seconds();
/// Sleeps until the wall clock reads `seconds` (returns at once when that has passed).
void sleep_until(double seconds);

}  // namespace engine::process_clock
