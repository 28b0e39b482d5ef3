/*
 * Assembles the arena match in a fixed order and puts shared state back on the way to the menu.
 * The build first makes sure there is a room, since the room's settings choose the mode and the
 * level; it then registers the bodies the network spawns by name, builds the level with its spawn
 * points, and adds the objects that run the match. Music, HUD and finish sheet come last and only
 * with presentation on, so a headless host stops before them. Leaving through the HUD and through
 * the finish screen ends in the same return function.
 */
#include "scenes/arena_scene.hpp"

#include "arena/arena_player.hpp"
#include "arena/bot_template.hpp"
#include "arena/kv_ai_mananger.hpp"
#include "arena/online_match_exit.hpp"
#include "core/saved_keys.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/net_object.hpp"
#include "engine/net/network.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/main_menu_manager.hpp"
#include "frontend/mode_controller.hpp"
#include "frontend/mode_selection.hpp"
#include "frontend/multi_setting.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_game_finish.hpp"
#include "kit/kv_game_manager.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_kill_cam_ui.hpp"
#include "kit/kv_kill_feed.hpp"
#include "kit/kv_lobby.hpp"
#include "kit/kv_object_pool.hpp"
#include "kit/kv_room_settings.hpp"
#include "kit/kv_scoreboard.hpp"
#include "mission/gameplay_controller.hpp"
#include "kit/health_bar.hpp"
#include "kit/health_bar_canvas.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"
#include "scenes/arena_finish_panel.hpp"
#include "scenes/arena_hud_panel.hpp"
#include "scenes/level_builder.hpp"
#include "scenes/level_environment.hpp"
#include "scenes/scene_list.hpp"
#include "weapons/weapon_templates.hpp"

