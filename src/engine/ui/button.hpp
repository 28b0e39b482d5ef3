#pragma once
// A pressable button: a press that goes down and comes up on it runs `on_click`.
#include "engine/ui/interactive.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class Button final : public Interactive, public PointerClickListener {
 public:
  Kind interactive_kind() const override { return Kind::Button; }

  /// The handlers bound to the button, run in order on each click.
  UiEvent<> on_click;

  void on_pointer_click(const PointerEvent& event) override;
  /// Clicks from code (a key, a script): runs `on_click` when the button is interactable.
  /// Answers whether it ran.
  bool press();
};

}  // namespace engine
