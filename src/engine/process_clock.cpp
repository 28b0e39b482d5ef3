/*
 * Reads the process's CPU time and a steady clock in seconds, and sleeps against the latter.
 */
#include "engine/process_clock.hpp"

#include <chrono>
#include <ctime>
#include <thread>

namespace engine::process_clock {

double cpu_seconds() {
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0.0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wall_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The deadline must be on wall_seconds()'s scale: at 10.0, a deadline of 10.25 sleeps at least
// 0.25 seconds.
void sleep_until(double seconds) {
  const double wait = seconds - wall_seconds();
  if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace engine::process_clock
