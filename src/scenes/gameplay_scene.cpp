#include "scenes/gameplay_scene.hpp"

#include "agents/soldier_template.hpp"
#include "agents/soldier_settings.hpp"
#include "core/saved_keys.hpp"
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
#include "kit/kv_weapon_switcher.hpp"
#include "kit/player_builder.hpp"
#include "mission/complete_controller.hpp"
#include "mission/complete_popup.hpp"
#include "mission/game_manager.hpp"
#include "mission/game_over_scrn.hpp"
#include "mission/game_play_loading_manager.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/gameplay_reward.hpp"
#include "mission/gameplay_shop.hpp"
#include "mission/health_bar_canvas.hpp"
#include "mission/hud_input_button.hpp"
#include "mission/level_up_animation.hpp"
#include "mission/level_up_controller.hpp"
#include "mission/levelup_effect.hpp"
#include "mission/levelup_popup.hpp"
#include "mission/mission_hud.hpp"
#include "mission/mission_keys.hpp"
#include "mission/mission_widgets.hpp"
#include "mission/prefab_spawner.hpp"
#include "mission/touch_screen_only.hpp"
#include "mission/wave_spawner.hpp"
#include "rewards/video_ads_manager.hpp"
#include "scenes/level_builder.hpp"

#include <map>
#include <string>

