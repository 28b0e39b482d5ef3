#pragma once
// What the on-screen controls say this frame, gathered from the virtual buttons and axes, for the
// game's touch-controls component to read.
#include <glm/glm.hpp>

namespace engine {

struct TouchControlsState {
  bool fire_held = false;       // "Fire" is held
  bool fire_tap = false;        // "Fire" went down this frame
  bool aim = false;             // "Aim" is held (a toggling control flips on `aim_pressed`)
  bool aim_pressed = false;     // "Aim" went down this frame
  bool reload_tap = false;      // "Reload" went down this frame
  bool grenade_action = false;  // "Grenade" went down this frame
  bool injection_tap = false;   // "Injection" went down this frame
  bool jump_pressed = false;    // "Jump" went down this frame
  bool run_held = false;
  bool crouch_held = false;
  bool pause_tap = false;       // "Pause" or the back key went down this frame
  /// ("Horizontal", "Vertical"), no longer than 1.
  glm::vec2 movement{0.0f};
  /// ("Mouse X", "Mouse Y") of this frame: the look drag.
  glm::vec2 look_delta{0.0f};
};

}  // namespace engine
