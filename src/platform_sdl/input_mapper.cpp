/*
 * Translates SDL events into button presses, axis values and pointer events on the engine's input.
 * Keys, mouse buttons and the wheel reach actions through the bindings, while gamepad buttons and
 * triggers map to them directly; both end in action_down and action_up, which count holders so
 * that a button goes down with the first and up with the last. A press is claimed by a widget, the
 * touch layer or an action, and that claim, not the pointer's later position, decides where the
 * release goes. Switching mode, rebinding and losing focus all let go of held actions.
 */
#include "platform_sdl/input_mapper.hpp"

#include "engine/input/input.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/ui_system.hpp"
#include "platform_sdl/control_labels.hpp"

#include <algorithm>
#include <cmath>

namespace client {

namespace n = engine::input_names;

namespace {
// Touch pointers are numbered after the mouse's.
constexpr int kFirstFingerPointer = 1;
// The gamepad's cursor is the mouse pointer, so it hovers like one.
constexpr int kGamepadPointer = engine::kMousePointerId;
constexpr float kCursorSpeed = 900.0f;  // pixels per second at full stick, at 720 lines
// Mouse motion shorter than this (pixels in one event) is a desk being bumped, not the player
// taking the mouse up again.
constexpr int kDeliberateMotion = 3;

// The clamp matters at the negative end, where -32768 / 32767 falls just below -1. Values past the
// dead zone are not rescaled: 5898 gives 0, while 6000 jumps straight to about 0.183.
float stick(Sint16 value) {
  const float v = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
  return std::abs(v) < InputMapper::kStickDeadZone ? 0.0f : v;
}
}  // namespace

InputMapper::InputMapper(engine::Input& input, engine::UiSystem* ui, KeyBindings bindings)
    : input_(input), ui_(ui), bindings_(std::move(bindings)), touch_(input) {
  // Publishing here gives the engine a device and labels before the first event arrives.
  publish_controls();
}

// Sets the device directly instead of through use_device, which would return early on an unchanged
// device and can refuse one according to the mode.
void InputMapper::set_touch_mode(bool touch) {
  touch_mode_ = touch;
  device_ = touch ? engine::InputDevice::Touch : engine::InputDevice::KeyboardMouse;
  publish_controls();
}

void InputMapper::use_device(engine::InputDevice device) {
  // In touch mode the mouse is a finger and the on-screen controls are the ones to learn.
  if (touch_mode_ && device == engine::InputDevice::KeyboardMouse) return;
  if (!touch_mode_ && device == engine::InputDevice::Touch) return;
  // Called for nearly every event, so the labels are rebuilt only when the device really changes.
  if (device == device_) return;
  device_ = device;
  publish_controls();
}

void InputMapper::publish_controls() {
  input_.set_device(device_);
  input_.set_control_labels(control_labels(device_, bindings_));
}

std::string_view InputMapper::button_of(Action a) {
  switch (a) {
    case Action::Run: return n::kRun;
    case Action::Crouch: return n::kCrouch;
    case Action::Jump: return n::kJump;
    case Action::Fire: return n::kFire;
    case Action::Aim: return n::kAim;
    case Action::Reload: return n::kReloadKey;
    case Action::FireMode: return n::kFireModeKey;
    case Action::Slot1: return n::kSlot1;
    case Action::Slot2: return n::kSlot2;
    case Action::Slot3: return n::kSlot3;
    case Action::Slot4: return n::kSlot4;
    case Action::Grenade: return n::kGrenade;
    case Action::Injection: return n::kInjection;
    case Action::Pause: return n::kBack;
    default: return {};
  }
}

void InputMapper::set_bindings(KeyBindings bindings) {
  // Must come before the new bindings are stored: a later key release is looked up in the new
  // table, so an action held through the old one might never be let go.
  release_actions();
  bindings_ = std::move(bindings);
  publish_controls();
}

void InputMapper::set_window_size(glm::vec2 window_points, glm::vec2 drawable_pixels) {
  // The floor of 1 keeps to_pixels from dividing by zero when the window reports no size.
  window_points_ = glm::max(window_points, glm::vec2(1.0f));
  pixels_ = glm::max(drawable_pixels, glm::vec2(1.0f));
  touch_.set_screen_size(pixels_);
  cursor_ = glm::clamp(cursor_, glm::vec2(0.0f), pixels_);
}

void InputMapper::set_play_mode(bool play) {
  // An unchanged mode returns at once, so repeating the call does not drop the keys the player is
  // holding.
  if (play == play_) return;
  play_ = play;
  // Whatever was held belongs to the mode being left.
  release_actions();
  touch_.reset();
  widget_buttons_ = 0;
  // A mouse press the interface holds stays its own: the release still goes to the pointer, so
  // no press is left hanging in the interface.
}

// Sends the button releases through action_up, then clears the keyboard's share of movement. The
// pad's share stays, so a stick still pushed over goes on moving the player.
void InputMapper::release_actions() {
  for (int i = 0; i < kActionCount; ++i) {
    if (held_[static_cast<std::size_t>(i)] <= 0) continue;
    // Two triggers may hold one action; setting the count to 1 makes the single action_up below
    // reach zero and really release it.
    held_[static_cast<std::size_t>(i)] = 1;
    action_up(static_cast<Action>(i));
  }
  held_.fill(0);
  key_move_ = glm::vec2(0.0f);
  update_move_axes();
}

// Resets the state here without sending separate releases, as release_all covers the engine's
// side. With last_move_ at zero, the next push of a key or stick differs from it and is written to
// the axes again.
void InputMapper::focus_lost() {
  held_.fill(0);
  key_move_ = pad_move_ = last_move_ = glm::vec2(0.0f);
  pad_look_ = glm::vec2(0.0f);
  left_trigger_ = right_trigger_ = 0.0f;
  mouse_down_ = mouse_finger_ = cursor_down_ = false;
  widget_buttons_ = 0;
  fingers_.clear();
  layer_fingers_.clear();
  touch_.reset();
  input_.release_all();
}

// Scales window points to drawable pixels and flips y, since SDL counts it from the top. With a
// 1280x720 window drawn at 2560x1440, (100, 50) becomes (200, 1340).
glm::vec2 InputMapper::to_pixels(float x, float y) const {
  const glm::vec2 scale = pixels_ / window_points_;
  return {x * scale.x, pixels_.y - y * scale.y};
}

// SDL gives finger positions as fractions of the window, so (0.25, 0.25) at 1280x720 becomes (320,
// 540).
glm::vec2 InputMapper::finger_to_pixels(float x, float y) const { return {x * pixels_.x, pixels_.y - y * pixels_.y}; }

// A new finger gets the lowest free id from 1 up: with 1 and 3 taken it gets 2. Without `create`,
// an unknown finger answers -1, which callers take as not theirs.
int InputMapper::pointer_for_finger(long long finger, bool create) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  if (!create) return -1;
  int id = kFirstFingerPointer;
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& [f, p] : fingers_) taken = taken || p == id;
    if (!taken) break;
  }
  fingers_[finger] = id;
  return id;
}

