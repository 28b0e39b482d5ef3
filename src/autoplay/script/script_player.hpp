#pragma once
// The script player: plays a support script's steps (see script_steps.hpp) through the game's real
// pointer routing, headless or in a window, one frame at a time: a tap is a finger put down on the
// widget's centre and lifted on the next frame, exactly as a touch arrives from a device. It stops
// at the first expectation that fails, with its line number; the command line then exits with
// status 5. Support reproduces a player's path with it; the tests use it too.
#include "engine/subsystem.hpp"
#include "autoplay/screen_view.hpp"
#include "autoplay/script/script_steps.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace autoplay::script {

class ScriptPlayer final : public engine::Subsystem {
 public:
  enum class State { Playing, Passed, Failed };
  /// Real seconds a tap waits for its widget to be there and usable.
  static constexpr double kTapPatience = 10.0;
  /// A finger id no device uses.
  static constexpr int kFingerId = 31;
  /// The exit status of a script whose expectation failed.
  static constexpr int kFailedStatus = 5;

  /// `note` hears one line per step played and the verdict (the command line prints them).
  ScriptPlayer(engine::Engine& engine, std::vector<ScriptStep> steps, std::function<void(const std::string&)> note);

  /// Adds a player to `engine` (one per engine).
  static ScriptPlayer& install(engine::Engine& engine, std::vector<ScriptStep> steps,
                               std::function<void(const std::string&)> note = {});
  static ScriptPlayer* of(engine::Engine& engine);

  State state() const { return state_; }
  bool done() const { return state_ != State::Playing; }
  /// Why it failed, and on which line (0 while it has not).
  const std::string& failure() const { return failure_; }
  int failed_line() const { return failed_line_; }
  /// Steps played to the end so far.
  std::size_t steps_done() const { return index_; }
  /// Real seconds the whole script may take: its waits, every tap's patience and a minute more.
  double budget_seconds() const;

  /// Looks at the finished frame and plays on.
  void at_frame_end() override;

 private:
  /// Plays the current step as far as this frame allows; true when it is finished.
  bool play(const ScriptStep& step);
  bool tap(const ScriptStep& step);
  bool expect_text(const ScriptStep& step);
  bool expect_key(const ScriptStep& step);
  bool screenshot(const ScriptStep& step);
  void fail(const ScriptStep& step, std::string why);
  void say(const std::string& line);

  engine::Engine& engine_;
  std::vector<ScriptStep> steps_;
  std::function<void(const std::string&)> note_;
  autoplay::ScreenView view_;
  State state_ = State::Playing;
  std::string failure_;
  int failed_line_ = 0;
  std::size_t index_ = 0;
  // The current step's progress.
  int phase_ = 0;
  double started_ = -1.0;
  int served_before_ = 0;
  glm::vec2 finger_{0.0f};
  // The widget a tap saw on the last frame, and where.
  engine::WeakRef<engine::Entity> last_seen_;
  engine::Rect last_rect_;
};

}  // namespace autoplay::script
