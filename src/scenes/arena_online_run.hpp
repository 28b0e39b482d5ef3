#pragma once
// An online arena match without a window: the client connects to the room server the engine's
// networking service talks to, creates the room (or finds it in the room list and joins it), takes
// a team, and plays the match scene at wall-clock speed with its player standing where it spawns
// (the bots find it). At the end it reports as the offline match does, with what it saw of the
// room: whether it was the master, whether it took the master's part over, the players.
#include "kit/kv_room_settings.hpp"
#include "scenes/arena_match_run.hpp"
#include "scenes/online_run_options.hpp"

namespace engine {
class Engine;
}

namespace scenes {

/// Plays the online match in `engine`, whose networking service is the one to play through; a room
/// it creates has `settings`.
ArenaRunResult run_online_match(engine::Engine& engine, const OnlineRunOptions& options, const kit::MatchSettings& settings);

}  // namespace scenes
