/*
 * Assembles the playable mission scene in code: a controller object, the kit's HUD parts, the
 * overlay panels, the dialogue and two levels, "env1" and "env2". build_gameplay_scene creates the
 * controller first, because the later steps write panels, sounds and spawn points into it.
 * build_levels comes near the end, since it needs both the controller and the dialogue. There,
 * hooks passed to the level builder turn level data into spawner components, and the spawn points
 * of both levels are merged into the controller's lists, indexed by campaign slot.
 */
#include "scenes/gameplay_scene.hpp"

#include "agents/soldier_template.hpp"
#include "agents/soldier_settings.hpp"
#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "core/saved_value_text.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/input/input_names.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_aspect_switch.hpp"
#include "engine/ui/ui_fit_inside.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/radio_group.hpp"
#include "frontend/main_menu_manager.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_loadout_display.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/kv_touch_controls.hpp"
#include "weapons/kv_weapon_switcher.hpp"
#include "mission/player_builder.hpp"
#include "mission/complete_controller.hpp"
#include "mission/complete_popup.hpp"
#include "mission/enemy_marker.hpp"
#include "mission/game_manager.hpp"
#include "mission/game_over_scrn.hpp"
#include "mission/game_play_loading_manager.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/gameplay_reward.hpp"
#include "mission/gameplay_shop.hpp"
#include "kit/health_bar_canvas.hpp"
#include "mission/hud_input_button.hpp"
#include "mission/level_up_animation.hpp"
#include "mission/level_up_controller.hpp"
#include "mission/levelup_effect.hpp"
#include "mission/levelup_popup.hpp"
#include "mission/mission_guidance.hpp"
#include "mission/mission_hud.hpp"
#include "mission/mission_keys.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"
#include "mission/prefab_spawner.hpp"
#include "mission/touch_screen_only.hpp"
#include "mission/wave_spawner.hpp"
#include "rewards/video_ads_manager.hpp"
#include "scenes/gameplay_parts.hpp"
#include "scenes/guidance_widgets.hpp"
#include "scenes/level_builder.hpp"
#include "core/level_table.hpp"

#include <map>
#include <string>

#include "campaign/dialogue_controller.hpp"
#include "mission/fuel_pick.hpp"
#include "scenes/dialogue_widgets.hpp"
#include "scenes/level_environment.hpp"
#include "scenes/mission_props_builder.hpp"

