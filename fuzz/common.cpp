/*
 * Switches the game's log off once per process and ends a failed run with a message on stderr.
 */
#include "targets.hpp"

#include "engine/log.hpp"

#include <cstdio>
#include <cstdlib>

namespace graylock_fuzz {

void quiet() {
  static const bool done = [] {
    engine::log::logger().set_level(spdlog::level::off);
    return true;
  }();
  (void)done;
}

void broken(const char* what) {
  std::fprintf(stderr, "graylock fuzz: broken: %s\n", what);
  std::abort();
}

}  // namespace graylock_fuzz
