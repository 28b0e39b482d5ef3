#include "scenes/arena_hud_panel.hpp"

#include "arena/arena_hud.hpp"
#include "arena/kv_game_texts.hpp"
#include "engine/engine.hpp"
#include "engine/input/input_names.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/radio_group.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "frontend/multi_setting.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_kill_cam_ui.hpp"
#include "kit/kv_kill_feed.hpp"
#include "kit/kv_loadout_display.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/kv_scoreboard.hpp"
#include "kit/kv_touch_controls.hpp"
#include "weapons/kv_weapon_switcher.hpp"
#include "mission/hud_input_button.hpp"
#include "mission/mission_widgets.hpp"
#include "scenes/arena_scene.hpp"
#include "scenes/widget_names.hpp"

#include <array>
#include <functional>

namespace scenes {
namespace {

namespace ui = mission::ui;
using engine::Entity;
using ui::ButtonStyle;
using ui::Place;

Place at(glm::vec2 pos, glm::vec2 size) { return Place{pos, size}; }
Place anchored(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) { return Place{pos, size, anchor, pivot}; }

void hold(engine::Button& b, std::string_view name, bool tap) {
  auto& input = b.entity().add<mission::HudInputButton>();
  input.buttonName = std::string(name);
  input.tapOnly = tap;
}

void build_crosshair(engine::Engine& e, Entity& panel) {
  Entity& cross = ui::rect(e, "Crosshair", panel, at({0, 0}, {80, 80}));
  const std::array<std::pair<glm::vec2, glm::vec2>, 4> ticks{{{{0, 14}, {3, 12}}, {{0, -14}, {3, 12}},
                                                             {{-14, 0}, {12, 3}}, {{14, 0}, {12, 3}}}};
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    Entity& tick = ui::rect(e, "Tick " + std::to_string(i), cross, at(ticks[i].first, ticks[i].second));
    ui::image(tick, ui::kWhite, {}, false);
  }
}

void build_scoreboard(engine::Engine& e, Entity& canvas, kit::kv_Scoreboard& board) {
  Entity& panel = ui::stretch(e, arena_names::kScoreboardPanel, canvas);
  ui::dimmer(e, panel, glm::vec4(0.02f, 0.03f, 0.05f, 0.45f)).find<engine::Image>()->catches_presses = false;
  Entity& box = ui::card(e, "Card", panel, at({0, 10}, {1100, 560}));
  board.HeaderText = &ui::label(e, "Header", box, "", at({0, 242}, {1000, 48}), ui::kHeadingSize,
                                engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  board.Team1Text = &ui::label(e, "Team1", box, "", at({-270, -30}, {520, 480}), ui::kSmallSize,
                               engine::TextAnchor::UpperLeft, ui::kWhite);
  board.Team2Text = &ui::label(e, "Team2", box, "", at({270, -30}, {520, 480}), ui::kSmallSize,
                               engine::TextAnchor::UpperLeft, ui::kWhite);
  board.Panel = &panel;
  panel.set_active(false);
}

void build_kill_cam(engine::Engine& e, Entity& canvas, kit::kv_KillCamUI& cam) {
  Entity& panel = ui::rect(e, "KillCamPanel", canvas, anchored({0.5f, 0}, {0.5f, 0}, {0, 140}, {560, 150}));
  ui::image(panel, ui::kHudGlass, {}, false);
  ui::label(e, "Title", panel, std::string(arena::kv_GameTexts::KillingInAction), at({0, 46}, {540, 40}),
            ui::kHeadingSize, engine::TextAnchor::MiddleCenter, ui::kDanger, engine::FontStyle::Bold);
  cam.KillerText = &ui::label(e, "Killer", panel, "", at({0, 6}, {540, 32}), ui::kBodySize,
                              engine::TextAnchor::MiddleCenter, ui::kWhite, engine::FontStyle::Bold);
  cam.GunText = &ui::label(e, "Gun", panel, "", at({0, -26}, {540, 26}), ui::kSmallSize,
                           engine::TextAnchor::MiddleCenter, ui::kMuted);
  cam.RespawnText = &ui::label(e, "Respawn", panel, "", at({0, -56}, {540, 28}), ui::kBodySize,
                               engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  cam.KilledByText = std::string(arena::kv_GameTexts::Spectating);
  cam.RespawnFormat = std::string(arena::kv_GameTexts::RespawnIn);
  cam.Panel = &panel;
  panel.set_active(false);
}

Entity& build_settings(engine::Engine& e, Entity& canvas, frontend::MultiSetting& ms, arena::ArenaHud& hud) {
  Entity& panel = ui::stretch(e, "ArenaSettingPanel", canvas);
  ui::dimmer(e, panel);
  Entity& box = ui::card(e, "Card", panel, at({0, 0}, {700, 440}));
  ui::label(e, "Title", box, "SETTINGS", at({0, 180}, {600, 50}), ui::kTitleSize, engine::TextAnchor::MiddleCenter,
            ui::kWhite, engine::FontStyle::Bold);
  auto row = [&](const char* text, float y) {
    ui::label(e, std::string(text) + "Label", box, text, anchored({0.5f, 0.5f}, {0, 0.5f}, {-310, y}, {200, 40}),
              ui::kBodySize, engine::TextAnchor::MiddleLeft, ui::kMuted, engine::FontStyle::Bold);
  };
  row("Music", 100);
  engine::Slider& music = ui::slider(e, "MusicSlider", box, anchored({0.5f, 0.5f}, {0, 0.5f}, {-90, 100}, {380, 40}), 0, 1);
  music.on_value_changed.add_listener([&ms](float v) { ms._MusicSlider(v); });
  ms.musicBar = &music;
  row("Sound", 40);
  engine::Slider& sound = ui::slider(e, "SoundSlider", box, anchored({0.5f, 0.5f}, {0, 0.5f}, {-90, 40}, {380, 40}), 0, 1);
  sound.on_value_changed.add_listener([&ms](float v) { ms._SoundSlider(v); });
  ms.soundBar = &sound;
  row("Fire mode", -30);
  Entity& modes = ui::rect(e, "FireModeToggles", box, anchored({0.5f, 0.5f}, {0, 0.5f}, {-90, -30}, {400, 50}));
  auto& mode_group = modes.add<engine::RadioGroup>();
  ms.autoShootOn = &ui::toggle(e, hud_names::kAutoShootOn, modes, "AUTOMATIC", anchored({0, 0.5f}, {0, 0.5f}, {0, 0}, {190, 50}), &mode_group);
  ms.autoShootOff = &ui::toggle(e, "AutoShootOff", modes, "MANUAL", anchored({0, 0.5f}, {0, 0.5f}, {204, 0}, {190, 50}), &mode_group);
  ms.autoShootOn->on_value_changed.add_listener([&ms](bool) { ms._ToggleAutoFire(); });
  row("Quality", -100);
  Entity& levels = ui::rect(e, "QualityToggles", box, anchored({0.5f, 0.5f}, {0, 0.5f}, {-90, -100}, {420, 50}));
  auto& quality_group = levels.add<engine::RadioGroup>();
  const std::array<const char*, 4> captions{"LOW", "MED", "HIGH", "ULTRA"};
  const std::array<engine::WeakRef<engine::Toggle>*, 4> toggles{&ms.low, &ms.med, &ms.high, &ms.ultra};
  for (std::size_t i = 0; i < captions.size(); ++i) {
    engine::Toggle& t = ui::toggle(e, std::string(captions[i]) + "Toggle", levels, captions[i],
                                   anchored({0, 0.5f}, {0, 0.5f}, {104.0f * static_cast<float>(i), 0}, {96, 50}),
                                   &quality_group);
    t.on_value_changed.add_listener([&ms](bool on) {
      if (on) ms._ToggleQualityButton();
    });
    *toggles[i] = &t;
  }
  ui::button(e, "LeaveMatchButton", box, "LEAVE MATCH", at({-130, -176}, {240, 56}), ButtonStyle::Secondary,
             [&hud] { hud._LeaveMatchButton(); });
  ui::button(e, "CloseSettingButton", box, "CLOSE", at({130, -176}, {240, 56}), ButtonStyle::Primary,
             [&hud] { hud.CloseSettings(); });
  panel.set_active(false);
  return panel;
}

}  // namespace

void build_arena_hud(engine::Engine& e, Entity& canvas, const ArenaHudParts& parts) {
  // The kit's HUD parts on one always-active object; the player's gun rig finds and uses them.
  Entity& kit_hud = e.create_entity("KitHud");
  kit_hud.add<kit::kv_Crosshair>();
  auto& interface = kit_hud.add<kit::kv_PlayerInterface>();
  kit_hud.add<kit::kv_LoadoutDisplay>();
  kit_hud.add<kit::kv_WeaponSwitcher>();
  kit_hud.add<kit::kv_TouchControls>();
  kit_hud.add<kit::kv_AutoFire>().set_enabled(false);

  Entity& panel = ui::stretch(e, "ArenaHudPanel", canvas);
  auto& hud = panel.add<arena::ArenaHud>();
  hud.ScoreLine = &ui::label(e, "ScoreLine", panel, "", anchored({0.5f, 1}, {0.5f, 1}, {0, -20}, {640, 40}),
                             ui::kHeadingSize, engine::TextAnchor::MiddleCenter, ui::kWhite, engine::FontStyle::Bold);
  hud.TimeText = &ui::label(e, "TimeText", panel, "", anchored({0.5f, 1}, {0.5f, 1}, {0, -60}, {240, 30}), ui::kBodySize,
                            engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  parts.kill_feed.FeedText = &ui::label(e, "KillFeedText", panel, "", anchored({1, 1}, {1, 1}, {-24, -24}, {460, 150}),
                                        ui::kSmallSize, engine::TextAnchor::UpperRight, ui::kWhite);
  build_crosshair(e, panel);

  Entity& ammo = ui::rect(e, "Ammo", panel, anchored({1, 0}, {1, 0}, {-24, 24}, {236, 82}));
  ui::image(ammo, ui::kHudGlass, {}, false);
  interface.GunNameWidget = &ui::label(e, hud_names::kGunName, ammo, "", anchored({0, 1}, {0, 1}, {14, -6}, {210, 22}),
                                       ui::kSmallSize, engine::TextAnchor::UpperLeft, ui::kMuted, engine::FontStyle::Bold);
  interface.AmmoTextWidget = &ui::label(e, hud_names::kAmmoText, ammo, "", anchored({0, 0}, {0, 0}, {14, 6}, {110, 46}), 38,
                                        engine::TextAnchor::LowerLeft, ui::kWhite, engine::FontStyle::Bold);
  interface.ClipsTextWidget = &ui::label(e, hud_names::kClipsText, ammo, "", anchored({0, 0}, {0, 0}, {126, 10}, {100, 30}),
                                         ui::kBodySize, engine::TextAnchor::LowerLeft, ui::kMuted);

  // The match controls: touch fire buttons, grenade and adrenaline with their counts, zoom, scores.
  frontend::MultiSetting& ms = parts.settings;
  engine::Button& fire1 = ui::button(e, "FireButton1", panel, "FIRE", anchored({1, 0}, {1, 0}, {-44, 124}, {150, 150}),
                                     ButtonStyle::Danger);
  hold(fire1, engine::input_names::kFire, false);
  ms.fireButton1 = &fire1.entity();
  engine::Button& fire2 = ui::button(e, "FireButton2", panel, "FIRE", anchored({0, 0}, {0, 0}, {44, 250}, {120, 120}),
                                     ButtonStyle::Danger);
  hold(fire2, engine::input_names::kFire, false);
  ms.fireButton2 = &fire2.entity();
  engine::Button& grenade = ui::button(e, "GrenadeButton", panel, "GRENADE", anchored({1, 0}, {1, 0}, {-304, 132}, {84, 84}),
                                       ButtonStyle::Secondary, [&ms] { ms._GrenadeButton(); });
  hold(grenade, engine::input_names::kGrenade, true);
  ms.grenadeButton = &grenade;
  ms.grenadeText = &ui::label(e, "Count", grenade.entity(), "0", anchored({1, 1}, {0.5f, 0.5f}, {-6, -6}, {30, 30}),
                              ui::kSmallSize, engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  // The adrenaline button presses the "Injection" button, which the match controls answer (so
  // does the keyboard's key); on a screen without touch it hides like the other touch buttons.
  engine::Button& heal = ui::button(e, "InjectionButton", panel, "HEAL", anchored({1, 0}, {1, 0}, {-396, 132}, {84, 84}),
                                    ButtonStyle::Secondary);
  hold(heal, engine::input_names::kInjection, true);
  ms.medicKitButton = &heal;
  ms.injectionText = &ui::label(e, "Count", heal.entity(), "0", anchored({1, 1}, {0.5f, 0.5f}, {-6, -6}, {30, 30}),
                                ui::kSmallSize, engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  engine::Button& zoom = ui::button(e, "ZoomButton", panel, "SCOPE", anchored({1, 0}, {1, 0}, {-212, 228}, {84, 84}),
                                    ButtonStyle::Quiet, [&ms] { ms._ZoomButton(); });
  hold(zoom, engine::input_names::kAim, false);
  engine::Button& scores = ui::button(e, "ScoresButton", panel, "SCORES", anchored({0, 1}, {0, 1}, {24, -24}, {120, 48}),
                                      ButtonStyle::Quiet);
  hold(scores, kit::kv_Scoreboard::kScoreboardButton, false);

  hud.SettingsPanel = &build_settings(e, canvas, ms, hud);
  hud.Controls = &ms;
  hud.OnLeave = parts.leave;
  ui::button(e, "SettingsButton", panel, "II", anchored({0, 1}, {0, 1}, {156, -24}, {56, 48}), ButtonStyle::Secondary,
             [&hud] { hud.OpenSettings(); });
  build_scoreboard(e, canvas, parts.scoreboard);
  build_kill_cam(e, canvas, parts.kill_cam);
}

}  // namespace scenes