namespace scenes {
namespace {

using namespace gameplay_parts;

// --- The levels ---

void build_levels(engine::Engine& e, mission::GameplayController& c, campaign::DialogueController& dialogue) {
  // One soldier template per campaign slot, shared by both levels, so soldiers of the same slot
  // reuse it instead of building their own. The soldier hook captures this map by reference, so
  // the hook must not run after this function has returned.
  std::map<int, engine::Template> soldier_templates;
  LevelBuildHooks hooks;
  // The hooks put no player or soldier into the level themselves; they attach a spawner to the
  // point and tell it which template to use.
  hooks.on_player_start = [](Entity& point, const core::SlotSpawns&) {
    auto& spawner = point.add<mission::PrefabSpawner>();
    spawner.isPlayer = true;
    spawner.itemToSpawn = mission::player_template();
  };
  hooks.on_soldier = [&soldier_templates](Entity& point, const core::SoldierSpawn& soldier, const core::SlotSpawns& slot,
                                          const core::EnemyWave*) {
    // The first soldier met in a slot builds the template from that slot's difficulty and
    // environment; later ones find it here. For example, five soldiers in slot 2 cause one call to
    // soldier_template. Settings that differ between soldiers of one slot therefore belong on the
    // spawner, not in the template.
    auto found = soldier_templates.find(slot.slot);
    if (found == soldier_templates.end()) {
      // The soldiers wear the uniform of the level's side.
      auto settings = agents::SoldierSettings::with_difficulty(slot.difficulty);
      // The lookup can yield null; the uniform then stays as with_difficulty left it.
      if (const core::CampaignSlot* row = core::campaign_slot(slot.slot))
        settings.uniform = agents::SoldierUniform::of_environment(row->environment);
      found = soldier_templates.emplace(slot.slot, agents::soldier_template(settings)).first;
    }
    auto& spawner = point.add<mission::PrefabSpawner>();
    spawner.itemToSpawn = found->second;
    // A patrol route takes precedence: a soldier with both a route and a key point patrols, and
    // the key point is ignored. With neither, both flags keep their defaults.
    if (soldier.patrols()) {
      spawner.patrolEnemies = true;
      spawner.petrolPoints = soldier.patrol_route;
    } else if (soldier.key_point) {
      spawner.idleEnemies = true;
      spawner.keyPoint = *soldier.key_point;
    }
  };
  hooks.on_wave = [](Entity& wave_object, const core::EnemyWave& wave, const core::SlotSpawns&) {
    // The wave waits inactive; the group above it watches the kill count.
    Entity* group = wave_object.parent();
    // A wave object without a parent has nothing to carry its spawner, so it is skipped.
    if (!group) return;
    auto& spawner = group->add<mission::WaveSpawner>();
    spawner.army.emplace_back(&wave_object);
    spawner.afterKill = wave.after_kills;
  };

  // Elements of a braced list are evaluated left to right, so env1 is built completely before
  // env2, and env2 reuses any soldier templates env1 has already made.
  const BuiltLevel levels[2] = {build_level(e, "env1", hooks), build_level(e, "env2", hooks)};
  c.env1 = levels[0].root;
  c.env2 = levels[1].root;
  // Each mission counts its own pickups.
  mission::FuelPick::pickBomb = 0;
  // Props need both the root and the environment's layout, so a level lacking either gets none.
  for (const BuiltLevel& level : levels)
    if (level.root && level.environment) build_mission_props(e, *level.root, level.environment->layout(), &dialogue);
  // Both lists are sized up front so that the index equals the slot number, counted from zero. A
  // slot with no spawn object in either level keeps its empty entry.
  c.playerSpawnPoints.assign(core::kCampaignSlotCount, {});
  c.enemySpawnPoints.assign(core::kCampaignSlotCount, {});
  for (const BuiltLevel& level : levels) {
    if (!level.root) continue;
    for (int slot = 0; slot < core::kCampaignSlotCount; ++slot) {
      const SlotObjects& objects = level.slots[static_cast<std::size_t>(slot)];
      // The null checks let the two levels fill one list without erasing each other. If slot 3 has
      // a player spawn only in env1, the first pass writes entry 3 and the second finds null and
      // leaves it. If both levels had one, env2's would win, being written last.
      if (objects.player_spawn) c.playerSpawnPoints[static_cast<std::size_t>(slot)] = objects.player_spawn;
      if (objects.enemy_spawn) c.enemySpawnPoints[static_cast<std::size_t>(slot)] = objects.enemy_spawn;
    }
  }
}

}  // namespace

// The order of the steps matters: components are created before their addresses are handed out,
// and panels are built in the order they are drawn.
void build_gameplay_scene(engine::Engine& engine) {
  // The step comes from the controller's own constant, so the engine clock and the mission code
  // work from the same value.
  engine.clock().set_physics_step_seconds(mission::GameplayController::kPhysicsStep);
  engine::Audio& audio = engine::Audio::of(engine);

  // The controller with its shop and video offers, all on one object.
  Entity& controller_object = engine.create_entity(kGameplayControllerName);
  auto& controller = controller_object.add<mission::GameplayController>();
  controller_object.add<mission::MissionKeys>().controller = &controller;
  auto& shop = controller_object.add<mission::GameplayShop>();
  auto& reward = controller_object.add<mission::GameplayReward>();
  auto& guidance = controller_object.add<mission::MissionGuidance>();
  auto& marker = controller_object.add<mission::EnemyMarker>();
  marker.enemyTag = agents::kSoldierTag;
  auto& ui_source = controller_object.add<engine::SoundSource>();
  // The controller and the shop share this one sound source; music and dialogue get sources on
  // their own objects.
  controller._audioSource = &ui_source;
  controller._gameplayShop = &shop;
  controller.completeClip = audio.add_clip(kCompleteClip, 2.5f);
  controller.settingClip = audio.add_clip(kSettingClip, 0.25f);
  controller.backClip = audio.add_clip(kBackClip, 0.25f);
  controller.otherClip = audio.add_clip(kOtherClip, 0.15f);
  shop.gamePlayController = &controller;
  shop.audioPlay = &ui_source;
  // Reads otherClip, so it must stay below the line that loads that clip.
  shop.clickSound = controller.otherClip;
  reward.gamePlayController = &controller;
  // The mode is read each time the function is called, not once while the scene is built.
  reward.multiplayerPlay = [] { return frontend::MainMenuManager::modeNumber.get() == 1; };
  // The rewarded-video controller normally arrives from the menu; a mission opened directly
  // brings its own so the offers still work.
  rewards::VideoAdsManager::of(engine);

  Entity& music_object = engine.create_entity("BackgroundMusic");
  auto& music = music_object.add<engine::SoundSource>();
  music.clip = audio.add_clip(kMusicClip, 96.0f);
  music.loop = true;
  music.play_when_enabled = true;
  controller.bgMusic = &music;

  engine.create_entity("GameManager").add<mission::GameManager>();

  // The kit's HUD parts live on one always-active object, so hiding the HUD panel never stops
  // them; their widgets sit on the HUD panel. The gun rig finds and uses them.
  Entity& kit_hud = engine.create_entity(kKitHudName);
  kit_hud.add<kit::kv_Crosshair>();
  kit_hud.add<kit::kv_PlayerInterface>();
  kit_hud.add<kit::kv_LoadoutDisplay>();
  kit_hud.add<weapons::kv_WeaponSwitcher>();
  kit_hud.add<kit::kv_TouchControls>();
  auto& sensor = kit_hud.add<kit::kv_AutoFire>();
  sensor.set_enabled(false);  // switched on by the fire mode, 5 s into an automatic-fire mission
  controller.autoFireScript = &sensor;

  Entity& health_canvas = kit::build_health_canvas(engine);

  // The overlay panels, in draw order (later ones on top).
  Entity& canvas = ui::hud_canvas(engine, kGameplayCanvasName, 0);
  // Bundles what the panel builders need. It is a local, so nothing that outlives this function
  // may keep a pointer to the bundle itself.
  Scene s{engine, controller, shop, reward, guidance, marker, canvas};
  Entity& hud = ui::stretch(engine, canvas, kGameplayPanelName);
  build_hud(s, kit_hud, hud);
  controller.gameplayPanel = &hud;
  controller.shopPanel = &build_shop(s);
  controller.levelCompleteLabel = &build_complete_label(s);
  controller.levelFailLabel = &build_fail_label(s);
  controller.levelPausePanel = &build_pause(s);
  controller.settingPanel = &build_settings(s);
  // The complete and fail panels are kept in named references because build_level_up needs them as
  // well as the controller.
  Entity& complete_panel = build_complete_panel(s);
  controller.levelCompletePanel = &complete_panel;
  Entity& fail_panel = build_fail_panel(s);
  controller.levelFailPanel = &fail_panel;
  // The rating prompt points to the rating page of the link settings; without one it is not built.
  const core::LinkSettings& links = core::GameServices::of(engine).links();
  controller.storeAddress = links.ratePage;
  controller.applicationIdentifier.clear();
  // With an empty address rateUsPanel is not assigned here, so code using it has to allow for a
  // missing panel.
  if (!links.ratePage.empty()) controller.rateUsPanel = &build_rate_us(s);
  build_level_up(s, complete_panel, fail_panel, health_canvas);
  build_reward_overlay(s);
  // Built after the other overlay panels, so it is drawn above them.
  controller.loadingPanel = &build_loading(s);

  // The mission's dialogue: intercom lines, star objectives and the stars of a cleared mission.
  Entity& dialogue_object = engine.create_entity("DialogueController");
  // Created before the levels because build_levels passes its address to the mission props.
  auto& dialogue = dialogue_object.add<campaign::DialogueController>();
  dialogue_object.add<engine::SoundSource>();
  dialogue.announceAtStart = true;
  dialogue.dialogueAlert = audio.add_clip("dialogue_alert", 0.4f);
  dialogue.winSound = controller.completeClip;
  build_dialogue_hud(engine, hud, dialogue);

  build_levels(engine, controller, dialogue);
  // Neither of these calls is handed the built levels, so anything they use from them has to be
  // looked up; keep them after build_levels.
  build_terminal_taps(engine, hud);
  build_scenery_options(engine);
}

}  // namespace scenes
