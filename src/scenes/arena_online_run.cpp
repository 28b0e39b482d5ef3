/*
 * Plays one networked arena match on a headless client, from connecting to the final JSON. All
 * waiting is done by stepping paced frames: the client connects, creates or looks for the room,
 * waits to be inside, sets its team and the scene options, loads the arena and steps until one of
 * several ends is met. The options have to be set before the scene is loaded. Two event listeners
 * write into local variables, so each is removed before those variables go away.
 */
#include "scenes/arena_online_run.hpp"

#include "arena/kv_ai_mananger.hpp"
#include "arena/player_properties.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/net/network.hpp"
#include "engine/process_clock.hpp"
#include "frontend/main_menu_manager.hpp"
#include "kit/kv_game_finish.hpp"
#include "kit/room_keys.hpp"
#include "kit/room_values.hpp"
#include "scenes/arena_scene.hpp"

#include <cmath>

namespace scenes {
namespace {

/// Seconds the clients play on after the match ended, so that the last statistics arrive.
constexpr double kSettleSeconds = 1.5;

// Steps the runner, then sleeps to a running deadline, so a slow frame shortens the next sleep
// instead of shifting the whole schedule. At 30 frames a second a 0.2 second stall is made up by
// the following frames; once the deadline lies more than half a second back it restarts from now,
// which avoids a long burst of frames.
struct Pacer {
  engine::HeadlessRunner& runner;
  double period;
  double next = engine::process_clock::wall_seconds();
  void frame() {
    runner.step();
    next += period;
    if (next < engine::process_clock::wall_seconds() - 0.5) next = engine::process_clock::wall_seconds();
    engine::process_clock::sleep_until(next);
  }
  /// Frames until `done` or `seconds` of wall time; answers `done()`.
  template <typename Done>
  bool until(Done done, double seconds) {
    const double end = engine::process_clock::wall_seconds() + seconds;
    while (!done() && engine::process_clock::wall_seconds() < end) frame();
    // Asking again counts a condition that came true in the very last frame. `done` therefore runs
    // once more than the loop needs and must bear that.
    return done();
  }
};

ArenaRunResult failed(std::string why, const engine::net::NetworkService& net) {
  ArenaRunResult r;
  r.report = {{"error", std::move(why)},
              {"connection", std::string(engine::net::connection_state_name(net.connection_state()))},
              {"problem", net.connection_problem()}};
  return r;
}

nlohmann::json roster_of(const engine::net::NetworkService& net) {
  nlohmann::json players = nlohmann::json::array();
  if (const engine::net::RoomState* room = net.room())
    for (const engine::net::RoomPlayer& p : room->players)
      players.push_back({{"name", p.nickname}, {"team", std::string(kit::team_name(arena::PlayerProperties::GetPlayerTeam(p)))}});
  return players;
}

}  // namespace

ArenaRunResult run_online_match(engine::Engine& engine, const OnlineRunOptions& o, const kit::MatchSettings& settings) {
  engine::HeadlessRunner runner(engine, o.seed, 1.0f / static_cast<float>(o.hz));
  Pacer pace{runner, 1.0 / o.hz};
  engine::net::NetworkService& net = engine::net::service(engine);
  net.set_nickname(o.nickname);
  net.set_offline_mode(false);
  // `join_seconds` bounds each wait separately: with 10, a joining client can spend about 10
  // seconds connecting, 10 finding the room and 10 entering it.
  if (!pace.until([&] { return net.connection_state() == engine::net::ConnectionState::Connected; }, o.join_seconds))
    return failed(net.connection_problem().empty() ? "the server did not answer" : net.connection_problem(), net);

  std::string refused;
  const auto refused_token = net.events.room_refused.listen([&](const std::string& why) { refused = why; });
  if (o.create) {
    engine::net::RoomOptions room;
    room.name = o.room;
    room.max_players = o.max_players;
    room.properties = settings.ToProperties();
    // Set after the settings are turned into properties, so this option wins over a value they may
    // carry for the same key.
    room.properties[kit::room_keys::kWithBots] = o.with_bots;
    net.create_room(room);
  } else {
    // The room may not be listed yet (its master is still on the way): ask again until it is.
    double next_ask = 0.0;
    bool asked_to_join = false;
    pace.until([&] {
      if (net.in_room() || !refused.empty()) return true;
      if (!asked_to_join) {
        for (const engine::net::RoomListing& r : net.room_list())
          if (r.name == o.room) {
            // A false answer keeps the search going in the next frame; after a true one neither
            // the list nor the room is asked for again.
            asked_to_join = net.join_room(r);
            break;
          }
        if (!asked_to_join && engine::process_clock::wall_seconds() >= next_ask) {
          next_ask = engine::process_clock::wall_seconds() + 0.5;
          net.request_room_list();
        }
      }
      return false;
    }, o.join_seconds);
  }
  // The only wait for a client that creates the room; a joining one passes at once if it is
  // already in or refused.
  pace.until([&] { return net.in_room() || !refused.empty(); }, o.join_seconds);
  net.events.room_refused.unlisten(refused_token);
  if (!net.in_room()) return failed(refused.empty() ? "the room \"" + o.room + "\" could not be entered" : refused, net);
  if (!o.team.empty()) {
    const auto team = kit::team_from_name(o.team);
    arena::PlayerProperties::SetPlayerTeam(net, static_cast<kit::Team>(team.value_or(0)));
  }

  bool became_master = false;
  const auto master_token = net.events.master_changed.listen([&](const engine::net::RoomPlayer& p) {
    if (p.local) became_master = true;
  });
  const bool master_at_start = net.is_master();
  frontend::MainMenuManager::modeNumber = 1;
  // No presentation, a fighting player, and a physics step as long as a frame: 0.05 seconds at 20
  // hz.
  arena_scene_options() = ArenaSceneOptions{false, true, 1.0f / static_cast<float>(o.hz)};
  engine.load_scene(kArena);

  ArenaRunResult result;
  const double start = engine::process_clock::wall_seconds();
  const double cpu_start = engine::process_clock::cpu_seconds();
  double ended_at = -1.0;
  bool left = false;
  nlohmann::json players;
  while (true) {
    pace.frame();
    const double t = engine::process_clock::wall_seconds() - start;
    const kit::kv_RoomSettings* referee = kit::kv_RoomSettings::Find(engine);
    // `ended_at` is negative until the end is seen, so the time and the roster are taken once. An
    // end seen at 61.2 seconds stops the loop at the first frame from 62.7 on.
    if (referee && referee->MatchEnded() && ended_at < 0.0) {
      ended_at = t;
      // The roster of the match as it ended: a player who goes while this client settles still played it.
      players = roster_of(net);
    }
    if (ended_at >= 0.0 && t - ended_at >= kSettleSeconds) break;
    if (o.leave_after > 0.0 && t >= o.leave_after) {
      left = true;
      break;
    }
    // Caps the whole loop, so it can also cut the settling short.
    if (t >= o.seconds) break;
    if (!net.in_room()) {
      // The server dropped this client (or it lost the connection) before the match ended.
      if (ended_at < 0.0) {
        net.events.master_changed.unlisten(master_token);
        return failed("the room was lost during the match", net);
      }
      break;
    }
  }
  result.report = arena_report(engine);
  result.finished = result.report.value("finished", false);
  result.frames = runner.frames_run();
  result.wall_seconds = engine::process_clock::wall_seconds() - start;
  result.cpu_seconds = engine::process_clock::cpu_seconds() - cpu_start;
  result.report["online"] = true;
  result.report["room"] = o.room;
  result.report["master_at_start"] = master_at_start;
  result.report["master"] = net.is_master();
  result.report["became_master"] = became_master;
  // Recorded before the leave below, so a client that goes by `leave_after` can still report true
  // here.
  result.report["in_room"] = net.in_room();
  result.report["left"] = left;
  result.report["players"] = ended_at >= 0.0 ? std::move(players) : roster_of(net);
  nlohmann::json calls = nlohmann::json::object();
  for (const auto& [name, tally] : net.call_tally()) calls[name] = {{"sent", tally.sent}, {"heard", tally.heard}};
  result.report["calls"] = std::move(calls);
  net.events.master_changed.unlisten(master_token);
  if (left) {
    net.leave_room();
    // The leave reaches the server before this process goes.
    for (int i = 0; i < 5; ++i) pace.frame();
  }
  return result;
}

}  // namespace scenes