// --- Actions ---

void InputMapper::action_down(Action a) {
  int& held = held_[static_cast<std::size_t>(a)];
  // Only the first holder acts; a second key bound to the same action just raises the count.
  if (++held > 1) return;
  switch (a) {
    case Action::MoveForward: key_move_.y += 1.0f; update_move_axes(); return;
    case Action::MoveBack: key_move_.y -= 1.0f; update_move_axes(); return;
    case Action::MoveLeft: key_move_.x -= 1.0f; update_move_axes(); return;
    case Action::MoveRight: key_move_.x += 1.0f; update_move_axes(); return;
    // The wheel actions add one step to the axis and hold nothing, but they still raise the count.
    // Each needs its action_up straight after, or the next step would be taken for a second holder
    // and lost.
    case Action::NextWeapon: input_.add_axis_delta(n::kMouseScrollWheel, kWheelStep); return;
    case Action::PreviousWeapon: input_.add_axis_delta(n::kMouseScrollWheel, -kWheelStep); return;
    default: break;
  }
  if (const std::string_view b = button_of(a); !b.empty()) input_.press_button(b);
}

void InputMapper::action_up(Action a) {
  int& held = held_[static_cast<std::size_t>(a)];
  // A release with no counted press is ignored. This lets callers pass on every release, including
  // those of keys pressed outside play or already let go by a mode change.
  if (held <= 0) return;
  if (--held > 0) return;
  switch (a) {
    case Action::MoveForward: key_move_.y -= 1.0f; update_move_axes(); return;
    case Action::MoveBack: key_move_.y += 1.0f; update_move_axes(); return;
    case Action::MoveLeft: key_move_.x += 1.0f; update_move_axes(); return;
    case Action::MoveRight: key_move_.x -= 1.0f; update_move_axes(); return;
    case Action::NextWeapon:
    case Action::PreviousWeapon: return;
    default: break;
  }
  if (const std::string_view b = button_of(a); !b.empty()) input_.release_button(b);
}

