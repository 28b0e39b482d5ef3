#include "platform_sdl/control_labels.hpp"

#include "engine/input/input_names.hpp"

#include <utility>

namespace client {
namespace {

namespace n = engine::input_names;

// The actions a hint can name, by the input's control names. The movement keys and the look are
// put together separately (they are axes, not buttons).
constexpr std::pair<Action, std::string_view> kNamedActions[] = {
    {Action::Fire, n::kFire},       {Action::Aim, n::kAim},       {Action::Reload, n::kReload},
    {Action::Grenade, n::kGrenade}, {Action::Injection, n::kInjection}, {Action::Pause, n::kPause},
    {Action::Jump, n::kJump},       {Action::Crouch, n::kCrouch}, {Action::Run, n::kRun},
};

// The gamepad's layout is fixed by the input mapper (see InputMapper::controller_button).
constexpr std::pair<std::string_view, std::string_view> kGamepadLabels[] = {
    {n::kMove, "Left stick"},       {n::kLook, "Right stick"},       {n::kFire, "Right trigger"},
    {n::kAim, "Left trigger"},      {n::kReload, "X button"},        {n::kGrenade, "Left bumper"},
    {n::kInjection, "Right bumper"}, {n::kPause, "Start button"},    {n::kJump, "A button"},
    {n::kCrouch, "B button"},       {n::kRun, "Left stick press"},
};

}  // namespace

std::string trigger_label(const Trigger& trigger) {
  switch (trigger.kind) {
    case Trigger::Kind::None: return "not bound";
    case Trigger::Kind::Key: {
      std::string name = SDL_GetKeyName(trigger.key);
      return name.empty() ? "not bound" : name;
    }
    case Trigger::Kind::MouseButton:
      switch (trigger.mouse_button) {
        case SDL_BUTTON_LEFT: return "Left mouse button";
        case SDL_BUTTON_RIGHT: return "Right mouse button";
        case SDL_BUTTON_MIDDLE: return "Middle mouse button";
        default: return "Mouse button " + std::to_string(trigger.mouse_button);
      }
    case Trigger::Kind::WheelUp: return "Mouse wheel up";
    case Trigger::Kind::WheelDown: return "Mouse wheel down";
  }
  return "not bound";
}

std::map<std::string, std::string, std::less<>> control_labels(engine::InputDevice device, const KeyBindings& bindings) {
  std::map<std::string, std::string, std::less<>> labels;
  switch (device) {
    case engine::InputDevice::Touch: break;
    case engine::InputDevice::Gamepad:
      for (const auto& [control, label] : kGamepadLabels) labels[std::string(control)] = std::string(label);
      break;
    case engine::InputDevice::KeyboardMouse: {
      // "W A S D": forward, left, back, right, the way the keys sit under the fingers.
      std::string move;
      for (Action a : {Action::MoveForward, Action::MoveLeft, Action::MoveBack, Action::MoveRight}) {
        if (!move.empty()) move += ' ';
        move += trigger_label(bindings.trigger(a));
      }
      labels[std::string(n::kMove)] = move;
      labels[std::string(n::kLook)] = "Mouse";
      for (const auto& [action, control] : kNamedActions)
        labels[std::string(control)] = trigger_label(bindings.trigger(action));
      break;
    }
  }
  return labels;
}

}  // namespace client
