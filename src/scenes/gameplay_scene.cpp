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
#include "mission/mission_widgets.hpp"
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

/// Gives a HUD object one place on a landscape window and another on a portrait one.
void tall_place(Entity& object, const Place& wide, const Place& tall) {
  auto& to = object.add<engine::UiAspectSwitch>();
  to.wide = {wide.anchor, wide.anchor, wide.pivot, wide.pos, wide.size};
  to.tall = {tall.anchor, tall.anchor, tall.pivot, tall.pos, tall.size};
}

// --- The HUD ---

void build_hud(Scene& s, Entity& kit_hud, Entity& panel) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  auto& view = kit_hud.add<mission::MissionHud>();

  // The scope overlay sits lowest so the buttons stay usable while zoomed.
  Entity& scope = ui::stretch(e, "ScopeOverlay", panel);
  scope.tag = mission::GameManager::kScopeTag;
  ui::image(scope, glm::vec4(0.0f, 0.0f, 0.0f, 0.85f), "scope_overlay", false);

  // Kill counter, top left: kills so far / the target.
  Entity& counter = ui::rect(e, "KillCounter", panel, anchored({0, 1}, {0, 1}, {24, -24}, {236, 78}));
  ui::image(counter, ui::kHudGlass, {}, false);
  ui::label(e, "Caption", counter, "TARGETS DOWN", anchored({0, 1}, {0, 1}, {14, -8}, {210, 20}), ui::kSmallSize,
            engine::TextAnchor::UpperLeft, ui::kMuted, engine::FontStyle::Bold);
  c.enemyKilledText = &ui::label(e, hud_names::kEnemyKilledText, counter, "0", anchored({0, 0}, {0, 0}, {14, 8}, {70, 42}), 34,
                                 engine::TextAnchor::LowerRight, ui::kWhite, engine::FontStyle::Bold);
  ui::label(e, "Slash", counter, "/", anchored({0, 0}, {0, 0}, {88, 8}, {24, 42}), 30, engine::TextAnchor::LowerCenter,
            ui::kMuted);
  c.remainingEnemyText = &ui::label(e, "RemainingEnemyText", counter, "0",
                                    anchored({0, 0}, {0, 0}, {116, 8}, {100, 42}), 34, engine::TextAnchor::LowerLeft,
                                    ui::kAmber, engine::FontStyle::Bold);

  // Pause, top right.
  ui::button(e, kPauseButtonName, panel, "II", anchored({1, 1}, {1, 1}, {-24, -24}, {68, 68}), ButtonStyle::Secondary,
             [&c] { c._PauseButton(); });

  // The kit's message list under the counter: five short lines, narrow enough to leave the top
  // centre to the objective banner.
  view.messages = &ui::label(e, "Messages", panel, "", anchored({0, 1}, {0, 1}, {24, -116}, {320, 120}),
                             ui::kSmallSize, engine::TextAnchor::UpperLeft, ui::kWhite);
  // On a portrait window the top row has no room for the loadout strip: it takes a row of its
  // own under the counter, and the texts below it move down a row.
  tall_place(view.messages->entity(), anchored({0, 1}, {0, 1}, {24, -116}, {320, 120}),
             anchored({0, 1}, {0, 1}, {24, -270}, {320, 120}));

  // Loadout strip, top centre, with the weapon switcher's arrows.
  // Wide enough for the arrows, and it shrinks on a window too narrow for it.
  Entity& strip = ui::rect(e, "Loadout", panel, anchored({0.5f, 1}, {0.5f, 1}, {0, -24}, {748, 40}));
  tall_place(strip, anchored({0.5f, 1}, {0.5f, 1}, {0, -24}, {748, 40}), anchored({0.5f, 1}, {0.5f, 1}, {0, -116}, {748, 40}));
  strip.add<engine::UiFitInside>();
  for (int i = 0; i < 4; ++i) {
    Entity& slot = ui::rect(e, "Slot " + std::to_string(i + 1), strip, at({-234.0f + 156.0f * i, 0}, {148, 40}));
    view.loadoutBacks[static_cast<std::size_t>(i)] = &ui::image(slot, ui::kHudGlass, {}, false);
    view.loadoutNames[static_cast<std::size_t>(i)] =
        &ui::label(e, "Name", slot, "-", at({0, 0}, {140, 40}), ui::kSmallSize, engine::TextAnchor::MiddleCenter,
                   ui::kMuted, engine::FontStyle::Bold);
  }
  auto& switcher = *kit_hud.find<kit::kv_WeaponSwitcher>();
  ui::button(e, "PreviousWeaponButton", strip, "<", at({-350, 0}, {48, 40}), ButtonStyle::Quiet,
             [&switcher] { switcher.OnPrevious(); });
  ui::button(e, hud_names::kNextWeaponButton, strip, ">", at({350, 0}, {48, 40}), ButtonStyle::Quiet,
             [&switcher] { switcher.OnNext(); });

  auto& interface = *kit_hud.find<kit::kv_PlayerInterface>();
  interface.FireModeWidget = &ui::label(e, "FireModeText", panel, "", anchored({0.5f, 1}, {0.5f, 1}, {0, -70}, {320, 24}),
                                        ui::kSmallSize, engine::TextAnchor::MiddleCenter, ui::kMuted);
  tall_place(interface.FireModeWidget->entity(), anchored({0.5f, 1}, {0.5f, 1}, {0, -70}, {320, 24}),
             anchored({0.5f, 1}, {0.5f, 1}, {0, -166}, {320, 24}));

  // Crosshair in the middle: four ticks and a dot, spread by the kit's crosshair size.
  Entity& cross = ui::rect(e, "Crosshair", panel, at({0, 0}, {80, 80}));
  view.crosshair = &cross;
  const glm::vec2 tick_sizes[4] = {{3, 12}, {3, 12}, {12, 3}, {12, 3}};
  const char* tick_names[4] = {"Up", "Down", "Left", "Right"};
  for (std::size_t i = 0; i < 4; ++i) {
    Entity& tick = ui::rect(e, tick_names[i], cross, at({0, 0}, tick_sizes[i]));
    ui::image(tick, ui::kWhite, {}, false);
    view.crosshairTicks[i] = &tick;
  }
  Entity& dot = ui::rect(e, "Dot", cross, at({0, 0}, {4, 4}));
  view.crosshairDot = &ui::image(dot, ui::kWhite, "round", false);

  // The auto-fire sensor's charge bar under the crosshair (the sensor shows it while it charges).
  Entity& bar = ui::rect(e, "AutoFireBar", panel, at({0, -58}, {128, 8}));
  ui::image(bar, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f), {}, false);
  Entity& bar_fill = ui::stretch(e, "Fill", bar);
  auto& fill = ui::image(bar_fill, ui::kAmber, {}, false);
  fill.type = engine::ImageType::Filled;
  fill.fill_method = engine::FillMethod::Horizontal;
  fill.set_fill_amount(0.0f);
  bar.set_active(false);
  auto& sensor = *kit_hud.find<kit::kv_AutoFire>();
  sensor.BarUI = &bar;
  sensor.BarImage = &fill;

  // Ammunition, bottom right.
  Entity& ammo = ui::rect(e, "Ammo", panel, anchored({1, 0}, {1, 0}, {-24, 24}, {236, 82}));
  // On a portrait window the health bar takes the bottom's middle: the readout goes above the
  // thumb's buttons.
  tall_place(ammo, anchored({1, 0}, {1, 0}, {-24, 24}, {236, 82}), anchored({1, 0}, {1, 0}, {-24, 456}, {236, 82}));
  ui::image(ammo, ui::kHudGlass, {}, false);
  interface.GunNameWidget = &ui::label(e, hud_names::kGunName, ammo, "", anchored({0, 1}, {0, 1}, {14, -6}, {210, 22}),
                                       ui::kSmallSize, engine::TextAnchor::UpperLeft, ui::kMuted,
                                       engine::FontStyle::Bold);
  interface.AmmoTextWidget = &ui::label(e, hud_names::kAmmoText, ammo, "", anchored({0, 0}, {0, 0}, {14, 6}, {110, 46}), 38,
                                        engine::TextAnchor::LowerLeft, ui::kWhite, engine::FontStyle::Bold);
  interface.ClipsTextWidget = &ui::label(e, hud_names::kClipsText, ammo, "", anchored({0, 0}, {0, 0}, {126, 10}, {100, 30}),
                                         ui::kBodySize, engine::TextAnchor::LowerLeft, ui::kMuted);

  // The on-screen controls, only on a touch screen: elsewhere the keys do their work and the
  // buttons would sit over the gun.
  Entity& touch = ui::stretch(e, kTouchControlsName, panel);
  touch.add<mission::TouchScreenOnly>();

  // Manual fire buttons: one under each thumb (hidden in automatic fire, where one button under
  // the right thumb stands in for them, so a finger can still fire).
  auto hold = [&](engine::Button& b, std::string_view name, bool tap) {
    auto& input = b.entity().add<mission::HudInputButton>();
    input.buttonName = std::string(name);
    input.tapOnly = tap;
  };
  engine::Button& fire1 = ui::button(e, kFireButton1Name, touch, "FIRE",
                                     anchored({1, 0}, {1, 0}, {-44, 124}, {150, 150}), ButtonStyle::Danger);
  hold(fire1, engine::input_names::kFire, false);
  c.fireButton1 = &fire1.entity();
  engine::Button& fire2 = ui::button(e, kFireButton2Name, touch, "FIRE", anchored({0, 0}, {0, 0}, {44, 250}, {120, 120}),
                                     ButtonStyle::Danger);
  hold(fire2, engine::input_names::kFire, false);
  c.fireButton2 = &fire2.entity();
  engine::Button& fire = ui::button(e, kTouchFireButtonName, touch, "FIRE",
                                    anchored({1, 0}, {1, 0}, {-44, 124}, {150, 150}), ButtonStyle::Danger);
  hold(fire, engine::input_names::kFire, false);
  view.touchFireButton = &fire.entity();
  view.manualFireButton = &fire1.entity();

  // Rig actions, beside the fire button.
  hold(ui::button(e, hud_names::kReloadButton, touch, "RELOAD", anchored({1, 0}, {1, 0}, {-212, 132}, {84, 84}),
                  ButtonStyle::Secondary),
       engine::input_names::kReload, true);
  hold(ui::button(e, "AimButton", touch, "AIM", anchored({1, 0}, {1, 0}, {-212, 228}, {84, 84}), ButtonStyle::Secondary),
       engine::input_names::kAim, false);
  ui::button(e, "ZoomButton", touch, "SCOPE", anchored({1, 0}, {1, 0}, {-304, 228}, {84, 84}), ButtonStyle::Quiet,
             [&c] { c._ZoomButton(); });
  hold(ui::button(e, "JumpButton", touch, "JUMP", anchored({1, 0}, {1, 0}, {-44, 290}, {84, 70}), ButtonStyle::Secondary),
       engine::input_names::kJump, true);
  hold(ui::button(e, "CrouchButton", touch, "CROUCH", anchored({1, 0}, {1, 0}, {-44, 372}, {84, 70}),
                  ButtonStyle::Secondary),
       engine::input_names::kCrouch, false);

  // Supplies: grenade and adrenaline, each with its owned count in a corner badge.
  auto supply = [&](const char* name, const char* caption, glm::vec2 pos, std::function<void()> on_click,
                    engine::WeakRef<engine::Text>& count, core::keys::IntKey supply_key) -> engine::Button& {
    engine::Button& b = ui::button(e, name, touch, caption, anchored({1, 0}, {1, 0}, pos, {84, 84}),
                                   ButtonStyle::Secondary, std::move(on_click));
    // The caption keeps to the lower band, the badge sits inside the top-right corner: neither
    // covers the other, nor the next button.
    if (engine::Text* label = ui::caption_of(b.entity()))
      engine::UiRect::of(label->entity()).set_layout({0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-8, 30});
    Entity& badge = ui::rect(e, "Badge", b.entity(), anchored({1, 1}, {1, 1}, {-4, -4}, {30, 30}));
    ui::image(badge, ui::kAmber, "round", false);
    count = &ui::label(e, hud_names::kBadgeCount, badge, "0", at({0, 0}, {30, 30}), ui::kSmallSize, engine::TextAnchor::MiddleCenter,
                       ui::kAmberDark, engine::FontStyle::Bold);
    // The count on the button is the saved count itself, as the ammunition readout is.
    core::SavedValueText::bind(*count.get(), core::show_plain(supply_key));
    return b;
  };
  c.grenadeButton =
      &supply(kGrenadeButtonName, "GRENADE", {-304, 132}, [&c] { c._GrenadeButton(); }, c.grenadeText, core::keys::kGrenade);
  c.medicKitButton = &supply(kInjectionButtonName, "HEAL", {-396, 132}, [&c] { c._InjectionButton(); }, c.injectionText,
                             core::keys::kInjection);

  // The "not enough gold" notice, just above the crosshair (the top centre is the objective's).
  engine::Text& notice = ui::label(e, "GoldNotice", panel, "Not enough gold", at({0, 96}, {560, 44}),
                                   ui::kHeadingSize, engine::TextAnchor::MiddleCenter, ui::kAmber,
                                   engine::FontStyle::Bold);
  notice.entity().set_active(false);
  c._text = &notice;

  build_guidance_hud(e, panel, s.guidance, s.marker);
}

