#pragma once
// Holds a level's terminals and the doors they release, and the number of the mission being
// played, for whoever needs to know which mission the doors belong to.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <cstdint>
#include <vector>

namespace engine {
class Entity;
}

namespace mission {

class DoorLocking : public engine::Component {
 public:
  std::vector<engine::WeakRef<engine::Entity>> Terminals;
  std::vector<engine::WeakRef<engine::Entity>> U_RAW;
  /// One-based number of the mission being played (0 until the start).
  std::int32_t levelNumber = 0;

  void on_start() override;
};

}  // namespace mission