// Adds keyboard and pad movement and clamps each component, so a key and a stick pushed the same
// way still give 1. Only components that changed are written. In touch mode the return to zero is
// written once, after which the axes are left alone.
void InputMapper::update_move_axes() {
  glm::vec2 m = glm::clamp(key_move_ + pad_move_, glm::vec2(-1.0f), glm::vec2(1.0f));
  if (touch_mode_ && m == glm::vec2(0.0f) && last_move_ == glm::vec2(0.0f)) return;  // the stick owns the axes
  if (m.x != last_move_.x) input_.set_axis(n::kHorizontal, m.x);
  if (m.y != last_move_.y) input_.set_axis(n::kVertical, m.y);
  last_move_ = m;
}

void InputMapper::play_mouse_button(Uint8 button, bool down, glm::vec2 pointer) {
  const glm::vec2 at = pointer_captured_ ? pixels_ * 0.5f : pointer;
  // Shifting by 32 or more is undefined, so such a button gets no bit and always goes to the
  // bindings.
  const unsigned bit = button < 32 ? 1u << button : 0u;
  if (down) {
    if (ui_ && bit && ui_->is_over_ui(at)) {
      widget_buttons_ |= bit;
      // Only the left button presses; the others are simply kept from the game.
      if (button == SDL_BUTTON_LEFT && !mouse_down_) {
        input_.pointer_down(engine::kMousePointerId, at);
        mouse_down_ = true;
      }
      return;
    }
    trigger_down(Trigger::of_mouse(button));
    return;
  }
  // Read the bit before clearing it: a right click that began on a widget must not reach
  // trigger_up, even if the pointer has left the widget.
  const bool widgets = (widget_buttons_ & bit) != 0;
  widget_buttons_ &= ~bit;
  // The left button's press may also be the interface's from before play began (held through a
  // resume): its release is the pointer's.
  if (button == SDL_BUTTON_LEFT && mouse_down_) {
    input_.pointer_up(engine::kMousePointerId, at);
    mouse_down_ = false;
    return;
  }
  if (!widgets) trigger_up(Trigger::of_mouse(button));
}

void InputMapper::trigger_down(const Trigger& t) {
  for (Action a : bindings_.actions_for(t)) {
    // Outside play only the pause/back action reaches the game (Escape closes panels).
    if (!play_ && a != Action::Pause) continue;
    action_down(a);
    // The wheel has no release.
    if (t.kind == Trigger::Kind::WheelUp || t.kind == Trigger::Kind::WheelDown) action_up(a);
  }
}

// Not filtered by mode as trigger_down is, because action_up already drops releases that have no
// press.
void InputMapper::trigger_up(const Trigger& t) {
  for (Action a : bindings_.actions_for(t)) action_up(a);
}

// --- Events ---