namespace scenes {
namespace {

namespace ui = mission::ui;
using engine::Entity;
using ui::ButtonStyle;
using ui::Place;

// Sounds of the mission's interface, by name and length in seconds.
constexpr const char* kCompleteClip = "mission_complete";
constexpr const char* kSettingClip = "ui_setting_open";
constexpr const char* kBackClip = "ui_setting_close";
constexpr const char* kOtherClip = "ui_click";
constexpr const char* kMusicClip = "mission_music";
constexpr const char* kMedalClip = "levelup_medal";
constexpr const char* kPreviousClip = "levelup_previous";
constexpr const char* kNextClip = "levelup_next";

struct Scene {
  engine::Engine& engine;
  mission::GameplayController& controller;
  mission::GameplayShop& shop;
  mission::GameplayReward& reward;
  Entity& canvas;
};

Place at(glm::vec2 pos, glm::vec2 size) { return Place{pos, size}; }
Place anchored(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
  return Place{pos, size, anchor, pivot};
}

/// A full-screen overlay panel under the canvas, inactive until the controller shows it.
Entity& overlay(Scene& s, const char* name, bool dim, glm::vec4 dim_color = ui::kDim) {
  Entity& panel = ui::stretch(s.engine, name, s.canvas);
  if (dim) ui::dimmer(s.engine, panel, dim_color);
  panel.set_active(false);
  return panel;
}

engine::Text& title(Scene& s, Entity& parent, const std::string& text, float y, glm::vec4 color = ui::kAmber) {
  return ui::label(s.engine, "Title", parent, text, at({0.0f, y}, {760.0f, 56.0f}), ui::kTitleSize,
                   engine::TextAnchor::MiddleCenter, color, engine::FontStyle::Bold);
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
  c.enemyKilledText = &ui::label(e, "EnemyKilledText", counter, "0", anchored({0, 0}, {0, 0}, {14, 8}, {70, 42}), 34,
                                 engine::TextAnchor::LowerRight, ui::kWhite, engine::FontStyle::Bold);
  ui::label(e, "Slash", counter, "/", anchored({0, 0}, {0, 0}, {88, 8}, {24, 42}), 30, engine::TextAnchor::LowerCenter,
            ui::kMuted);
  c.remainingEnemyText = &ui::label(e, "RemainingEnemyText", counter, "0",
                                    anchored({0, 0}, {0, 0}, {116, 8}, {100, 42}), 34, engine::TextAnchor::LowerLeft,
                                    ui::kAmber, engine::FontStyle::Bold);

  // Pause, top right.
  ui::button(e, kPauseButtonName, panel, "II", anchored({1, 1}, {1, 1}, {-24, -24}, {68, 68}), ButtonStyle::Secondary,
             [&c] { c._PauseButton(); });

  // The kit's message list under the counter.
  view.messages = &ui::label(e, "Messages", panel, "", anchored({0, 1}, {0, 1}, {24, -116}, {440, 150}),
                             ui::kSmallSize, engine::TextAnchor::UpperLeft, ui::kWhite);

  // Loadout strip, top centre, with the weapon switcher's arrows.
  Entity& strip = ui::rect(e, "Loadout", panel, anchored({0.5f, 1}, {0.5f, 1}, {0, -24}, {640, 40}));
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
  ui::button(e, "NextWeaponButton", strip, ">", at({350, 0}, {48, 40}), ButtonStyle::Quiet,
             [&switcher] { switcher.OnNext(); });

  auto& interface = *kit_hud.find<kit::kv_PlayerInterface>();
  interface.FireModeWidget = &ui::label(e, "FireModeText", panel, "", anchored({0.5f, 1}, {0.5f, 1}, {0, -70}, {320, 24}),
                                        ui::kSmallSize, engine::TextAnchor::MiddleCenter, ui::kMuted);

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
  ui::image(ammo, ui::kHudGlass, {}, false);
  interface.GunNameWidget = &ui::label(e, "GunName", ammo, "", anchored({0, 1}, {0, 1}, {14, -6}, {210, 22}),
                                       ui::kSmallSize, engine::TextAnchor::UpperLeft, ui::kMuted,
                                       engine::FontStyle::Bold);
  interface.AmmoTextWidget = &ui::label(e, "AmmoText", ammo, "", anchored({0, 0}, {0, 0}, {14, 6}, {110, 46}), 38,
                                        engine::TextAnchor::LowerLeft, ui::kWhite, engine::FontStyle::Bold);
  interface.ClipsTextWidget = &ui::label(e, "ClipsText", ammo, "", anchored({0, 0}, {0, 0}, {126, 10}, {100, 30}),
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
  hold(ui::button(e, "ReloadButton", touch, "RELOAD", anchored({1, 0}, {1, 0}, {-212, 132}, {84, 84}),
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
                    engine::WeakRef<engine::Text>& count) -> engine::Button& {
    engine::Button& b = ui::button(e, name, touch, caption, anchored({1, 0}, {1, 0}, pos, {84, 84}),
                                   ButtonStyle::Secondary, std::move(on_click));
    Entity& badge = ui::rect(e, "Badge", b.entity(), anchored({1, 1}, {0.5f, 0.5f}, {-6, -6}, {30, 30}));
    ui::image(badge, ui::kAmber, "round", false);
    count = &ui::label(e, "Count", badge, "0", at({0, 0}, {30, 30}), ui::kSmallSize, engine::TextAnchor::MiddleCenter,
                       ui::kAmberDark, engine::FontStyle::Bold);
    return b;
  };
  c.grenadeButton = &supply(kGrenadeButtonName, "GRENADE", {-304, 132}, [&c] { c._GrenadeButton(); }, c.grenadeText);
  c.medicKitButton =
      &supply(kInjectionButtonName, "HEAL", {-396, 132}, [&c] { c._InjectionButton(); }, c.injectionText);

  // The "not enough gold" notice.
  engine::Text& notice = ui::label(e, "GoldNotice", panel, "Not enough gold",
                                   anchored({0.5f, 1}, {0.5f, 1}, {0, -120}, {560, 44}), ui::kHeadingSize,
                                   engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  notice.entity().set_active(false);
  c._text = &notice;
}

// --- Pause and settings ---

Entity& build_pause(Scene& s) {
  mission::GameplayController& c = s.controller;
  Entity& panel = overlay(s, kPausePanelName, true);
  Entity& box = ui::card(s.engine, "Card", panel, at({0, 0}, {480, 460}));
  title(s, box, "PAUSED", 170, ui::kWhite);
  ui::button(s.engine, kResumeButtonName, box, "RESUME", at({0, 80}, {340, 62}), ButtonStyle::Primary,
             [&c] { c._ResumeButton(); });
  ui::button(s.engine, kSettingsButtonName, box, "SETTINGS", at({0, 4}, {340, 56}), ButtonStyle::Secondary,
             [&c] { c._SettingButton(); });
  ui::button(s.engine, kRestartButtonName, box, "RESTART", at({0, -68}, {340, 56}), ButtonStyle::Secondary,
             [&c] { c._RestartButton(); });
  ui::button(s.engine, kMainMenuButtonName, box, "MAIN MENU", at({0, -140}, {340, 56}), ButtonStyle::Secondary,
             [&c] { c._MainMenuButton(); });
  return panel;
}

Entity& build_settings(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  Entity& panel = overlay(s, kSettingPanelName, true);
  Entity& box = ui::card(e, "Card", panel, at({0, 0}, {720, 580}));
  title(s, box, "SETTINGS", 240, ui::kWhite);

  auto row_label = [&](const char* text, float y) {
    ui::label(e, std::string(text) + "Label", box, text, anchored({0.5f, 0.5f}, {0, 0.5f}, {-320, y}, {230, 40}),
              ui::kBodySize, engine::TextAnchor::MiddleLeft, ui::kMuted, engine::FontStyle::Bold);
  };
  auto row_slider = [&](const char* name, float y, float min, float max) -> engine::Slider& {
    return ui::slider(e, name, box, anchored({0.5f, 0.5f}, {0, 0.5f}, {-80, y}, {400, 40}), min, max);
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
  Entity& modes = ui::rect(e, "FireModeToggles", box, anchored({0.5f, 0.5f}, {0, 0.5f}, {-80, -36}, {400, 50}));
  auto& mode_group = modes.add<engine::RadioGroup>();
  auto mode_toggle = [&](const char* name, const char* caption, float x) -> engine::Toggle& {
    engine::Toggle& t = ui::toggle(e, name, modes, caption, anchored({0, 0.5f}, {0, 0.5f}, {x, 0}, {190, 50}), &mode_group);
    t.on_value_changed.add_listener([&c](bool on) {
      if (on) c._ToggleAutoFireButton();
    });
    return t;
  };
  c.autoShootOn = &mode_toggle("AutoShootOn", "AUTOMATIC", 0);
  c.autoShootOff = &mode_toggle("AutoShootOff", "MANUAL", 204);

  row_label("Quality", -110);
  Entity& levels = ui::rect(e, "QualityToggles", box, anchored({0.5f, 0.5f}, {0, 0.5f}, {-80, -110}, {420, 50}));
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

  ui::button(e, kCloseSettingButtonName, box, "DONE", at({0, -226}, {280, 60}), ButtonStyle::Primary,
             [&c] { c._CloseSettingButton(); });
  return panel;
}

// --- Completion ---

Entity& build_complete_label(Scene& s) {
  // A light veil: the fight is over, so the HUD under the banner no longer takes presses.
  Entity& panel = overlay(s, kCompleteLabelName, true, glm::vec4(0.0f, 0.0f, 0.0f, 0.25f));
  Entity& band = ui::rect(s.engine, "Band", panel, at({0, 40}, {1280, 150}));
  engine::UiRect::of(band).set_layout({0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40}, {0, 150});
  ui::image(band, ui::kSlate);
  title(s, band, "MISSION COMPLETE", 18);
  ui::label(s.engine, "Subtitle", band, "All targets down", at({0, -36}, {600, 30}), ui::kBodySize,
            engine::TextAnchor::MiddleCenter, ui::kMuted);
  return panel;
}

struct SheetTexts {
  engine::Text* kills = nullptr;
  engine::Text* headshots = nullptr;
  engine::Text* time = nullptr;
  engine::Text* win = nullptr;
  engine::Text* gold = nullptr;
  engine::Text* total = nullptr;
};

/// The six rows of a score sheet in `parent`, values right-aligned at `right`.
SheetTexts score_rows(engine::Engine& e, Entity& parent, float left, float right, float top) {
  SheetTexts out;
  const char* names[5] = {"Kills", "Headshots", "Time Played", "Win Score", "Gold"};
  engine::Text** values[5] = {&out.kills, &out.headshots, &out.time, &out.win, &out.gold};
  for (int i = 0; i < 5; ++i) {
    const float y = top - 48.0f * static_cast<float>(i);
    ui::label(e, std::string(names[i]) + "Label", parent, names[i], anchored({0.5f, 0.5f}, {0, 0.5f}, {left, y}, {220, 40}),
              ui::kBodySize, engine::TextAnchor::MiddleLeft, ui::kMuted);
    std::string value_name = names[i];
    std::erase(value_name, ' ');
    *values[i] = &ui::label(e, value_name + "Text", parent, "0", anchored({0.5f, 0.5f}, {1, 0.5f}, {right, y}, {160, 40}),
                            ui::kHeadingSize, engine::TextAnchor::MiddleRight, ui::kWhite, engine::FontStyle::Bold);
  }
  const float line_y = top - 48.0f * 5.0f + 14.0f;
  Entity& line = ui::rect(e, "Rule", parent, anchored({0.5f, 0.5f}, {0, 0.5f}, {left, line_y}, {right - left, 2}));
  ui::image(line, ui::kSlateLine, {}, false);
  ui::label(e, "TotalScoreLabel", parent, "TOTAL SCORE", anchored({0.5f, 0.5f}, {0, 0.5f}, {left, line_y - 34}, {240, 44}),
            ui::kHeadingSize, engine::TextAnchor::MiddleLeft, ui::kAmber, engine::FontStyle::Bold);
  out.total = &ui::label(e, "TotalScoreText", parent, "0",
                         anchored({0.5f, 0.5f}, {1, 0.5f}, {right, line_y - 34}, {200, 48}), ui::kTitleSize - 4,
                         engine::TextAnchor::MiddleRight, ui::kAmber, engine::FontStyle::Bold);
  return out;
}

Entity& build_complete_panel(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  mission::GameplayReward& reward = s.reward;
  Entity& panel = overlay(s, kCompletePanelName, true);
  Entity& box = ui::card(e, "Card", panel, at({0, 0}, {940, 620}));
  title(s, box, "MISSION COMPLETE", 262);

  // The controller's score sheet, left half.
  const SheetTexts sheet = score_rows(e, box, -430, -40, 180);
  c.killsText = sheet.kills;
  c.headshotsText = sheet.headshots;
  c.timePlayedText = sheet.time;
  c.winScoreText = sheet.win;
  c.goldText = sheet.gold;
  c.totalScoreText = sheet.total;

  // The mission totals and the bonus offer, right half.
  auto& totals = box.add<mission::GameOverScrn>();
  Entity& bonus = ui::rect(e, "BonusBox", box, at({230, 70}, {400, 300}));
  ui::image(bonus, ui::kSlateRaised, {}, false);
  totals.winPanel = &bonus;
  ui::label(e, "BonusTitle", bonus, "BONUS", at({0, 112}, {360, 40}), ui::kHeadingSize, engine::TextAnchor::MiddleCenter,
            ui::kAmber, engine::FontStyle::Bold);
  engine::Text& offer = ui::label(e, "BonusText", bonus,
                                  "Watch a short video for a random bonus:\ngrenades, adrenaline or double gold.",
                                  at({0, 50}, {360, 70}), ui::kSmallSize + 1, engine::TextAnchor::MiddleCenter, ui::kWhite);
  totals.label = &offer.entity();
  engine::Button& watch = ui::button(e, kWatchVideoButtonName, bonus, "WATCH VIDEO", at({0, -30}, {300, 58}),
                                     ButtonStyle::Primary, [&reward] { reward._SecretRewardButton(); });
  totals.watchVid = &watch.entity();
  reward.secretButtons.emplace_back(&watch);
  engine::Button& skip = ui::button(e, "SkipButton", bonus, "NO THANKS", at({0, -100}, {300, 46}), ButtonStyle::Quiet,
                                    [&totals] { totals.OnSkip(); });
  totals.skipButt = &skip.entity();
  engine::Button& go_on = ui::button(e, "ContinueButton", bonus, "CONTINUE", at({0, -64}, {300, 56}),
                                     ButtonStyle::Secondary, [&totals] { totals.OnContinue(); });
  go_on.entity().set_active(false);
  totals.continueMissions = &go_on.entity();

  ui::label(e, "CareerCashLabel", box, "Career cash", anchored({0.5f, 0.5f}, {0, 0.5f}, {40, -120}, {200, 32}),
            ui::kSmallSize, engine::TextAnchor::MiddleLeft, ui::kMuted);
  totals.cashPoints = &ui::label(e, "CashPoints", box, "0", anchored({0.5f, 0.5f}, {1, 0.5f}, {430, -120}, {160, 32}),
                                 ui::kBodySize, engine::TextAnchor::MiddleRight, ui::kWhite, engine::FontStyle::Bold);
  ui::label(e, "CareerXpLabel", box, "Career XP", anchored({0.5f, 0.5f}, {0, 0.5f}, {40, -156}, {200, 32}),
            ui::kSmallSize, engine::TextAnchor::MiddleLeft, ui::kMuted);
  totals.xpPoints = &ui::label(e, "XpPoints", box, "0", anchored({0.5f, 0.5f}, {1, 0.5f}, {430, -156}, {160, 32}),
                               ui::kBodySize, engine::TextAnchor::MiddleRight, ui::kWhite, engine::FontStyle::Bold);

  // The per-mission objective rows belong to the screen's layout; nothing fills them in a
  // mission, so they stay folded away.
  Entity& objectives = ui::rect(e, "Objectives", box, at({230, -190}, {400, 90}));
  objectives.set_active(false);
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    const float y = 30.0f - 30.0f * static_cast<float>(i);
    engine::Text& m = ui::label(e, "Mission" + n, objectives, "", at({-80, y}, {240, 28}), ui::kSmallSize,
                                engine::TextAnchor::MiddleLeft);
    engine::Text& cash = ui::label(e, "Cash" + n, objectives, "", at({80, y}, {70, 28}), ui::kSmallSize);
    engine::Text& xp = ui::label(e, "Xp" + n, objectives, "", at({150, y}, {70, 28}), ui::kSmallSize);
    Entity& star = ui::rect(e, "Star" + n, objectives, at({190, y}, {24, 24}));
    ui::image(star, ui::kAmber, "star", false);
    (i == 0 ? totals.mission1 : i == 1 ? totals.mission2 : totals.mission3) = &m;
    (i == 0 ? totals.cash1 : i == 1 ? totals.cash2 : totals.cash3) = &cash;
    (i == 0 ? totals.xp1 : i == 1 ? totals.xp2 : totals.xp3) = &xp;
    (i == 0 ? totals.star1 : i == 1 ? totals.star2 : totals.star3) = &star;
  }

  // Leaving: next is the likely choice.
  ui::button(e, kMainMenuButtonName, box, "MAIN MENU", at({-340, -250}, {190, 60}), ButtonStyle::Secondary,
             [&c] { c._MainMenuButton(); });
  ui::button(e, kStoreButtonName, box, "STORE", at({-140, -250}, {190, 60}), ButtonStyle::Secondary,
             [&c] { c.OnGoToStore(); });
  ui::button(e, kRestartButtonName, box, "RESTART", at({60, -250}, {190, 60}), ButtonStyle::Secondary,
             [&c] { c._RestartButton(); });
  ui::button(e, kNextButtonName, box, "NEXT MISSION", at({300, -250}, {260, 66}), ButtonStyle::Primary,
             [&c] { c._NextButton(); });
  return panel;
}

// --- Failure ---

Entity& build_fail_label(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  mission::GameplayReward& reward = s.reward;
  Entity& panel = overlay(s, kFailLabelName, true, glm::vec4(0.28f, 0.02f, 0.02f, 0.55f));
  Entity& box = ui::card(e, "Card", panel, at({0, 0}, {620, 360}));
  title(s, box, "CRITICAL CONDITION", 130, ui::kDanger);
  ui::label(e, "Body", box, "You are about to go down.", at({0, 76}, {540, 32}), ui::kBodySize,
            engine::TextAnchor::MiddleCenter, ui::kWhite);
  c.secondChanceText = &ui::label(e, "SecondChanceText", box, "", at({0, 40}, {540, 28}), ui::kSmallSize,
                                  engine::TextAnchor::MiddleCenter, ui::kMuted);
  engine::Button& refill = ui::button(e, kRefillHealthButtonName, box, "REFILL HEALTH (VIDEO)", at({0, -34}, {400, 64}),
                                      ButtonStyle::Primary, [&reward] { reward._RefillHealthButton(); });
  reward.refillHealthButtons.emplace_back(&refill);
  ui::button(e, kEndMissionButtonName, box, "END MISSION", at({0, -116}, {400, 54}), ButtonStyle::Secondary,
             [&c] { c._EndMissionButton(); });
  return panel;
}

/// The results popup template: a raised score sheet, copied onto the fail panel.
engine::Template results_popup() {
  return engine::Template("ResultsPopup", [](Entity& root) {
    engine::Engine& e = root.engine();
    engine::UiRect::of(root).set_layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {440, 380});
    ui::image(root, ui::kSlateRaised, {}, false);
    ui::label(e, "Heading", root, "RESULTS", at({0, 160}, {400, 36}), ui::kHeadingSize, engine::TextAnchor::MiddleCenter,
              ui::kWhite, engine::FontStyle::Bold);
    const SheetTexts sheet = score_rows(e, root, -200, 200, 110);
    auto& popup = root.add<mission::CompletePopup>();
    popup.killsText = sheet.kills;
    popup.headshotsText = sheet.headshots;
    popup.timePlayedText = sheet.time;
    popup.winScoreText = sheet.win;
    popup.goldText = sheet.gold;
    popup.totalScoreText = sheet.total;
  });
}

Entity& build_fail_panel(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  Entity& panel = overlay(s, kFailPanelName, true);
  Entity& box = ui::card(e, "Card", panel, at({0, 0}, {940, 620}));
  title(s, box, "MISSION FAILED", 262, ui::kDanger);

  Entity& results = ui::rect(e, "Results", box, at({-220, -40}, {440, 380}));
  results.add<mission::CompleteController>().completePopup = results_popup();

  ui::label(e, "Advice", box, "Regroup, resupply and go again.", at({230, 170}, {400, 32}), ui::kBodySize,
            engine::TextAnchor::MiddleCenter, ui::kMuted);
  Entity& offer = ui::rect(e, "WeaponOffer", box, at({230, 20}, {400, 250}));
  ui::image(offer, ui::kSlateRaised);
  ui::label(e, "OfferTitle", offer, "NEED MORE FIREPOWER?", at({0, 84}, {380, 36}), ui::kHeadingSize - 2,
            engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  ui::label(e, "OfferText", offer, "Stronger rifles and sniper rifles\nare waiting in the store.", at({0, 26}, {380, 60}),
            ui::kSmallSize + 1, engine::TextAnchor::MiddleCenter, ui::kWhite);
  ui::button(e, "OfferStoreButton", offer, "OPEN STORE", at({0, -44}, {300, 56}), ButtonStyle::Primary,
             [&c] { c.OnGoToStore(); });
  Entity* offer_object = &offer;
  ui::button(e, "OfferCloseButton", offer, "NOT NOW", at({0, -100}, {300, 40}), ButtonStyle::Quiet,
             [offer_object = engine::WeakRef<Entity>(offer_object)] {
               if (Entity* o = offer_object.get()) o->set_active(false);
             });
  offer.set_active(false);
  c.weaponBuyPopUp = &offer;

  ui::button(e, kMainMenuButtonName, box, "MAIN MENU", at({-300, -250}, {210, 60}), ButtonStyle::Secondary,
             [&c] { c._MainMenuButton(); });
  ui::button(e, kStoreButtonName, box, "STORE", at({-70, -250}, {210, 60}), ButtonStyle::Secondary,
             [&c] { c.OnGoToStore(); });
  ui::button(e, kRestartButtonName, box, "TRY AGAIN", at({220, -250}, {280, 66}), ButtonStyle::Primary,
             [&c] { c._RestartButton(); });
  return panel;
}

// --- Supplies shop ---

Entity& build_purchase(Scene& s, Entity& shop_panel, const char* name, const char* heading, int small_price,
                           int large_price, const char* unit, std::function<void()> buy_small,
                           std::function<void()> buy_large, std::function<void()> close,
                           engine::WeakRef<engine::Text>& count) {
  engine::Engine& e = s.engine;
  Entity& panel = ui::stretch(e, name, shop_panel);
  ui::dimmer(e, panel);
  Entity& box = ui::card(e, "Card", panel, at({0, 0}, {640, 400}));
  ui::label(e, "Title", box, heading, at({0, 150}, {560, 50}), ui::kTitleSize - 4, engine::TextAnchor::MiddleCenter,
            ui::kWhite, engine::FontStyle::Bold);
  count = &ui::label(e, "Count", box, "", at({0, 100}, {560, 32}), ui::kBodySize, engine::TextAnchor::MiddleCenter,
                     ui::kMuted);
  ui::button(e, "BuyMinButton", box, "1 " + std::string(unit) + "\n" + std::to_string(small_price) + " GOLD",
             at({-150, -10}, {270, 100}), ButtonStyle::Secondary, std::move(buy_small));
  ui::button(e, "BuyMaxButton", box, "6 " + std::string(unit) + "S\n" + std::to_string(large_price) + " GOLD",
             at({150, -10}, {270, 100}), ButtonStyle::Primary, std::move(buy_large));
  ui::button(e, "CloseButton", box, "CLOSE", at({0, -140}, {240, 52}), ButtonStyle::Quiet, std::move(close));
  panel.set_active(false);
  return panel;
}

Entity& build_shop(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayShop& shop = s.shop;
  // A bare container: the purchase panels bring their own dimmer, the HUD stays under them.
  Entity& panel = ui::stretch(e, kShopPanelName, s.canvas);
  panel.set_active(false);
  shop.gernadeBuy = &build_purchase(
      s, panel, "GrenadeBuy", "GRENADES", shop.gernadePriceMin, shop.gernadePriceMax, "GRENADE",
      [&shop] { shop._GernadeBuyMinButton(); }, [&shop] { shop._GernadeBuyMaxButton(); },
      [&shop] { shop._CrossGernadeButton(); }, shop.grenadeCount);
  shop.injectionBuy = &build_purchase(
      s, panel, "InjectionBuy", "ADRENALINE", shop.injectionPriceMin, shop.injectionPriceMax, "SHOT",
      [&shop] { shop._InjectionBuyMinButton(); }, [&shop] { shop._InjectionBuyMaxButton(); },
      [&shop] { shop._CrossInjectionButton(); }, shop.injectionCount);

  Entity& ask = ui::stretch(e, "PermissionBuyItem", panel);
  ui::dimmer(e, ask);
  Entity& box = ui::card(e, "Card", ask, at({0, 0}, {500, 260}));
  ui::label(e, "Question", box, "Buy this pack?", at({0, 60}, {440, 50}), ui::kHeadingSize + 4,
            engine::TextAnchor::MiddleCenter, ui::kWhite, engine::FontStyle::Bold);
  ui::button(e, "YesButton", box, "BUY", at({110, -50}, {190, 60}), ButtonStyle::Primary,
             [&shop] { shop._YesPermissionItemButton(); });
  ui::button(e, "NoButton", box, "CANCEL", at({-110, -50}, {190, 60}), ButtonStyle::Secondary,
             [&shop] { shop._NoPermissionItemButton(); });
  ask.set_active(false);
  shop.permissionBuyItem = &ask;

  engine::Text& no_gold = ui::label(e, "NoGoldText", panel, "Not enough gold for this pack", at({0, 240}, {640, 40}),
                                    ui::kHeadingSize, engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  no_gold.entity().set_active(false);
  shop.noGoldText = &no_gold;
  return panel;
}

// --- Rate-us, loading, video offers ---

Entity& build_rate_us(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  Entity& panel = ui::stretch(e, kRateUsPanelName, s.canvas);
  ui::dimmer(e, panel);
  Entity& box = ui::card(e, "Card", panel, at({0, 0}, {580, 320}));
  ui::label(e, "Title", box, "ENJOYING THE CAMPAIGN?", at({0, 100}, {540, 50}), ui::kHeadingSize + 4,
            engine::TextAnchor::MiddleCenter, ui::kWhite, engine::FontStyle::Bold);
  ui::label(e, "Body", box, "A rating helps other operatives find the game.", at({0, 44}, {540, 32}), ui::kBodySize,
            engine::TextAnchor::MiddleCenter, ui::kMuted);
  ui::button(e, "RateButton", box, "RATE NOW", at({0, -40}, {320, 62}), ButtonStyle::Primary, [&c] {
    c._RateButton();
    c._CloseRateButton();
  });
  ui::button(e, "LaterButton", box, "LATER", at({0, -112}, {320, 46}), ButtonStyle::Quiet, [&c] { c._CloseRateButton(); });
  panel.set_active(false);
  return panel;
}

Entity& build_loading(Scene& s) {
  engine::Engine& e = s.engine;
  Entity& panel = ui::stretch(e, kLoadingPanelName, s.canvas);
  ui::image(panel, glm::vec4(ui::kSlate.r, ui::kSlate.g, ui::kSlate.b, 1.0f));
  const int mission_number = core::keys::kTempLevel.read(e.prefs());
  ui::label(e, "Mission", panel, mission_number > 0 ? "MISSION " + std::to_string(mission_number) : "MISSION",
            at({0, 60}, {600, 40}), ui::kHeadingSize, engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  ui::label(e, "Loading", panel, "LOADING", at({0, 0}, {600, 60}), ui::kTitleSize + 8, engine::TextAnchor::MiddleCenter,
            ui::kWhite, engine::FontStyle::Bold);
  Entity& bar = ui::rect(e, "Bar", panel, at({0, -60}, {320, 6}));
  ui::image(bar, ui::kAmber, {}, false);
  panel.add<mission::GamePlayLoadingManager>();
  return panel;
}

Entity& reward_panel(Scene& s, Entity& parent, const char* name,
                         std::vector<engine::WeakRef<Entity>>& pictures) {
  engine::Engine& e = s.engine;
  mission::GameplayReward& reward = s.reward;
  Entity& panel = ui::stretch(e, name, parent);
  ui::dimmer(e, panel);
  Entity& box = ui::card(e, "Card", panel, at({0, 0}, {540, 360}));
  ui::label(e, "Title", box, "BONUS!", at({0, 126}, {480, 56}), ui::kTitleSize, engine::TextAnchor::MiddleCenter,
            ui::kAmber, engine::FontStyle::Bold);
  const char* names[3] = {"RewardGrenades", "RewardInjections", "RewardDoubleGold"};
  const char* sprites[3] = {"reward_grenade", "reward_adrenaline", "reward_gold"};
  const char* captions[3] = {"+2 GRENADES", "+2 ADRENALINE", "DOUBLE GOLD"};
  for (int i = 0; i < 3; ++i) {
    Entity& picture = ui::rect(e, names[i], box, at({0, 20}, {400, 130}));
    Entity& icon = ui::rect(e, "Icon", picture, at({-120, 0}, {110, 110}));
    ui::image(icon, ui::kAmber, sprites[i], false);
    ui::label(e, "Caption", picture, captions[i], at({70, 0}, {250, 60}), ui::kHeadingSize + 2,
              engine::TextAnchor::MiddleLeft, ui::kWhite, engine::FontStyle::Bold);
    picture.set_active(false);
    pictures.emplace_back(&picture);
  }
  ui::button(e, "CollectButton", box, "COLLECT", at({0, -124}, {280, 60}), ButtonStyle::Primary,
             [&reward] { reward._CloseRewardPanels(); });
  panel.set_active(false);
  return panel;
}

Entity& no_video_panel(Scene& s, Entity& parent, const char* name) {
  engine::Engine& e = s.engine;
  mission::GameplayReward& reward = s.reward;
  Entity& panel = ui::stretch(e, name, parent);
  ui::dimmer(e, panel);
  Entity& box = ui::card(e, "Card", panel, at({0, 0}, {500, 250}));
  ui::label(e, "Title", box, "NO VIDEO RIGHT NOW", at({0, 70}, {460, 44}), ui::kHeadingSize, engine::TextAnchor::MiddleCenter,
            ui::kWhite, engine::FontStyle::Bold);
  ui::label(e, "Body", box, "Please try again in a moment.", at({0, 22}, {460, 30}), ui::kBodySize,
            engine::TextAnchor::MiddleCenter, ui::kMuted);
  ui::button(e, "OkButton", box, "OK", at({0, -64}, {220, 56}), ButtonStyle::Primary,
             [&reward] { reward._CloseRewardPanels(); });
  panel.set_active(false);
  return panel;
}

void build_reward_overlay(Scene& s) {
  mission::GameplayReward& reward = s.reward;
  Entity& layer = ui::stretch(s.engine, kRewardOverlayName, s.canvas);
  reward.offlineRewardPanel = &reward_panel(s, layer, "OfflineRewardPanel", reward.offlineRewards);
  reward.onlineRewardPanel = &reward_panel(s, layer, "OnlineRewardPanel", reward.onlineRewards);
  reward.offlineNoVideoPanel = &no_video_panel(s, layer, "OfflineNoVideoPanel");
  reward.onlineNoVideoPanel = &no_video_panel(s, layer, "OnlineNoVideoPanel");
}

// --- Level-up screen ---

void build_level_up(Scene& s, Entity& complete_panel, Entity& fail_panel, Entity& health_canvas) {
  engine::Engine& e = s.engine;
  // On top of the mission's panels; while it shows, the mission's canvas draws through the
  // level-up camera.
  Entity& root = ui::stretch(e, kLevelUpName, s.canvas);
  auto& screen = root.add<mission::LevelUpController>();
  auto& source = root.add<engine::SoundSource>();
  auto& animation = root.add<mission::LevelUpAnimation>();

  Entity& camera_object = e.create_entity("LevelUpCamera");
  camera_object.transform().set_position({0.0f, -500.0f, 0.0f});
  auto& camera = camera_object.add<engine::Camera>();
  camera.depth = 10.0f;
  camera.clear_flags = engine::Camera::ClearFlags::Depth;
  camera.culling_mask = 0;  // it draws the level-up canvas only
  camera_object.set_active(false);

  // The medal burst lies under the texts: veil, turning rays, medal.
  Entity& burst = ui::stretch(e, "MedalBurst", root);
  Entity& fade = ui::stretch(e, "BackFade", burst);
  ui::image(fade, glm::vec4(0.0f, 0.0f, 0.0f, 0.8f));
  Entity& light = ui::rect(e, "BackLight", burst, at({0, 40}, {560, 560}));
  ui::image(light, glm::vec4(1.0f, 0.82f, 0.4f, 0.9f), "light_rays", false);
  Entity& medal = ui::rect(e, "Medal", burst, at({0, 40}, {210, 210}));
  ui::image(medal, ui::kAmber, "medal", false);
  auto& popup = burst.add<mission::LevelupPopup>();
  popup.medal = &medal;
  popup.backLight = &light;
  popup.backFade = &fade;
  auto& effect = burst.add<mission::LevelupEffect>();
  effect._LevelupPopup = &popup;

  ui::label(e, "Title", root, "LEVEL UP", at({0, 270}, {700, 70}), ui::kTitleSize + 12, engine::TextAnchor::MiddleCenter,
            ui::kAmber, engine::FontStyle::Bold);
  ui::label(e, "PreviousCaption", root, "LEVEL", at({-190, -120}, {200, 28}), ui::kSmallSize,
            engine::TextAnchor::MiddleCenter, ui::kMuted, engine::FontStyle::Bold);
  screen.previousText = &ui::label(e, "PreviousText", root, "0", at({-190, -170}, {200, 70}), ui::kTitleSize + 8,
                                   engine::TextAnchor::MiddleCenter, ui::kMuted, engine::FontStyle::Bold);
  ui::label(e, "Arrow", root, ">", at({0, -170}, {80, 70}), ui::kTitleSize, engine::TextAnchor::MiddleCenter, ui::kWhite);
  ui::label(e, "NextCaption", root, "LEVEL", at({190, -120}, {200, 28}), ui::kSmallSize,
            engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  screen.nextText = &ui::label(e, "NextText", root, "0", at({190, -170}, {200, 80}), ui::kTitleSize + 20,
                               engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  ui::button(e, kLevelUpContinueButtonName, root, "CONTINUE", at({0, -275}, {280, 62}), ButtonStyle::Primary,
             [&screen] { screen._ContinueButton(); });

  screen._canvas = s.canvas.find<engine::UiRoot>();
  screen.levelComplete = &complete_panel;
  screen.levelFail = &fail_panel;
  screen.animationCamera = &camera_object;
  screen.globalSource = &source;
  engine::Audio& audio = engine::Audio::of(e);
  screen.medal = audio.add_clip(kMedalClip, 1.2f);
  screen.previous = audio.add_clip(kPreviousClip, 0.5f);
  screen.next = audio.add_clip(kNextClip, 0.8f);
  screen.gameObjectsToHide.emplace_back(&health_canvas);
  animation.screen = &screen;
  animation.effect = &effect;
  screen.arenaMode = [] { return frontend::MainMenuManager::modeNumber.get() == 1; };

  root.set_active(false);
  s.controller.levelUp = &root;
}

// --- Levels ---

void build_levels(engine::Engine& e, mission::GameplayController& c) {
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
    if (found == soldier_templates.end())
      found = soldier_templates
                  .emplace(slot.slot, agents::soldier_template(agents::SoldierSettings::with_difficulty(slot.difficulty)))
                  .first;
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
  Scene s{engine, controller, shop, reward, canvas};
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
  controller.rateUsPanel = &build_rate_us(s);
  build_level_up(s, complete_panel, fail_panel, health_canvas);
  build_reward_overlay(s);
  controller.loadingPanel = &build_loading(s);

  build_levels(engine, controller);
}

}  // namespace scenes
