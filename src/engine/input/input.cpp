/*
 * Turns queued button, axis and pointer events into a snapshot for each frame. Feeding only checks
 * an event and appends it to pending_; before_frame() then advances frame_, clears what lasts one
 * frame, applies the queue in order and rebuilds the touch-controls state from the result. Button
 * edges are kept as frame numbers and compared with frame_, so they need no reset. Script steps go
 * through the same feed() as device events and meet the same checks.
 */
#include "engine/input/input.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace input_names {
// The match is case-sensitive. The result views either a constant or the caller's own text, so it
// must not outlive the name passed in.
std::string_view canonical_button(std::string_view name) {
  if (name == "escape" || name == "back" || name == "Back") return kBack;
  return name;
}
}  // namespace input_names

namespace {
// A step due at t is applied in the first frame at or after t, despite float frame sums.
constexpr double kTimeSlack = 1e-6;

bool finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

Input::Input(Engine& engine) : engine_(engine) {}

Input& Input::of(Engine& engine) {
  if (auto* input = engine.subsystem<Input>()) return *input;
  return engine.add_subsystem<Input>(engine);
}

// ---------------------------------------------------------------------------------------------
// The device and its labels

void Input::set_device(InputDevice device) {
  // Setting the same device again leaves the revision alone, so a display watching it has no
  // reason to redraw.
  if (device == device_) return;
  device_ = device;
  ++controls_revision_;
}

std::string_view Input::control_label(std::string_view control) const {
  // The returned view points into control_labels_ and holds only until set_control_labels()
  // replaces the map.
  auto it = control_labels_.find(input_names::canonical_button(control));
  return it == control_labels_.end() ? std::string_view{} : std::string_view(it->second);
}

void Input::set_control_labels(std::map<std::string, std::string, std::less<>> labels) {
  // Aliases overwrite each other in the map's order: given both "Back" and "escape", the label of
  // "escape" stays, as capitals sort first.
  std::map<std::string, std::string, std::less<>> kept;
  // The back-key aliases are one control, as they are one button.
  for (auto& [control, label] : labels)
    if (!control.empty() && !label.empty()) kept[std::string(input_names::canonical_button(control))] = std::move(label);
  if (kept == control_labels_) return;
  control_labels_ = std::move(kept);
  ++controls_revision_;
}

// ---------------------------------------------------------------------------------------------
// Reading

const Input::ButtonState* Input::button(std::string_view name) const {
  // Uses find() so that asking about a button never fed adds no entry; the callers read nullptr as
  // up.
  auto it = buttons_.find(input_names::canonical_button(name));
  return it == buttons_.end() ? nullptr : &it->second;
}

bool Input::is_held(std::string_view name) const {
  const ButtonState* b = button(name);
  return b && b->held;
}

bool Input::was_pressed(std::string_view name) const {
  const ButtonState* b = button(name);
  // down_frame starts at -1, which frame_ never equals. A press and release applied in one frame
  // leave this true while is_held() is false, so a very short press is still seen.
  return b && b->down_frame == frame_;
}

bool Input::was_released(std::string_view name) const {
  const ButtonState* b = button(name);
  return b && b->up_frame == frame_;
}

bool Input::any_held() const {
  return std::any_of(buttons_.begin(), buttons_.end(), [](const auto& b) { return b.second.held; });
}

bool Input::any_pressed() const {
  return std::any_of(buttons_.begin(), buttons_.end(), [&](const auto& b) { return b.second.down_frame == frame_; });
}

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  // held lasts until it is set again, frame_delta for one frame: an axis held at 0.5 with deltas
  // 0.2 and 0.1 reads 0.8, then 0.5 in the next frame.
  return it == axes_.end() ? 0.0f : it->second.held + it->second.frame_delta;
}

