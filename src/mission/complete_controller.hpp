#pragma once
// Places the results popup: at start it copies the popup template under its own object, 60 units
// above its centre, named after the template.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/template.hpp"

namespace engine {
class Entity;
}

namespace mission {

class CompleteController : public engine::Component {
 public:
  engine::Template completePopup;
  /// The copy made at start.
  engine::WeakRef<engine::Entity> popupInstance;

  void on_start() override;
};

}  // namespace mission