// --- Pause and settings ---

Entity& build_pause(Scene& s) {
  mission::GameplayController& c = s.controller;
  Entity& panel = overlay(s, kPausePanelName, true);
  // The buttons on the left; on the right what the mission asks and which controls do what, for
  // a player who paused to find out.
  Entity& box = fitted_card(s, "Card", panel, {940, 470});
  title(s, box, "PAUSED", 190, ui::kWhite);
  ui::button(s.engine, kResumeButtonName, box, "RESUME", at({-235, 90}, {340, 62}), ButtonStyle::Primary,
             [&c] { c._ResumeButton(); });
  ui::button(s.engine, kSettingsButtonName, box, "SETTINGS", at({-235, 14}, {340, 56}), ButtonStyle::Secondary,
             [&c] { c._SettingButton(); });
  ui::button(s.engine, kRestartButtonName, box, "RESTART", at({-235, -58}, {340, 56}), ButtonStyle::Secondary,
             [&c] { c._RestartButton(); });
  ui::button(s.engine, kMainMenuButtonName, box, "MAIN MENU", at({-235, -130}, {340, 56}), ButtonStyle::Secondary,
             [&c] { c._MainMenuButton(); });
  Entity& rule = ui::rect(s.engine, "Rule", box, at({0, -20}, {2, 330}));
  ui::image(rule, ui::kSlateLine, {}, false);
  build_pause_guidance(s.engine, box, {225, 0}, 420, s.guidance);
  return panel;
}