const Pointer* Input::pointer(int id) const {
  // An id is listed at most once, as apply_pointer() removes an ended entry before adding its
  // successor. The result points into pointers_, so don't keep it past the next before_frame().
  for (const auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Feeding

void Input::feed(InputEvent event) {
  switch (event.type) {
    case InputEventType::Press:
    case InputEventType::Release:
    case InputEventType::Tap:
      if (event.name.empty()) {
        log::error("input: a button event without a button name was ignored");
        return;
      }
      break;
    case InputEventType::SetAxis:
    case InputEventType::AxisDelta:
      if (event.name.empty()) {
        log::error("input: an axis event without an axis name was ignored");
        return;
      }
      // A NaN stored by SetAxis would stay in held and spoil the reads of later frames too.
      if (!std::isfinite(event.value)) {
        log::error("input: axis '{}' was given a value that is not a number; ignored", event.name);
        return;
      }
      break;
    case InputEventType::PointerDown:
    case InputEventType::PointerMove:
    case InputEventType::PointerUp:
      if (!finite(event.position)) {
        log::error("input: pointer {} was given a position that is not a number; ignored", event.pointer_id);
        return;
      }
      break;
    case InputEventType::PointerCancel:
    case InputEventType::ReleaseAll:
      break;
  }
  pending_.push_back(std::move(event));
}

void Input::press_button(std::string_view name) { feed(InputEvent::press(std::string(name))); }
void Input::release_button(std::string_view name) { feed(InputEvent::release(std::string(name))); }
void Input::tap(std::string_view name) { feed(InputEvent::tap(std::string(name))); }
void Input::set_axis(std::string_view name, float value) { feed(InputEvent::axis(std::string(name), value)); }
void Input::add_axis_delta(std::string_view name, float delta) {
  feed(InputEvent::axis_delta(std::string(name), delta));
}
void Input::pointer_down(int id, glm::vec2 position) { feed(InputEvent::pointer_down(id, position)); }
void Input::pointer_move(int id, glm::vec2 position) { feed(InputEvent::pointer_move(id, position)); }
void Input::pointer_up(int id, glm::vec2 position) { feed(InputEvent::pointer_up(id, position)); }
void Input::pointer_cancel(int id) { feed(InputEvent::pointer_cancel(id)); }
void Input::release_all() { feed(InputEvent::release_all()); }

void Input::play(InputScript script) {
  if (script.empty()) return;
  RunningScript running;
  // The size is read before the script is moved away below.
  running.applied.assign(script.steps().size(), false);
  running.remaining = script.steps().size();
  running.script = std::move(script);
  scripts_.push_back(std::move(running));
}

// ---------------------------------------------------------------------------------------------
// The frame

void Input::before_frame() {
  // Must come first: apply() stamps button edges with frame_, and scripts count their frames from
  // it.
  ++frame_;

  // Last frame's ended touches go; the rest start the frame still.
  pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.ended_this_frame; }),
                  pointers_.end());
  for (auto& p : pointers_) {
    p.delta = glm::vec2(0.0f);
    p.began_this_frame = false;
    p.phase = PointerPhase::Stationary;
  }
  for (auto& [name, axis] : axes_) axis.frame_delta = 0.0f;

  // Tap releases first (they belong to the previous frame's taps), then what was fed since.
  std::vector<InputEvent> events;
  // Swapped out because apply() adds the releases of new taps to next_frame_ while this batch
  // runs. If a button is tapped in frames 5 and 6, frame 6 applies the old release and then the
  // new press, so was_pressed() is true in both.
  events.swap(next_frame_);
  events.insert(events.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
  pending_.clear();
  // Due steps land in pending_, emptied just above, and so follow the device events of the same
  // frame.
  queue_script_steps();
  events.insert(events.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
  pending_.clear();

  for (const auto& e : events) apply(e);

  // The phase is judged on the frame's summed movement: 5 pixels right and 5 back give a zero
  // delta, and the pointer stays Stationary.
  for (auto& p : pointers_) {
    if (p.ended_this_frame) continue;  // Ended or Canceled, set when applied
    if (p.began_this_frame) p.phase = PointerPhase::Began;
    else if (p.delta != glm::vec2(0.0f)) p.phase = PointerPhase::Moved;
  }
  gather_touch_controls();
}

void Input::queue_script_steps() {
  const double now = engine_.clock().real_seconds();
  for (auto& running : scripts_) {
    // Time runs from the first frame that sees the script, not from play(), so steps at second 0
    // or frame 0 are due right here.
    if (!running.started) {
      running.started = true;
      running.start_time = now;
      running.start_frame = frame_;
    }
    const double elapsed = now - running.start_time;
    const std::int64_t frames = frame_ - running.start_frame;
    const auto& steps = running.script.steps();
    // Goes on past steps that are not due, since a frame step may be due while time steps ahead of
    // it still wait. The applied flags keep a step from being fed twice.
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (running.applied[i]) continue;
      const auto& step = steps[i];
      // A step at 0.5 is due at an elapsed 0.4999995, as the slack lifts the sum to 0.5000005.
      // After a long frame the overdue steps are fed together, in list order.
      const bool due = step.by_frame ? frames >= step.frame : elapsed + kTimeSlack >= step.seconds;
      if (!due) continue;
      running.applied[i] = true;
      --running.remaining;
      feed(step.event);
    }
  }
  // A script goes once its last step is fed, even if that was a tap whose release still waits in
  // next_frame_.
  scripts_.erase(std::remove_if(scripts_.begin(), scripts_.end(), [](const RunningScript& r) { return r.remaining == 0; }),
                 scripts_.end());
}

