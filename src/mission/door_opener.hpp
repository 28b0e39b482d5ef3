#pragma once
// What an unlocked door shows; its press hook is there for the door's button and does nothing.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Entity;
}

namespace mission {

class DoorOpener : public engine::Component {
 public:
  engine::WeakRef<engine::Entity> doorAnimInterface;

  void OnDoorOPening() {}
};

}  // namespace mission
