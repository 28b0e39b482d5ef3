#pragma once
// Keeps its object, and everything under it, only on a touch screen: with a keyboard, a mouse or a
// pad the keys do the work of the on-screen controls, which would only sit over the view.
#include "engine/component.hpp"

namespace mission {

class TouchScreenOnly : public engine::Component {
 public:
  /// Hides the object when the player has no touch screen (engine::Input::touch_screen()).
  void on_start() override;
};

}  // namespace mission