Entity& build_settings(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  Entity& panel = overlay(s, kSettingPanelName, true);
  Entity& box = fitted_card(s, "Card", panel, {940, 580});
  title(s, box, "SETTINGS", 240, ui::kWhite);

  auto row_label = [&](const char* text, float y) {
    ui::label(e, std::string(text) + "Label", box, text, anchored({0.5f, 0.5f}, {0, 0.5f}, {-440, y}, {185, 40}),
              ui::kBodySize, engine::TextAnchor::MiddleLeft, ui::kMuted, engine::FontStyle::Bold);
  };
  auto row_slider = [&](const char* name, float y, float min, float max) -> engine::Slider& {
    return ui::slider(e, name, box, anchored({0.5f, 0.5f}, {0, 0.5f}, {-230, y}, {400, 40}), min, max);
  };
  row_label("Look sensitivity", 160);
  c.mouseSensitivitySlider = &row_slider("SensitivitySlider", 160, 0.5f, 10.0f);
  row_label("Music", 100);
  engine::Slider& music = row_slider("MusicSlider", 100, 0.0f, 1.0f);
  music.on_value_changed.add_listener([&c](float v) { c._MusicSlider(v); });
  c.musicSlider = &music;
  row_label("Sound", 40);
  engine::Slider& sound = row_slider("SoundSlider", 40, 0.0f, 1.0f);
  sound.on_value_changed.add_listener([&c](float v) { c._SoundSlider(v); });
  c.soundSlider = &sound;

  row_label("Fire mode", -36);
  Entity& modes = ui::rect(e, "FireModeToggles", box, anchored({0.5f, 0.5f}, {0, 0.5f}, {-230, -36}, {400, 50}));
  auto& mode_group = modes.add<engine::RadioGroup>();
  auto mode_toggle = [&](const char* name, const char* caption, float x) -> engine::Toggle& {
    engine::Toggle& t = ui::toggle(e, name, modes, caption, anchored({0, 0.5f}, {0, 0.5f}, {x, 0}, {190, 50}), &mode_group);
    t.on_value_changed.add_listener([&c](bool on) {
      if (on) c._ToggleAutoFireButton();
    });
    return t;
  };
  c.autoShootOn = &mode_toggle(hud_names::kAutoShootOn, "AUTOMATIC", 0);
  c.autoShootOff = &mode_toggle("AutoShootOff", "MANUAL", 204);

  row_label("Quality", -110);
  Entity& levels = ui::rect(e, "QualityToggles", box, anchored({0.5f, 0.5f}, {0, 0.5f}, {-230, -110}, {420, 50}));
  auto& quality_group = levels.add<engine::RadioGroup>();
  auto quality_toggle = [&](const char* name, const char* caption, float x) -> engine::Toggle& {
    engine::Toggle& t =
        ui::toggle(e, name, levels, caption, anchored({0, 0.5f}, {0, 0.5f}, {x, 0}, {96, 50}), &quality_group);
    t.on_value_changed.add_listener([&c](bool on) {
      if (on) c._ToggleQualityButton();
    });
    return t;
  };
  c.low = &quality_toggle("QualityLow", "LOW", 0);
  c.med = &quality_toggle("QualityMedium", "MEDIUM", 104);
  c.high = &quality_toggle("QualityHigh", "HIGH", 208);
  c.ultra = &quality_toggle("QualityUltra", "ULTRA", 312);

  // The view's settings on the right, as the main menu has them.
  Entity& rule = ui::rect(e, "Rule", box, at({200, 20}, {2, 380}));
  ui::image(rule, ui::kSlateLine, {}, false);
  build_view_settings(s, box, 215, 185);

  ui::button(e, kCloseSettingButtonName, box, "DONE", at({0, -226}, {280, 60}), ButtonStyle::Primary,
             [&c] { c._CloseSettingButton(); });
  return panel;
}

