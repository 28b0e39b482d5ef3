#pragma once
// Ends an online match on this client when its connection to the room's server is gone: the
// room went with it, so the player goes back to the main menu, which says they were removed.
#include "engine/component.hpp"
#include "kit/kv_event_hub.hpp"

namespace arena {

class OnlineMatchExit : public engine::Component {
 public:
  /// The scene to go back to.
  std::string MenuScene = "MainMenu";

  void on_create() override;
  void on_destroyed() override;

 private:
  kit::EventToken token_ = 0;
  bool leaving_ = false;
};

}  // namespace arena