void Input::apply(const InputEvent& e) {
  switch (e.type) {
    case InputEventType::Press:
    case InputEventType::Tap: {
      ButtonState& b = buttons_[std::string(input_names::canonical_button(e.name))];
      // Pressing a held button is no new edge, so repeated presses don't make was_pressed() true
      // again.
      if (!b.held) {
        b.held = true;
        b.down_frame = frame_;
      }
      // Queued even if the button was already held, so a tap ends that hold in the next frame.
      if (e.type == InputEventType::Tap) next_frame_.push_back(InputEvent::release(e.name));
      break;
    }
    case InputEventType::Release: {
      auto it = buttons_.find(input_names::canonical_button(e.name));
      if (it != buttons_.end() && it->second.held) {
        it->second.held = false;
        it->second.up_frame = frame_;
      }
      break;
    }
    case InputEventType::SetAxis:
      axes_[e.name].held = e.value;
      break;
    case InputEventType::AxisDelta:
      axes_[e.name].frame_delta += e.value;
      break;
    case InputEventType::ReleaseAll:
      for (auto& [name, b] : buttons_) {
        if (!b.held) continue;
        b.held = false;
        b.up_frame = frame_;
      }
      // This drops deltas applied earlier in the frame as well; events queued behind the
      // ReleaseAll still take effect.
      for (auto& [name, axis] : axes_) axis = AxisState{};
      for (auto& p : pointers_) {
        if (p.ended_this_frame) continue;
        p.ended_this_frame = true;
        p.phase = PointerPhase::Canceled;
      }
      break;
    case InputEventType::PointerDown:
    case InputEventType::PointerMove:
    case InputEventType::PointerUp:
    case InputEventType::PointerCancel:
      apply_pointer(e);
      break;
  }
}

void Input::apply_pointer(const InputEvent& e) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(),
                         [&](const Pointer& p) { return p.id == e.pointer_id && !p.ended_this_frame; });
  Pointer* active = it == pointers_.end() ? nullptr : &*it;

  if (e.type == InputEventType::PointerDown) {
    if (active) {
      log::warn("input: pointer {} went down while already down; taken as a move", e.pointer_id);
      active->delta += e.position - active->position;
      active->position = e.position;
      return;
    }
    // A touch that ended earlier in this frame under the same id makes way for the new one.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == e.pointer_id; }),
                    pointers_.end());
    // Pointers that ended this frame count towards the limit, as they stay listed until the next
    // before_frame().
    if (pointers_.size() >= kMaxPointers) {
      log::error("input: more than {} pointers at once; pointer {} was ignored", kMaxPointers, e.pointer_id);
      return;
    }
    Pointer p;
    p.id = e.pointer_id;
    p.position = e.position;
    p.start_position = e.position;
    p.phase = PointerPhase::Began;
    p.began_this_frame = true;
    pointers_.push_back(p);
    return;
  }
  if (!active) {
    log::debug("input: pointer {} is not down; event ignored", e.pointer_id);
    return;
  }
  if (e.type == InputEventType::PointerCancel) {
    active->ended_this_frame = true;
    active->phase = PointerPhase::Canceled;
    return;
  }
  // Several moves may fall in one frame, so they add up: x going from 100 to 110 and then 125
  // gives 10 + 15 = 25. A PointerUp adds its last stretch too.
  active->delta += e.position - active->position;
  active->position = e.position;
  if (e.type == InputEventType::PointerUp) {
    active->ended_this_frame = true;
    active->phase = PointerPhase::Ended;
  }
}

void Input::gather_touch_controls() {
  namespace n = input_names;
  TouchControlsState t;
  t.fire_held = is_held(n::kFire);
  t.fire_tap = was_pressed(n::kFire);
  t.aim = is_held(n::kAim);
  t.aim_pressed = was_pressed(n::kAim);
  t.reload_tap = was_pressed(n::kReload);
  t.grenade_action = was_pressed(n::kGrenade);
  t.injection_tap = was_pressed(n::kInjection);
  t.jump_pressed = was_pressed(n::kJump);
  t.run_held = is_held(n::kRun);
  t.crouch_held = is_held(n::kCrouch);
  t.pause_tap = was_pressed(n::kPause) || was_pressed(n::kBack);
  t.movement = {axis(n::kHorizontal), axis(n::kVertical)};
  // Shortens diagonals: (1, 1) has length 1.414 and becomes about (0.707, 0.707), while (0.5, 0)
  // stays as it is. A zero vector never reaches the division.
  if (const float length = glm::length(t.movement); length > 1.0f) t.movement /= length;
  t.look_delta = {axis(n::kMouseX), axis(n::kMouseY)};
  touch_ = t;
}

}  // namespace engine