// --- Levels ---

void build_levels(engine::Engine& e, mission::GameplayController& c, campaign::DialogueController& dialogue) {
  std::map<int, engine::Template> soldier_templates;
  LevelBuildHooks hooks;
  hooks.on_player_start = [](Entity& point, const SlotSpawns&) {
    auto& spawner = point.add<mission::PrefabSpawner>();
    spawner.isPlayer = true;
    spawner.itemToSpawn = kit::player_template();
  };
  hooks.on_soldier = [&soldier_templates](Entity& point, const SoldierSpawn& soldier, const SlotSpawns& slot,
                                          const EnemyWave*) {
    auto found = soldier_templates.find(slot.slot);
    if (found == soldier_templates.end()) {
      // The soldiers wear the uniform of the level's side.
      auto settings = agents::SoldierSettings::with_difficulty(slot.difficulty);
      if (const CampaignSlot* row = campaign_slot(slot.slot))
        settings.uniform = agents::SoldierUniform::of_environment(row->environment);
      found = soldier_templates.emplace(slot.slot, agents::soldier_template(settings)).first;
    }
    auto& spawner = point.add<mission::PrefabSpawner>();
    spawner.itemToSpawn = found->second;
    if (soldier.patrols()) {
      spawner.patrolEnemies = true;
      spawner.petrolPoints = soldier.patrol_route;
    } else if (soldier.key_point) {
      spawner.idleEnemies = true;
      spawner.keyPoint = *soldier.key_point;
    }
  };
  hooks.on_wave = [](Entity& wave_object, const EnemyWave& wave, const SlotSpawns&) {
    // The wave waits inactive; the group above it watches the kill count.
    Entity* group = wave_object.parent();
    if (!group) return;
    auto& spawner = group->add<mission::WaveSpawner>();
    spawner.army.emplace_back(&wave_object);
    spawner.afterKill = wave.after_kills;
  };

  const BuiltLevel levels[2] = {build_level(e, "env1", hooks), build_level(e, "env2", hooks)};
  c.env1 = levels[0].root;
  c.env2 = levels[1].root;
  // Each mission counts its own pickups.
  mission::FuelPick::pickBomb = 0;
  for (const BuiltLevel& level : levels)
    if (level.root && level.environment) build_mission_props(e, *level.root, level.environment->layout(), &dialogue);
  c.playerSpawnPoints.assign(kCampaignSlotCount, {});
  c.enemySpawnPoints.assign(kCampaignSlotCount, {});
  for (const BuiltLevel& level : levels) {
    if (!level.root) continue;
    for (int slot = 0; slot < kCampaignSlotCount; ++slot) {
      const SlotObjects& objects = level.slots[static_cast<std::size_t>(slot)];
      if (objects.player_spawn) c.playerSpawnPoints[static_cast<std::size_t>(slot)] = objects.player_spawn;
      if (objects.enemy_spawn) c.enemySpawnPoints[static_cast<std::size_t>(slot)] = objects.enemy_spawn;
    }
  }
}

}  // namespace