bool InputMapper::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      // Key repeats would raise the hold count again, and the one release that follows could not
      // bring it back to zero.
      if (e.key.repeat) return true;
      use_device(engine::InputDevice::KeyboardMouse);
      // Typing into a field takes the keyboard.
      if (ui_ && ui_->focused_text_field()) {
        if (e.key.keysym.sym == SDLK_BACKSPACE) ui_->backspace();
        else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) ui_->submit();
        // Escape alone passes on from a text field to the bindings; other keys stop here, so
        // typing does not trigger actions.
        if (e.key.keysym.sym != SDLK_ESCAPE) return true;
      }
      // Tab holds the arena's scoreboard up; it is not one of the rebindable actions.
      if (e.key.keysym.sym == SDLK_TAB && play_) input_.press_button(n::kScoreboard);
      trigger_down(Trigger::of_key(e.key.keysym.sym));
      return true;
    }
    case SDL_KEYUP:
      // Released whatever the mode, since play may have ended while Tab was down.
      if (e.key.keysym.sym == SDLK_TAB) input_.release_button(n::kScoreboard);
      trigger_up(Trigger::of_key(e.key.keysym.sym));
      return true;
    case SDL_TEXTINPUT:
      if (ui_ && ui_->focused_text_field()) ui_->type_text(e.text.text);
      return true;
    case SDL_MOUSEMOTION: {
      // SDL also reports touches as mouse events under this id. The finger events handle them, so
      // taking both would count each touch twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      if (std::abs(e.motion.xrel) + std::abs(e.motion.yrel) >= kDeliberateMotion)
        use_device(engine::InputDevice::KeyboardMouse);
      if (play_ && !touch_mode_) {
        const float sign = bindings_.invert_look ? -1.0f : 1.0f;
        if (e.motion.xrel) input_.add_axis_delta(n::kMouseX, static_cast<float>(e.motion.xrel) * kMouseScale);
        // SDL's yrel grows downward, hence the minus: moving up 10 pixels gives -1 * -10 * 0.1 =
        // +1, or -1 with invert_look.
        if (e.motion.yrel) input_.add_axis_delta(n::kMouseY, -sign * static_cast<float>(e.motion.yrel) * kMouseScale);
        return true;
      }
      const glm::vec2 p = to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      cursor_visible_ = false;
      if (touch_mode_ && mouse_finger_) {
        touch_.finger_move(-1, p);
        return true;
      }
      if (mouse_down_) input_.pointer_move(engine::kMousePointerId, p);
      else if (ui_) ui_->pointer_move(p, engine::kMousePointerId);  // hover needs no press
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down) use_device(engine::InputDevice::KeyboardMouse);
      const glm::vec2 p = to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (play_ && !touch_mode_) {
        play_mouse_button(e.button.button, down, p);
        return true;
      }
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      if (touch_mode_) {
        // The mouse stands in for one finger.
        if (down) {
          const bool over_ui = ui_ && ui_->is_over_ui(p);
          // The id -1 stands for the mouse acting as a finger. If the touch layer declines the
          // press, it becomes an ordinary pointer press below.
          if (play_ && !over_ui && touch_.finger_down(-1, p)) {
            mouse_finger_ = true;
            layer_fingers_[-1] = true;
            return true;
          }
          input_.pointer_down(engine::kMousePointerId, p);
          mouse_down_ = true;
        } else {
          // The entry made at the press decides who gets the release, so a drag from the look area
          // that ends over a widget does not press it.
          if (layer_fingers_.erase(-1)) {
            touch_.finger_up(-1, p);
            mouse_finger_ = false;
            return true;
          }
          if (mouse_down_) input_.pointer_up(engine::kMousePointerId, p);
          mouse_down_ = false;
        }
        return true;
      }
      if (down) {
        input_.pointer_down(engine::kMousePointerId, p);
        mouse_down_ = true;
      } else if (mouse_down_) {
        input_.pointer_up(engine::kMousePointerId, p);
        mouse_down_ = false;
      }
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return true;
      use_device(engine::InputDevice::KeyboardMouse);
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (play_) {
        const Trigger t{notches > 0 ? Trigger::Kind::WheelUp : Trigger::Kind::WheelDown, SDLK_UNKNOWN, 0};
        // Each notch runs the bound action separately, so a fast spin reported as 3 notches steps
        // three times.
        for (int i = 0; i < std::abs(notches); ++i) trigger_down(t);
      } else if (ui_) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        ui_->scroll(to_pixels(static_cast<float>(x), static_cast<float>(y)), glm::vec2(0.0f, static_cast<float>(notches)));
      }
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const long long finger = static_cast<long long>(e.tfinger.fingerId);
      const glm::vec2 p = finger_to_pixels(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        use_device(engine::InputDevice::Touch);
        const bool over_ui = ui_ && ui_->is_over_ui(p);
        // Widgets come first, then the touch layer; a finger neither of them claims is still sent
        // as a pointer.
        if (play_ && !over_ui && touch_.finger_down(finger, p)) {
          layer_fingers_[finger] = true;
          return true;
        }
        input_.pointer_down(pointer_for_finger(finger, true), p);
      } else if (e.type == SDL_FINGERMOTION) {
        if (layer_fingers_.count(finger)) touch_.finger_move(finger, p);
        else if (const int id = pointer_for_finger(finger, false); id >= 0) input_.pointer_move(id, p);
      } else {
        if (layer_fingers_.erase(finger)) {
          touch_.finger_up(finger, p);
        } else if (const int id = pointer_for_finger(finger, false); id >= 0) {
          input_.pointer_up(id, p);
          // Forgetting the finger frees its pointer id for the next touch.
          fingers_.erase(finger);
        }
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.type == SDL_CONTROLLERBUTTONDOWN) use_device(engine::InputDevice::Gamepad);
      controller_button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // A stick at rest drifts; only a push past the dead zone (or a trigger pull) is the player.
      if (std::abs(static_cast<float>(e.caxis.value) / 32767.0f) >= kStickDeadZone) use_device(engine::InputDevice::Gamepad);
      controller_axis(e.caxis.axis, e.caxis.value);
      return true;
    default:
      return false;
  }
}

