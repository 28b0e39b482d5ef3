/*
 * Plays a parsed script against the running engine, with at_frame_end as the driver. Each call
 * hands the current step to play, which answers true when the step is finished and false when it
 * needs another frame. Progress within a step lives in phase_ and started_, which are reset before
 * the next step begins. Taps and text checks look at the screen through view_, refreshed on the
 * spot, while key checks read the preferences. Both the end of the script and a failed step settle
 * state_ and ask the engine to quit.
 */
#include "autoplay/script/script_player.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/frame_capture.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs.hpp"

#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

namespace autoplay::script {
namespace {

// Whether `object` is named by the path's last part and sits below objects named by the others,
// in that order (not necessarily its parent and grandparent).
bool matches(const engine::Entity& object, const std::vector<std::string>& path) {
  // An empty path matches nothing. Otherwise the climb goes from the parent upwards and looks for
  // the remaining names from last to first, skipping objects in between: for A/B/C on an object C,
  // want starts at 2, drops to 1 at an ancestor B and to 0 at an A above that B.
  if (path.empty() || object.name != path.back()) return false;
  std::size_t want = path.size() - 1;
  for (const engine::Entity* o = object.parent(); o && want > 0; o = o->parent())
    if (o->name == path[want - 1]) --want;
  return want == 0;
}

std::string joined(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& part : path) out += (out.empty() ? "" : "/") + part;
  return out;
}

std::string shown_value(const engine::PrefEntry& e) {
  switch (e.type) {
    case engine::PrefType::Int: return std::to_string(e.int_value);
    case engine::PrefType::Float: return fmt::format("{}", e.float_value);
    case engine::PrefType::String: return e.string_value;
  }
  return {};
}

}  // namespace

ScriptPlayer::ScriptPlayer(engine::Engine& engine, std::vector<ScriptStep> steps,
                           std::function<void(const std::string&)> note)
    : engine_(engine), steps_(std::move(steps)), note_(std::move(note)) {}

ScriptPlayer& ScriptPlayer::install(engine::Engine& engine, std::vector<ScriptStep> steps,
                                    std::function<void(const std::string&)> note) {
  // An engine that already has a player keeps it, and the steps and note passed here are then
  // dropped.
  if (auto* existing = engine.subsystem<ScriptPlayer>()) return *existing;
  return engine.add_subsystem<ScriptPlayer>(engine, std::move(steps), std::move(note));
}

ScriptPlayer* ScriptPlayer::of(engine::Engine& engine) { return engine.subsystem<ScriptPlayer>(); }

double ScriptPlayer::budget_seconds() const {
  // Only waits and taps add to the base minute: a script with "wait 5" and two taps gets 60 + 5 +
  // 20 = 85 seconds.
  double seconds = 60.0;
  for (const ScriptStep& step : steps_) {
    if (step.kind == ScriptStep::Kind::Wait) seconds += step.amount;
    if (step.kind == ScriptStep::Kind::Tap) seconds += kTapPatience;
  }
  return seconds;
}

void ScriptPlayer::say(const std::string& line) {
  if (note_) note_(line);
}

void ScriptPlayer::fail(const ScriptStep& step, std::string why) {
  // Leaving Playing is what stops at_frame_end for good; index_ stays on the failed step, so
  // steps_done() does not count it.
  state_ = State::Failed;
  failed_line_ = step.line;
  failure_ = std::move(why);
  say(fmt::format("script line {}: {}: {}", step.line, step.source, failure_));
  engine_.request_quit();
}

void ScriptPlayer::at_frame_end() {
  // Steps that finish at once, such as a clock shift or an expectation that holds, are played one
  // after another within the same frame. An empty script passes on the first call.
  while (state_ == State::Playing) {
    if (index_ >= steps_.size()) {
      state_ = State::Passed;
      say(fmt::format("script: all {} steps played", steps_.size()));
      engine_.request_quit();
      return;
    }
    const ScriptStep& step = steps_[index_];
    // A negative started_ means the step has not begun. Its start is stamped once and kept over
    // the following frames, since waits and tap patience are measured from it.
    if (started_ < 0.0) started_ = engine_.clock().real_seconds();
    if (!play(step)) return;
    if (state_ != State::Playing) return;
    say(fmt::format("script line {}: {}", step.line, step.source));
    ++index_;
    phase_ = 0;
    started_ = -1.0;
  }
}

bool ScriptPlayer::play(const ScriptStep& step) {
  using Kind = ScriptStep::Kind;
  switch (step.kind) {
    case Kind::Tap: return tap(step);
    // The tiny slack keeps rounding in the subtraction from costing an extra frame; "wait 0"
    // finishes on the frame it starts.
    case Kind::Wait: return engine_.clock().real_seconds() - started_ + 1e-9 >= step.amount;
    case Kind::Clock:
      // The script gives hours and the clock is shifted in seconds: +1.5 becomes 5400.
      engine_.wall_clock().shift(step.amount * 3600.0);
      return true;
    case Kind::ExpectText: return expect_text(step);
    case Kind::ExpectKey: return expect_key(step);
    case Kind::Screenshot: return screenshot(step);
  }
  return true;
}

