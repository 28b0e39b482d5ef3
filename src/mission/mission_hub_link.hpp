#pragma once
// The mission's end of the kit's event hub: the kills, the player's hits and the question "who is
// the player" that the soldiers and the player's damage send there, since they sit below the
// mission and may not reach it directly.
#include "kit/kv_event_hub.hpp"

namespace engine {
class Engine;
}

namespace mission {

class GameplayController;

class MissionHubLink {
 public:
  /// Subscribes `controller` to the hub of its engine (once; a second call is ignored).
  void connect(GameplayController& controller);
  /// Unsubscribes; harmless when not connected.
  void disconnect(engine::Engine& engine);

 private:
  bool connected_ = false;
  kit::EventToken killed_ = 0;
  kit::EventToken hit_ = 0;
  kit::EventToken player_ = 0;
};

}  // namespace mission