// --- Gamepad ---

void InputMapper::controller_button(Uint8 button, bool down) {
  if (!play_) {
    // In the menus the pad works the cursor: A presses, B goes back.
    if (button == SDL_CONTROLLER_BUTTON_A) {
      // The cursor_down_ guards keep presses and releases paired, so an A release whose press came
      // during play sends no pointer_up.
      if (down && !cursor_down_) {
        input_.pointer_down(kGamepadPointer, cursor_);
        cursor_down_ = true;
      } else if (!down && cursor_down_) {
        input_.pointer_up(kGamepadPointer, cursor_);
        cursor_down_ = false;
      }
      cursor_visible_ = true;
    } else if (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_START) {
      if (down) input_.press_button(n::kBack);
      else input_.release_button(n::kBack);
    }
    return;
  }
  auto act = [&](Action a) { down ? action_down(a) : action_up(a); };
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: act(Action::Jump); break;
    case SDL_CONTROLLER_BUTTON_B: act(Action::Crouch); break;
    case SDL_CONTROLLER_BUTTON_X: act(Action::Reload); break;
    case SDL_CONTROLLER_BUTTON_Y:
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      // Pressed and let go at once, because the weapon switch is a wheel step and not a held
      // button.
      if (down) {
        action_down(Action::NextWeapon);
        action_up(Action::NextWeapon);
      }
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      if (down) {
        action_down(Action::PreviousWeapon);
        action_up(Action::PreviousWeapon);
      }
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: act(Action::Grenade); break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: act(Action::Injection); break;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: act(Action::Run); break;
    case SDL_CONTROLLER_BUTTON_BACK: act(Action::FireMode); break;
    case SDL_CONTROLLER_BUTTON_START: act(Action::Pause); break;
    default: break;
  }
}

void InputMapper::controller_axis(Uint8 axis, Sint16 value) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      pad_move_.x = stick(value);
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      pad_move_.y = -stick(value);  // the pad's y grows downward
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      pad_look_.x = stick(value);
      if (play_) input_.set_axis(n::kJoystickLookX, pad_look_.x);
      return;
    case SDL_CONTROLLER_AXIS_RIGHTY: {
      const float sign = bindings_.invert_look ? -1.0f : 1.0f;
      pad_look_.y = -sign * stick(value);
      if (play_) input_.set_axis(n::kJoystickLookY, pad_look_.y);
      return;
    }
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
      const float v = std::clamp(static_cast<float>(value) / 32767.0f, 0.0f, 1.0f);
      float& pulled = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? left_trigger_ : right_trigger_;
      const Action a = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? Action::Aim : Action::Fire;
      // Compares the old and new pull to find the crossing of 0.45, so a slow squeeze presses
      // once. The press needs play mode but the release does not, and action_up ignores one with
      // nothing held.
      const bool was = pulled >= kTriggerPress, now = v >= kTriggerPress;
      pulled = v;
      if (play_ && now && !was) action_down(a);
      if (was && !now) action_up(a);
      return;
    }
    default:
      return;
  }
  if (play_) update_move_axes();
  else cursor_velocity_ = pad_move_ * glm::vec2(1.0f, 1.0f);
}

void InputMapper::update(float dt) {
  if (play_ || cursor_velocity_ == glm::vec2(0.0f)) return;
  cursor_visible_ = true;
  const glm::vec2 before = cursor_;
  // Speed scales with the window height, so crossing the screen takes equally long at any
  // resolution: at 1080 lines it is 900 * 1080 / 720 = 1350 pixels per second, or 22.5 in a 1/60 s
  // frame.
  cursor_ = glm::clamp(cursor_ + cursor_velocity_ * (kCursorSpeed * pixels_.y / 720.0f * dt), glm::vec2(0.0f), pixels_);
  if (cursor_ == before) return;
  // With A held the motion is a drag of the pressed pointer; otherwise it is only hover, which
  // goes straight to the interface.
  if (cursor_down_) input_.pointer_move(kGamepadPointer, cursor_);
  else if (ui_) ui_->pointer_move(cursor_, kGamepadPointer);
}

}  // namespace client
