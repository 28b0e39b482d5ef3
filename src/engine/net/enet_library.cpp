/*
 * Starts ENet once through a static initializer, keeps a failure for good rather than retrying,
 * and registers the shutdown for process exit.
 */
#include "engine/net/enet_library.hpp"

#include "engine/log.hpp"

#include <enet/enet.h>

#include <cstdlib>

namespace engine::net {

bool enet_library_ready() {
  static const bool ready = [] {
    if (enet_initialize() != 0) {
      log::error("network: ENet could not start");
      return false;
    }
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ready;
}

}  // namespace engine::net