namespace scenes {
namespace {

using engine::Entity;

/// The kill feed's networked object, the same identifier on every client.
constexpr engine::net::ViewId kKillFeedView = 12;
/// Rounds kept ready for a full room of bots firing at once.
constexpr int kPrewarmedRounds = 64;

// Any level but 2 falls back to the first.
const char* level_name(int level) { return level == 2 ? "env2" : "env1"; }

/// The team spawn points of the level, under its root, handed to the game manager.
void add_spawn_points(engine::Engine& e, const BuiltLevel& level, kit::kv_GameManager& manager) {
  // A level that was not built leaves the manager's spawn lists as they are.
  if (!level.root || !level.environment) return;
  Entity& group = e.create_entity("ArenaSpawns", level.root);
  auto add = [&](const std::vector<core::PlayerStart>& points, const char* team,
                 std::vector<engine::WeakRef<Entity>>& into) {
    // Each point goes into its team's list and into the shared one: three Delta and three Recon
    // points add three, three and six entries.
    for (std::size_t i = 0; i < points.size(); ++i) {
      Entity& point = e.create_entity(std::string(team) + " Spawn " + std::to_string(i), &group);
      point.transform().set_position(points[i].position);
      // Only the yaw is taken, so the point stays upright.
      point.transform().set_rotation(engine::Transform::euler_to_quat({0.0f, points[i].yaw, 0.0f}));
      into.emplace_back(&point);
      manager.SpawnPoints.emplace_back(&point);
    }
  };
  const core::ArenaSpawns& spawns = level.environment->layout().arena;
  add(spawns.delta, "Delta", manager.Team1SpawnPoints);
  add(spawns.recon, "Recon", manager.Team2SpawnPoints);
  if (spawns.empty()) engine::log::error("level {} has no arena spawn points", level.root->name);
}

void return_to_mode_selection(engine::Engine& e) {
  // The normal way back: no removal warning on arrival, and the mode selection opens again.
  frontend::MainMenuManager::kickedFromMulti = false;
  // An online match goes back to the multiplayer lobby, offline practice to its mode selection.
  if (frontend::MainMenuManager::modeNumber == 1 && !engine::net::service(e).offline_mode())
    frontend::MainMenuManager::multiMode = true;
  else
    frontend::ModeSelection::openOnArrival = true;
  // This flag is static and the speed belongs to the engine's clock, so both would outlast the
  // scene and carry over into the menu.
  kit::HealthBar::MatchFinished = false;
  e.clock().set_speed(1.0f);
  engine::net::service(e).leave_room();
  e.load_scene(kMainMenu);
}

}  // namespace

engine::ResettableStatic<ArenaSceneOptions>& arena_scene_options() {
  static engine::ResettableStatic<ArenaSceneOptions> options{ArenaSceneOptions{}};
  return options;
}

void build_arena_scene(engine::Engine& e) {
  // A copy of the options; the build itself does not put them back to their defaults afterwards.
  const ArenaSceneOptions options = arena_scene_options().get();
  engine::net::NetworkService& net = engine::net::service(e);
  // Opened without the lobby (a test, a tool): an offline practice room with the default settings.
  if (!net.in_room() &&
      !kit::kv_Lobby::StartOfflineMatch(e, kit::MatchSettings{}, core::keys::kName.read(e.prefs()), options.player_fights))
    engine::log::error("the arena scene could not open a room; the match has no bots");
  // Read only after a room was sought above, so an offline room just opened is read back too. If
  // there is still none, the defaults keep the build going.
  const kit::MatchSettings settings =
      net.room() ? kit::MatchSettings::FromRoom(*net.room()) : kit::MatchSettings{};
  // Zero or less selects the mission's step; a host at 30 frames a second passes about 0.033 and
  // so gets one physics step a frame.
  e.clock().set_physics_step_seconds(options.physics_step > 0.0f ? options.physics_step
                                                                  : mission::GameplayController::kPhysicsStep);
  e.clock().set_speed(1.0f);
  kit::HealthBar::MatchFinished = false;
  // These settings are reached through one shared instance, so the values of an earlier match are
  // replaced before anything is built.
  kit::kv_GameSettings::Instance().OneTeamMode = kit::is_one_team_mode(settings.Mode);
  kit::kv_GameSettings::Instance().LocalTeam = kit::Team::None;

  // What the room spawns by name.
  arena::BotBodySettings body;
  body.health_bar = options.presentation;
  body.presentation = options.presentation;
  // Registered ahead of the match objects below, so the names are known before a body can be asked
  // for.
  net.register_template(kit::kv_GameData::Instance().BotTeam1, arena::bot_template(kit::Team::Delta, body));
  net.register_template(kit::kv_GameData::Instance().BotTeam2, arena::bot_template(kit::Team::Recon, body));
  net.register_template(kit::kv_GameData::Instance().PlayerTemplate, arena::arena_player_template());
  // Another player's body, as this client sees it.
  net.register_copy_template(kit::kv_GameData::Instance().PlayerTemplate, arena::remote_player_template(options.presentation));
  // The bots' rounds are pooled under their own name beside the player's.
  // A host that nobody watches flies its rounds without tracers.
  weapons::effect_pool(e).RegisterTemplate(
      "Bullet", options.presentation ? weapons::bullet_template() : arena::unseen_round_template(), kPrewarmedRounds);

  if (options.presentation) {
    engine::UiSystem::of(e);
    kit::build_health_canvas(e);
  }
  const BuiltLevel level = build_level(e, level_name(settings.Level));
  if (level.root) level.root->set_active(true);

  Entity& manager_object = e.create_entity(arena_names::kGameManager);
  auto& game_manager = manager_object.add<kit::kv_GameManager>();
  manager_object.add<kit::kv_RoomSettings>();
  add_spawn_points(e, level, game_manager);

  Entity& feed_object = e.create_entity(arena_names::kKillFeed);
  // The identifier must differ from the roster's, as both are scene views in one room.
  feed_object.add<engine::net::NetObject>().set_scene_view(kKillFeedView);
  auto& feed = feed_object.add<kit::kv_KillFeed>();

  Entity& roster_object = e.create_entity(arena_names::kRoster);
  roster_object.add<engine::net::NetObject>().set_scene_view(arena::kv_AIMananger::kViewID);
  auto& roster = roster_object.add<arena::kv_AIMananger>();
  // Taken from the menu's static, which therefore has to be set before the scene is loaded.
  roster.MultiplayerMode = frontend::MainMenuManager::modeNumber.get() == 1;
  roster.LocalPlayerFights = options.player_fights;

  Entity& finish_object = e.create_entity(arena_names::kGameFinish);
  auto& finish = finish_object.add<kit::kv_GameFinish>();
  finish.OnReturn = [&e] { return_to_mode_selection(e); };

  Entity& life_object = e.create_entity(arena_names::kPlayerLife);
  auto& life = life_object.add<arena::ArenaPlayerLife>();
  life.PlayerFights = options.player_fights;
  // The life component points at the finish component, which is why that one is created first.
  life.Finish = &finish;

  e.create_entity("ModeController").add<frontend::ModeController>();
  if (!net.offline_mode()) e.create_entity("OnlineMatchExit").add<arena::OnlineMatchExit>().MenuScene = kMainMenu;
  // The match has to run without anything created below, because hosts with presentation off, such
  // as the online run, end here.
  if (!options.presentation) return;

  // What a person sees and hears.
  Entity& music_object = e.create_entity("BackgroundMusic");
  auto& music = music_object.add<engine::SoundSource>();
  music.clip = engine::Audio::of(e).add_clip("arena_music", 96.0f);
  music.loop = true;
  music.play_when_enabled = true;

  Entity& settings_object = e.create_entity("MultiSetting");
  auto& controls = settings_object.add<frontend::MultiSetting>();
  controls.bgMusic = &music;
  // The slot follows the same rule as `level_name`: 2 fills `env2`, every other number `env1`.
  if (level.root) (settings.Level == 2 ? controls.env2 : controls.env1) = level.root;

  Entity& canvas = kit::widgets::hud_canvas(e, arena_names::kCanvas, 0);
  Entity& board_object = e.create_entity("Scoreboard");
  auto& board = board_object.add<kit::kv_Scoreboard>();
  Entity& cam_object = e.create_entity("KillCam");
  auto& cam = cam_object.add<kit::kv_KillCamUI>();
  // The feed was made with the match objects because it is networked; the board and the kill cam
  // exist only with presentation.
  build_arena_hud(e, canvas, ArenaHudParts{controls, feed, board, cam, [&e] { return_to_mode_selection(e); }});
  build_arena_finish_panel(e, canvas, finish);
}

}  // namespace scenes
