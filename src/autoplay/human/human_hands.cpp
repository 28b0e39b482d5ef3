/*
 * Turns what the player wants of keys, buttons, mouse and fingers into device events at a pace a
 * person could manage. Keys and buttons keep the wish apart from the state last sent; apply()
 * joins the two once the shortest press or rest has passed, and update() tries again on later
 * frames. All calls must share one clock. Mouse moves and touches skip that wait.
 */
#include "autoplay/human/human_hands.hpp"

#include <cmath>

namespace autoplay {
namespace {

// A tap holds the key about this long.
constexpr double kTapSeconds = 0.1;

}  // namespace

void HumanHands::set_window(glm::vec2 size) {
  window_ = glm::max(size, glm::vec2(1.0f));
  pointer_ = glm::clamp(pointer_, glm::vec2(0.0f), window_ - 1.0f);
}

// A change that comes too soon is not lost: want stays set and a later call sends it. A key
// pressed at 10.00 and let go at 10.05 goes up on the first call from 10.09 on.
void HumanHands::apply(Press& p, double now, const auto& send) {
  if (p.want == p.down) return;
  const double since = now - p.changed;
  if (since < (p.down ? kShortestPress : kShortestRest)) return;
  p.down = p.want;
  p.changed = now;
  send(p.down);
}

void HumanHands::hold(DeviceKey key, bool down, double now) {
  Press& p = keys_[static_cast<std::size_t>(key)];
  if (p.tap_until >= 0.0 && !down) return;  // a tap ends by itself
  p.want = down;
  apply(p, now, [&](bool d) { device_.key(key, d); });
}

// The end time is fixed here even if the press is delayed. For a key let go at 5.00 and tapped at
// 5.01, the press waits until 5.06, the tap ends at 5.11, and the shortest press holds the key
// until 5.15.
void HumanHands::tap(DeviceKey key, double now) {
  Press& p = keys_[static_cast<std::size_t>(key)];
  if (p.down || p.want) return;
  p.want = true;
  p.tap_until = now + kTapSeconds;
  apply(p, now, [&](bool d) { device_.key(key, d); });
}

bool HumanHands::held(DeviceKey key) const { return keys_[static_cast<std::size_t>(key)].down; }

void HumanHands::hold(MouseButton button, bool down, double now) {
  Press& p = buttons_[static_cast<std::size_t>(button)];
  if (p.tap_until >= 0.0 && !down) return;
  p.want = down;
  apply(p, now, [&](bool d) { device_.mouse_button(button, d, pointer_); });
}

void HumanHands::click(MouseButton button, double now) {
  Press& p = buttons_[static_cast<std::size_t>(button)];
  if (p.down || p.want) return;
  p.want = true;
  p.tap_until = now + kTapSeconds;
  apply(p, now, [&](bool d) { device_.mouse_button(button, d, pointer_); });
}

bool HumanHands::held(MouseButton button) const { return buttons_[static_cast<std::size_t>(button)].down; }

void HumanHands::move_mouse(glm::vec2 pixels) {
  carry_ += pixels;
  // Two moves of 0.6 pixels send nothing, then 1, and carry 0.2 on.
  const glm::ivec2 whole(static_cast<int>(std::trunc(carry_.x)), static_cast<int>(std::trunc(carry_.y)));
  if (whole == glm::ivec2(0)) return;
  carry_ -= glm::vec2(whole);
  pointer_ = glm::clamp(pointer_ + glm::vec2(whole), glm::vec2(0.0f), window_ - 1.0f);
  device_.mouse_motion(pointer_, whole);
}

void HumanHands::touch(int id, FingerPhase phase, glm::vec2 at) {
  const bool on = fingers_.count(id) > 0;
  if (phase == FingerPhase::Down && on) return;
  if (phase != FingerPhase::Down && !on) return;
  at = glm::clamp(at, glm::vec2(0.0f), window_ - 1.0f);
  if (phase == FingerPhase::Up) fingers_.erase(id);
  else fingers_[id] = at;
  device_.finger(id, phase, at);
}

std::optional<glm::vec2> HumanHands::finger(int id) const {
  const auto it = fingers_.find(id);
  if (it == fingers_.end()) return std::nullopt;
  return it->second;
}

void HumanHands::lift_fingers() {
  while (!fingers_.empty()) {
    // Copied, because touch() erases this entry, which is also what ends the loop.
    const auto [id, at] = *fingers_.begin();
    touch(id, FingerPhase::Up, at);
  }
}

void HumanHands::update(double now) {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    Press& p = keys_[i];
    // Waiting for down keeps a press still in its rest from being cancelled.
    if (p.tap_until >= 0.0 && now >= p.tap_until && p.down) {
      p.want = false;
      p.tap_until = -1.0;
    }
    apply(p, now, [&](bool d) { device_.key(static_cast<DeviceKey>(i), d); });
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    Press& p = buttons_[i];
    if (p.tap_until >= 0.0 && now >= p.tap_until && p.down) {
      p.want = false;
      p.tap_until = -1.0;
    }
    apply(p, now, [&](bool d) { device_.mouse_button(static_cast<MouseButton>(i), d, pointer_); });
  }
}

// Releases here bypass apply() and its shortest press; noting the time still makes the next press
// wait out its rest.
void HumanHands::let_go(double now) {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    Press& p = keys_[i];
    p.want = false;
    p.tap_until = -1.0;
    if (p.down) {
      p.down = false;
      p.changed = now;
      device_.key(static_cast<DeviceKey>(i), false);
    }
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    Press& p = buttons_[i];
    p.want = false;
    p.tap_until = -1.0;
    if (p.down) {
      p.down = false;
      p.changed = now;
      device_.mouse_button(static_cast<MouseButton>(i), false, pointer_);
    }
  }
  lift_fingers();
}

}  // namespace autoplay
