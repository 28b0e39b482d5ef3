#pragma once
// A terminal used by a tap on it, besides walking up to it: while the terminal stands in view
// within reach, this press target (an object of the mission's interface) covers it on the
// screen, so a finger on it, or the mouse's click at the crosshair over it, presses the terminal
// through the interface's own pointer routing. Out of view, out of reach or behind a wall, the
// target is hidden and takes no presses (the press goes to the look area or the gun as before).
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/pointer_events.hpp"

#include <glm/glm.hpp>

namespace engine {
class Image;
class Entity;
}  // namespace engine

namespace mission {

class DoorPress;

class TerminalTap : public engine::Component, public engine::PointerClickListener {
 public:
  /// The terminal pressed.
  engine::WeakRef<DoorPress> terminal;
  /// The press target's image (shown only while the terminal can be tapped) and its hint.
  engine::WeakRef<engine::Image> target;
  engine::WeakRef<engine::Entity> hint;
  /// The point of the terminal the target covers, from the terminal's object.
  glm::vec3 offset{0.0f, 1.0f, 0.0f};
  /// Metres from the camera within which the terminal can be tapped.
  float reach = 7.0f;

  /// Whether the target is up (the terminal can be tapped now).
  bool shown() const { return shown_; }

  void after_frame() override;
  void on_disabled() override;
  void on_pointer_click(const engine::PointerEvent& event) override;

 private:
  /// The terminal's screen point when it can be tapped from where the camera is.
  bool tappable(glm::vec2& at) const;
  void show(bool on);
  bool shown_ = false;
};

}  // namespace mission