void build_gameplay_scene(engine::Engine& engine) {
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
  controller._audioSource = &ui_source;
  controller._gameplayShop = &shop;
  controller.completeClip = audio.add_clip(kCompleteClip, 2.5f);
  controller.settingClip = audio.add_clip(kSettingClip, 0.25f);
  controller.backClip = audio.add_clip(kBackClip, 0.25f);
  controller.otherClip = audio.add_clip(kOtherClip, 0.15f);
  shop.gamePlayController = &controller;
  shop.audioPlay = &ui_source;
  shop.clickSound = controller.otherClip;
  reward.gamePlayController = &controller;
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
  kit_hud.add<kit::kv_WeaponSwitcher>();
  kit_hud.add<kit::kv_TouchControls>();
  auto& sensor = kit_hud.add<kit::kv_AutoFire>();
  sensor.set_enabled(false);  // switched on by the fire mode, 5 s into an automatic-fire mission
  controller.autoFireScript = &sensor;

  Entity& health_canvas = mission::build_health_canvas(engine);

  // The overlay panels, in draw order (later ones on top).
  Entity& canvas = ui::canvas(engine, kGameplayCanvasName, 0);
  Scene s{engine, controller, shop, reward, guidance, marker, canvas};
  Entity& hud = ui::stretch(engine, kGameplayPanelName, canvas);
  build_hud(s, kit_hud, hud);
  controller.gameplayPanel = &hud;
  controller.shopPanel = &build_shop(s);
  controller.levelCompleteLabel = &build_complete_label(s);
  controller.levelFailLabel = &build_fail_label(s);
  controller.levelPausePanel = &build_pause(s);
  controller.settingPanel = &build_settings(s);
  Entity& complete_panel = build_complete_panel(s);
  controller.levelCompletePanel = &complete_panel;
  Entity& fail_panel = build_fail_panel(s);
  controller.levelFailPanel = &fail_panel;
  // The rating prompt points to the rating page of the link settings; without one it is not built.
  const core::LinkSettings& links = core::GameServices::of(engine).links();
  controller.storeAddress = links.ratePage;
  controller.applicationIdentifier.clear();
  if (!links.ratePage.empty()) controller.rateUsPanel = &build_rate_us(s);
  build_level_up(s, complete_panel, fail_panel, health_canvas);
  build_reward_overlay(s);
  controller.loadingPanel = &build_loading(s);

  // The mission's dialogue: intercom lines, star objectives and the stars of a cleared mission.
  Entity& dialogue_object = engine.create_entity("DialogueController");
  auto& dialogue = dialogue_object.add<campaign::DialogueController>();
  dialogue_object.add<engine::SoundSource>();
  dialogue.announceAtStart = true;
  dialogue.dialogueAlert = audio.add_clip("dialogue_alert", 0.4f);
  dialogue.winSound = controller.completeClip;
  build_dialogue_hud(engine, hud, dialogue);

  build_levels(engine, controller, dialogue);
  build_terminal_taps(engine, hud);
  build_scenery_options(engine);
}

}  // namespace scenes
