/*
 * Pointer clicks and presses from code share one path, gated by is_interactable().
 */
#include "engine/ui/button.hpp"

namespace engine {

void Button::on_pointer_click(const PointerEvent&) { press(); }

bool Button::press() {
  if (!is_interactable()) return false;
  on_click.invoke();
  return true;
}

}  // namespace engine
