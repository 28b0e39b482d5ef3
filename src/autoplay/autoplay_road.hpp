#pragma once
// The whole road played headless: installs the autoplay player, steps the engine as fast as the
// machine allows until the player is done (back on the main menu, refused a locked slot, or stuck)
// and answers how it went. The command line, the tests and the benchmark all run it.
#include "autoplay/autoplay_options.hpp"
#include "autoplay/autoplay_player.hpp"
#include "autoplay/mission_report.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class HeadlessRunner;
}  // namespace engine

namespace autoplay {

struct RoadResult {
  AutoplayPlayer::State state = AutoplayPlayer::State::Playing;
  std::string message;
  std::vector<MissionReport> reports;
  long long frames = 0;
  double game_seconds = 0.0;
};

struct RoadLimits {
  /// A run still playing after this many frames stops as stuck (two hours at 60 frames a second).
  long long max_frames = 60LL * 60 * 120;
  /// Stops the run at this much game time (still playing then), when set above 0.
  double game_seconds = 0.0;
  /// Called after every frame (tests look in on the game here); true stops the run.
  std::function<bool()> after_frame;
};

/// Plays the road in `engine` (its scene list registered, a scene loaded: normally "Startup").
RoadResult run_road(engine::Engine& engine, engine::HeadlessRunner& runner, const AutoplayOptions& options,
                    const RoadLimits& limits = {});

/// The exit status of the command for a result: 0 finished, 3 the slot is locked, 4 stuck.
int exit_status(const RoadResult& result);

}  // namespace autoplay
