#pragma once
// Base of the widgets the player presses (buttons, toggles, sliders, text field): whether it can
// be used, and the look of its state (normal, highlighted, pressed, disabled) for the renderer.
//
// A non-interactable widget still catches presses that land on its graphic (they go no further),
// but does nothing with them.
#include "engine/object.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/widget.hpp"

#include <glm/glm.hpp>

namespace engine {

class Visual;

enum class InteractionState { Normal, Highlighted, Pressed, Disabled };
enum class TintMode { None, ColorTint };

/// Tints multiplied into the target graphic's colour, one per state.
struct StateColours {
  glm::vec4 normal{1.0f};
  glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
  glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
  float multiplier = 1.0f;
};

class Interactive : public Widget,
                   public PointerDownListener,
                   public PointerUpListener,
                   public PointerEnterListener,
                   public PointerExitListener {
 public:
  enum class Kind { Button, Toggle, Slider, TextField, Other };

  Role ui_role() const final { return Role::Interactive; }
  virtual Kind interactive_kind() const { return Kind::Other; }

  /// False: greyed out and deaf to presses.
  bool interactable = true;
  TintMode transition = TintMode::ColorTint;
  StateColours colors;
  /// The visual tinted by the state; null means the Visual on this object.
  WeakRef<Visual> tinted_visual;

  /// Own flag, enabled, active, and no interface group above it says otherwise.
  bool is_interactable() const;
  InteractionState state() const;
  /// The state when the interface group above allow (or do not allow) interaction.
  InteractionState state_with_groups(bool groups_interactable) const;
  /// The colour the state multiplies into the target graphic (white without a transition).
  glm::vec4 state_tint() const { return tint_for(state()); }
  glm::vec4 tint_for(InteractionState state) const;
  Visual* graphic() const;
  bool is_pressed() const { return pointer_down_; }
  bool is_pointer_inside() const { return pointer_inside_; }

  void on_pointer_down(const PointerEvent& event) override;
  void on_pointer_up(const PointerEvent& event) override;
  void on_pointer_enter(const PointerEvent& event) override;
  void on_pointer_exit(const PointerEvent& event) override;
  void on_disabled() override;

 protected:
  bool pointer_down_ = false;
  bool pointer_inside_ = false;
};

}  // namespace engine
