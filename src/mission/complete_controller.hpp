#pragma once
// Places the results popup: at start it copies the popup template under its own object, 60 units
// above its centre, named after the template.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/prefab.hpp"

namespace engine {
class GameObject;
}

namespace mission {

class CompleteController : public engine::Component {
 public:
  engine::Prefab completePopup;
  /// The copy made at start.
  engine::WeakRef<engine::GameObject> popupInstance;

  void start() override;
};

}  // namespace mission
