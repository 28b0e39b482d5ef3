/*
 * Steps the headless runner one frame at a time until the player is done or a limit ends the run.
 * The player's state, message and reports are then copied into a RoadResult, which exit_status
 * turns into a process code. Frames are counted from the runner's count on entry.
 */
#include "autoplay/autoplay_road.hpp"

#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"

#include <fmt/format.h>

namespace autoplay {

RoadResult run_road(engine::Engine& engine, engine::HeadlessRunner& runner, const AutoplayOptions& options,
                    const RoadLimits& limits) {
  AutoplayPlayer& player = AutoplayPlayer::install(engine, options);
  const long long first_frame = runner.frames_run();
  RoadResult result;
  bool stopped_early = false;
  while (!player.done()) {
    // Tested before stepping, so a max_frames of 0 steps no frame at all.
    if (runner.frames_run() - first_frame >= limits.max_frames) break;
    if (limits.game_seconds > 0.0 && engine.clock().game_seconds() >= limits.game_seconds) {
      stopped_early = true;
      break;
    }
    runner.step();
    if (limits.after_frame && limits.after_frame()) {
      stopped_early = true;
      break;
    }
  }
  result.state = player.state();
  result.message = player.message();
  result.reports = player.reports();
  result.frames = runner.frames_run() - first_frame;
  result.game_seconds = engine.clock().game_seconds();
  // Only the frame limit gets here; a stop by game time or after_frame keeps the player's own
  // state.
  if (!player.done() && !stopped_early) {
    result.state = AutoplayPlayer::State::Stuck;
    result.message = fmt::format("the road did not end within {} frames; giving up", limits.max_frames);
  }
  return result;
}

int exit_status(const RoadResult& result) {
  switch (result.state) {
    case AutoplayPlayer::State::Finished: return 0;
    case AutoplayPlayer::State::Playing: return 0;
    case AutoplayPlayer::State::Locked: return 3;
    case AutoplayPlayer::State::Stuck: return 4;
  }
  return 4;
}

}  // namespace autoplay