bool ScriptPlayer::tap(const ScriptStep& step) {
  engine::Input& input = engine::Input::of(engine_);
  // Phase 0 looks for the widget, 1 means the finger is down, 2 that it has been lifted. At the
  // quickest, the widget is first seen on frame N, pressed after N+1, released after N+2, and the
  // step ends after N+3.
  if (phase_ == 1) {
    input.pointer_up(kFingerId, finger_);
    phase_ = 2;
    return false;
  }
  if (phase_ == 2) return true;  // the release went through the routing on the frame just run
  view_.refresh(engine_);
  const autoplay::ScreenView::SeenWidget* seen = nullptr;
  bool unusable = false;
  for (const auto& w : view_.widgets()) {
    const engine::Entity* o = w.object.get();
    if (!o || !matches(*o, step.path)) continue;
    // An unusable match does not end the search, as a later widget may fit the same path; it is
    // remembered only to word the failure.
    if (!w.interactable) {
      unusable = true;
      continue;
    }
    seen = &w;
    break;
  }
  // A widget still moving (a panel unfolding) is tapped once it has come to rest, as a person would.
  const bool settled = seen && seen->rect.width() > 1.0f && seen->rect.height() > 1.0f &&
                       seen->object.get() == last_seen_.get() &&
                       glm::all(glm::lessThan(glm::abs(seen->rect.min - last_rect_.min), glm::vec2(0.5f))) &&
                       glm::all(glm::lessThan(glm::abs(seen->rect.max - last_rect_.max), glm::vec2(0.5f)));
  // A frame without the widget clears this memory, so the two sightings that count as rest must
  // come on consecutive frames.
  last_seen_ = seen ? seen->object : engine::WeakRef<engine::Entity>();
  if (seen) last_rect_ = seen->rect;
  if (!settled) {
    // Patience is checked only while the widget is not settled, so one that comes to rest just
    // past the limit is still tapped.
    if (engine_.clock().real_seconds() - started_ >= kTapPatience)
      fail(step, unusable ? fmt::format("{} is on the screen but cannot be used", joined(step.path))
                          : fmt::format("no widget {} can be tapped on the screen", joined(step.path)));
    return false;
  }
  // Forgotten so that a following tap on the same widget has to see it at rest on two frames
  // again.
  last_seen_.reset();
  // Kept for the release, which goes to the same point even if the widget moves after the press.
  finger_ = seen->rect.center();
  input.pointer_down(kFingerId, finger_);
  phase_ = 1;
  return false;
}

bool ScriptPlayer::expect_text(const ScriptStep& step) {
  // The text is judged once, on this frame, with no patience as a tap has; a text that appears
  // later needs a wait step before it.
  view_.refresh(engine_);
  std::optional<std::string> shown;
  for (const auto& t : view_.texts()) {
    const engine::Entity* o = t.object.get();
    if (o && matches(*o, step.path)) {
      shown = t.text;
      break;
    }
  }
  if (!shown && step.value.empty()) return true;  // nothing shown is an empty text
  if (!shown) {
    fail(step, fmt::format("no text {} is shown (expected \"{}\")", joined(step.path), step.value));
    return false;
  }
  if (*shown != step.value) {
    fail(step, fmt::format("{} shows \"{}\", expected \"{}\"", joined(step.path), *shown, step.value));
    return false;
  }
  return true;
}

bool ScriptPlayer::expect_key(const ScriptStep& step) {
  const engine::Prefs& prefs = engine_.prefs();
  std::optional<engine::PrefEntry> entry;
  for (engine::PrefEntry& e : prefs.entries())
    if (e.key == step.name) entry = std::move(e);
  if (!entry) {
    if (step.value == "absent") return true;
    fail(step, fmt::format("\"{}\" holds nothing, expected {}", step.name, step.value));
    return false;
  }
  bool same = false;
  switch (entry->type) {
    case engine::PrefType::Int: {
      int expected = 0;
      const char* end = step.value.data() + step.value.size();
      // The whole value must be a number: "12" matches a stored 12, while "12x" stops short of the
      // end and fails.
      const auto [ptr, ec] = std::from_chars(step.value.data(), end, expected);
      same = ec == std::errc() && ptr == end && expected == entry->int_value;
      break;
    }
    case engine::PrefType::Float: {
      float expected = 0.0f;
      const char* end = step.value.data() + step.value.size();
      const auto [ptr, ec] = std::from_chars(step.value.data(), end, expected);
      // The tolerance is relative for large values and absolute below 1: expecting 1000 allows a
      // difference of 0.001, expecting 0.5 allows 0.000001.
      same = ec == std::errc() && ptr == end && std::abs(expected - entry->float_value) <= 1e-6f * std::max(1.0f, std::abs(expected));
      break;
    }
    case engine::PrefType::String: same = step.value == entry->string_value; break;
  }
  if (!same) fail(step, fmt::format("\"{}\" holds {}, expected {}", step.name, shown_value(*entry), step.value));
  return same;
}

bool ScriptPlayer::screenshot(const ScriptStep& step) {
  engine::FrameCapture& capture = engine::FrameCapture::of(engine_);
  if (phase_ == 0) {
    if (!capture.available()) {
      // Without a window the step counts as finished, so the same script can run headless.
      say(fmt::format("script line {}: no window, so no screenshot {}", step.line, step.name));
      return true;
    }
    // The count must be read before the request: later frames detect that the capture was served
    // by the count differing from this one.
    served_before_ = capture.served();
    capture.request(step.name);
    phase_ = 1;
    return false;
  }
  if (capture.served() == served_before_) return false;
  // A picture that could not be saved is only reported; the step still finishes and the script
  // goes on.
  if (!capture.last_saved()) say(fmt::format("script line {}: the screenshot was not saved: {}", step.line, capture.last_message()));
  return true;
}

}  // namespace autoplay::script
