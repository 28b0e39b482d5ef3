#pragma once
// Scenery switches: each element is a group of the scene the player may turn off to save drawing
// (the mission's lamps, say); OnElementsState flips one between shown and hidden.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <vector>

namespace engine {
class Entity;
}

namespace frontend {

class RenderingOpt : public engine::Component {
 public:
  std::vector<engine::WeakRef<engine::Entity>> envElements;

  /// Toggles envElements[elementNum] between active and inactive; another number, or an element
  /// that is gone, changes nothing.
  void OnElementsState(int elementNum);
  /// Whether element `elementNum` is shown (false for none).
  bool ElementShown(int elementNum) const;
};

}  // namespace frontend
