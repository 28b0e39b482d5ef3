/*
 * Plays one offline arena match with bots, frame by frame from a seed, and turns the outcome into
 * a JSON report. run_arena_match opens the room, loads the arena and steps the runner until the
 * finish screen has paid or the frame cap is reached. arena_report then reads the room, the bot
 * roster and the finish screen, so it must run while the scene still exists.
 */
#include "scenes/arena_match_run.hpp"

#include "arena/kv_ai_mananger.hpp"
#include "arena/player_properties.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/net/network.hpp"
#include "engine/process_clock.hpp"
#include "kit/bot_skill.hpp"
#include "kit/kv_game_finish.hpp"
#include "kit/kv_lobby.hpp"
#include "kit/kv_room_settings.hpp"
#include "kit/room_values.hpp"
#include "scenes/arena_scene.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace scenes {
namespace {

constexpr double kWarmUpSeconds = 1.0;

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a plain char can hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

nlohmann::json arena_report(engine::Engine& engine) {
  using nlohmann::json;
  json report = json::object();
  const kit::kv_RoomSettings* settings = kit::kv_RoomSettings::Find(engine);
  const arena::kv_AIMananger* roster = arena::kv_AIMananger::Instance(engine);
  const engine::net::RoomState* room = engine::net::service(engine).room();
  // Without settings or a room the report is an empty object, so readers must allow for absent
  // keys.
  if (!settings || !room) return report;
  const kit::MatchSettings& s = settings->Settings;
  const bool teams = !kit::is_one_team_mode(s.Mode);
  report["mode"] = lower(kit::game_mode_enum_name(s.Mode));
  report["level"] = s.Level;
  report["skill"] = std::string(kit::bot_skill_profile(s.BotSkill).name);
  report["bots"] = roster ? static_cast<int>(roster->BotsStatistics.size()) : 0;
  report["seconds"] = std::lround(settings->ElapsedSeconds());
  report["finished"] = settings->MatchEnded();
  // Before the end there is no winner yet, so the current leader is reported under the same key.
  report["winner"] = settings->MatchEnded() ? settings->Winner() : settings->Leader();
  json bots = json::array();
  json team_totals = json::object();
  // Kills and deaths start at 0 so that the loop below can add to them. The score comes from the
  // room, while kills and deaths are summed over the bots alone.
  if (teams)
    for (kit::Team t : {kit::Team::Delta, kit::Team::Recon})
      team_totals[std::string(kit::team_name(t))] = {
          {"score", arena::PlayerProperties::GetRoomScore(*room, t)}, {"kills", 0}, {"deaths", 0}};
  if (roster)
    for (const arena::BotsStats& b : roster->BotsStatistics) {
      bots.push_back({{"name", b.Name}, {"team", std::string(kit::team_name(b.Team))}, {"kills", b.Kills},
                      {"deaths", b.Deaths}, {"score", b.Score}});
      // A bot on any other team is listed but not totalled: its name has no entry here, and
      // reading a number from the null that indexing creates would throw.
      if (teams && (b.Team == kit::Team::Delta || b.Team == kit::Team::Recon)) {
        json& t = team_totals[std::string(kit::team_name(b.Team))];
        t["kills"] = t["kills"].get<int>() + b.Kills;
        t["deaths"] = t["deaths"].get<int>() + b.Deaths;
      }
    }
  report["teams"] = teams ? team_totals : json(nullptr);
  report["bot_stats"] = std::move(bots);
  const kit::kv_GameFinish* finish = engine.find_first<kit::kv_GameFinish>();
  const auto& paid = finish ? finish->Paid() : std::nullopt;
  report["experience"] = paid ? paid->Total : 0;
  report["gold"] = paid ? paid->Gold : 0;
  return report;
}

ArenaRunResult run_arena_match(engine::Engine& engine, const ArenaRunOptions& o) {
  ArenaRunResult result;
  kit::MatchSettings settings;
  settings.Mode = o.mode;
  settings.Level = o.level;
  settings.BotCount = o.bots;
  settings.BotSkill = o.skill;
  // The limit is in whole seconds and rounded up, so 90.2 becomes 91 and the match is never
  // shorter than asked.
  settings.TimeLimit = static_cast<int>(std::ceil(o.seconds));
  settings.ScoreLimit = o.score_limit.value_or(kit::MatchSettings::DefaultScoreLimit(o.mode));
  // Seeded before the scene is built, so that every draw of the match comes from the seed.
  engine::HeadlessRunner runner(engine, o.seed, 1.0f / static_cast<float>(o.hz));
  arena_scene_options() = ArenaSceneOptions{false, false, 1.0f / static_cast<float>(o.hz)};
  // The room must be open before the scene loads. On failure the result holds only an error entry,
  // and no frame is run.
  if (!kit::kv_Lobby::StartOfflineMatch(engine, settings, core::keys::kName.read(engine.prefs()), false)) {
    result.report = {{"error", "the match room could not be opened"}};
    return result;
  }
  engine.load_scene(kArena);

  // The cost is measured from the end of the first second of play: building the level, its
  // navigation mesh and the first bodies is paid once, not per second of a match.
  double cpu_start = engine::process_clock::cpu_seconds();
  double wall_start = engine::process_clock::wall_seconds();
  double next_tick = wall_start;
  bool measuring = false;
  // The referee ends the match at its limit; a few frames more let every client hear of it and
  // the finish screen pay. The frame cap only guards against a referee that never ends it.
  const long long frame_cap = static_cast<long long>((o.seconds + 5.0) * o.hz) + 10;
  int frames_after_end = -1;
  const engine::WeakRef<kit::kv_GameFinish> finish = engine.find_first<kit::kv_GameFinish>();
  while (runner.frames_run() < frame_cap) {
    runner.step();
    // The counter starts at -1: the first paid frame makes it 0 and the next makes it 1, so
    // exactly one more frame runs after the payment is seen.
    if (finish && finish->Paid() && ++frames_after_end >= 1) break;
    if (!measuring && engine.clock().game_seconds() >= kWarmUpSeconds) {
      measuring = true;
      cpu_start = engine::process_clock::cpu_seconds();
      wall_start = engine::process_clock::wall_seconds();
    }
    if (o.realtime) {
      // The deadline advances by a fixed step and not from the current time, so one slow frame
      // does not delay all later ones. At 50 frames per second each step is 0.02 seconds.
      next_tick += 1.0 / o.hz;
      engine::process_clock::sleep_until(next_tick);
    }
  }
  result.cpu_seconds = engine::process_clock::cpu_seconds() - cpu_start;
  result.wall_seconds = engine::process_clock::wall_seconds() - wall_start;
  result.frames = runner.frames_run();
  result.report = arena_report(engine);
  // The default covers the empty report, which then counts as not finished.
  result.finished = result.report.value("finished", false);
  result.report["frames"] = result.frames;
  result.report["seed"] = o.seed;
  // Timings differ from run to run and between machines, so they enter the report only for a
  // real-time run; the result's own fields hold them either way.
  if (o.realtime) {
    result.report["hz"] = o.hz;
    result.report["cpu_seconds"] = result.cpu_seconds;
    result.report["wall_seconds"] = result.wall_seconds;
    result.report["cpu_per_wall_second"] = result.wall_seconds > 0.0 ? result.cpu_seconds / result.wall_seconds : 0.0;
  }
  return result;
}

}  // namespace scenes
