#pragma once
// The loadout strip of the HUD: the four slots' guns and which one is drawn.
#include "engine/component.hpp"

#include <array>
#include <string>

namespace engine {
class Engine;
}

namespace kit {

class kv_LoadoutDisplay : public engine::Component {
 public:
  struct Slot {
    int gunId = -1;  ///< -1: empty
    std::string name;
    std::string icon;
  };

  static kv_LoadoutDisplay* Find(engine::Engine& engine);

  std::array<Slot, 4> slots{};
  int current = 0;
  int changes = 0;

  void SetSlot(int slot, int gunId, std::string name, std::string icon);
  void SetCurrent(int slot);
};

}  // namespace kit
