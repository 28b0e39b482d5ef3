#pragma once
// Base of the widgets the player presses (buttons, toggles, sliders, input fields): whether it can
// be used, and the look of its state (normal, highlighted, pressed, disabled) for the renderer.
//
// A non-interactable widget still catches presses that land on its graphic (they go no further),
// but does nothing with them.
#include "engine/object.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/ui_behaviour.hpp"

#include <glm/glm.hpp>

namespace engine {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
enum class SelectableTransition { None, ColorTint };

/// Tints multiplied into the target graphic's colour, one per state.
struct ColorBlock {
  glm::vec4 normal{1.0f};
  glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
  glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
  float multiplier = 1.0f;
};

class Selectable : public UiBehaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
 public:
  enum class Kind { Button, Toggle, Slider, InputField, Other };

  Role ui_role() const final { return Role::Selectable; }
  virtual Kind selectable_kind() const { return Kind::Other; }

  /// False: greyed out and deaf to presses.
  bool interactable = true;
  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;
  /// The graphic tinted by the state; null means the Graphic on this object.
  WeakRef<Graphic> target_graphic;

  /// Own flag, enabled, active, and no canvas group above it says otherwise.
  bool is_interactable() const;
  SelectionState state() const;
  /// The state when the canvas groups above allow (or do not allow) interaction.
  SelectionState state_with_groups(bool groups_interactable) const;
  /// The colour the state multiplies into the target graphic (white without a transition).
  glm::vec4 state_tint() const { return tint_for(state()); }
  glm::vec4 tint_for(SelectionState state) const;
  Graphic* graphic() const;
  bool is_pressed() const { return pointer_down_; }
  bool is_pointer_inside() const { return pointer_inside_; }

  void on_pointer_down(const PointerEventData& event) override;
  void on_pointer_up(const PointerEventData& event) override;
  void on_pointer_enter(const PointerEventData& event) override;
  void on_pointer_exit(const PointerEventData& event) override;
  void on_disable() override;

 protected:
  bool pointer_down_ = false;
  bool pointer_inside_ = false;
};

}  // namespace engine
