/*
 * Builds the arena's HUD in code and connects each widget to the object that drives it. The kit
 * parts go on an object of their own, the play widgets on a HUD panel, and the settings,
 * scoreboard and kill cam on separate canvas panels that start hidden. Touch controls reach the
 * game in two ways: as named inputs through HudInputButton, or as direct calls into MultiSetting
 * and ArenaHud. The callbacks keep plain references to those two objects, so both must outlive the
 * buttons, sliders and toggles.
 */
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
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"
#include "scenes/arena_scene.hpp"
#include "scenes/widget_names.hpp"

#include <array>
#include <functional>

namespace scenes {
namespace {

namespace ui = kit::widgets;
namespace palette = kit::style;
using engine::Entity;
using ui::ButtonStyle;
using ui::Place;

Place at(glm::vec2 pos, glm::vec2 size) { return Place{{0.5f, 0.5f}, pos, size}; }
// Anchor is the point on the parent, pivot the point on the widget that is put there. With both at
// {1, 0} and pos {-24, 24}, the widget's bottom-right corner lies 24 in and 24 up from the
// parent's. The arguments come in a different order from Place's own fields, where pivot is last.
Place anchored(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) { return Place{anchor, pos, size, pivot}; }

// Makes a HUD button act as the named input, so code that reads that input needs no knowledge of
// the touch screen. Fire, aim and the scores pass false for tap because they last as long as the
// finger is down; grenade and injection pass true, for one use per press.
void hold(engine::Button& b, std::string_view name, bool tap) {
  auto& input = b.entity().add<mission::HudInputButton>();
  input.buttonName = std::string(name);
  input.tapOnly = tap;
}

void build_crosshair(engine::Engine& e, Entity& panel) {
  Entity& cross = ui::rect(e, panel, "Crosshair", at({0, 0}, {80, 80}));
  // Each entry is an offset and a size. The upper tick is 12 long and centred 14 above the middle,
  // so it covers 8 to 20 and leaves a gap of 8 on every side of the aim point.
  const std::array<std::pair<glm::vec2, glm::vec2>, 4> ticks{{{{0, 14}, {3, 12}}, {{0, -14}, {3, 12}},
                                                             {{-14, 0}, {12, 3}}, {{14, 0}, {12, 3}}}};
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    Entity& tick = ui::rect(e, cross, "Tick " + std::to_string(i), at(ticks[i].first, ticks[i].second));
    ui::image(tick, palette::kHudText, false);
  }
}

void build_scoreboard(engine::Engine& e, Entity& canvas, kit::kv_Scoreboard& board) {
  Entity& panel = ui::stretch(e, canvas, arena_names::kScoreboardPanel);
  // The dimmer covers the whole screen, so it must let presses through; otherwise the open
  // scoreboard would block the controls beneath it, among them the SCORES button that is held to
  // show it.
  ui::dimmer(e, panel, glm::vec4(0.02f, 0.03f, 0.05f, 0.45f)).find<engine::Image>()->catches_presses = false;
  Entity& box = ui::framed_card(e, panel, "Card", at({0, 10}, {1100, 560}));
  board.HeaderText = &ui::label(e, box, "Header", at({0, 242}, {1000, 48}), "", palette::kHudHeadingSize,
                                engine::TextAnchor::MiddleCenter, palette::kHudAccent, engine::FontStyle::Bold);
  // The two team columns are 520 wide and centred at -270 and 270, which spans -530 to -10 and 10
  // to 530: a gap of 20 in the middle, inside the card's half width of 550.
  board.Team1Text = &ui::label(e, box, "Team1", at({-270, -30}, {520, 480}), "", palette::kHudSmallSize,
                               engine::TextAnchor::UpperLeft, palette::kHudText);
  board.Team2Text = &ui::label(e, box, "Team2", at({270, -30}, {520, 480}), "", palette::kHudSmallSize,
                               engine::TextAnchor::UpperLeft, palette::kHudText);
  board.Panel = &panel;
  panel.set_active(false);
}

// Fills the kill cam's fields with labels that start empty; only the title is fixed here. The
// panel hangs from the bottom centre of the screen, 140 up, and stays hidden until the cam uses
// it.
void build_kill_cam(engine::Engine& e, Entity& canvas, kit::kv_KillCamUI& cam) {
  Entity& panel = ui::rect(e, canvas, "KillCamPanel", anchored({0.5f, 0}, {0.5f, 0}, {0, 140}, {560, 150}));
  ui::image(panel, palette::kHudGlass, false);
  ui::label(e, panel, "Title", at({0, 46}, {540, 40}), std::string(arena::kv_GameTexts::KillingInAction),
            palette::kHudHeadingSize, engine::TextAnchor::MiddleCenter, palette::kHudDanger, engine::FontStyle::Bold);
  cam.KillerText = &ui::label(e, panel, "Killer", at({0, 6}, {540, 32}), "", palette::kHudBodySize,
                              engine::TextAnchor::MiddleCenter, palette::kHudText, engine::FontStyle::Bold);
  cam.GunText = &ui::label(e, panel, "Gun", at({0, -26}, {540, 26}), "", palette::kHudSmallSize,
                           engine::TextAnchor::MiddleCenter, palette::kHudTextMuted);
  cam.RespawnText = &ui::label(e, panel, "Respawn", at({0, -56}, {540, 28}), "", palette::kHudBodySize,
                               engine::TextAnchor::MiddleCenter, palette::kHudAccent, engine::FontStyle::Bold);
  cam.KilledByText = std::string(arena::kv_GameTexts::Spectating);
  cam.RespawnFormat = std::string(arena::kv_GameTexts::RespawnIn);
  cam.Panel = &panel;
  panel.set_active(false);
}

// Builds the settings sheet and returns it hidden, so that the caller can store it as the HUD's
// SettingsPanel. Sound, fire mode and quality go to ms, while leaving and closing go to hud.
Entity& build_settings(engine::Engine& e, Entity& canvas, frontend::MultiSetting& ms, arena::ArenaHud& hud) {
  Entity& panel = ui::stretch(e, canvas, "ArenaSettingPanel");
  ui::dimmer(e, panel, palette::kHudDim);
  Entity& box = ui::framed_card(e, panel, "Card", at({0, 0}, {700, 440}));
  ui::label(e, box, "Title", at({0, 180}, {600, 50}), "SETTINGS", palette::kHudTitleSize, engine::TextAnchor::MiddleCenter,
            palette::kHudText, engine::FontStyle::Bold);
  // Draws only the caption. The control beside it repeats the same y by hand, so moving a row
  // means changing both numbers. Captions run from -310 to -110 and the controls start at -90.
  auto row = [&](const char* text, float y) {
    ui::label(e, box, std::string(text) + "Label", anchored({0.5f, 0.5f}, {0, 0.5f}, {-310, y}, {200, 40}), text,
              palette::kHudBodySize, engine::TextAnchor::MiddleLeft, palette::kHudTextMuted, engine::FontStyle::Bold);
  };
  row("Music", 100);
  engine::Slider& music = ui::slider(e, box, "MusicSlider", anchored({0.5f, 0.5f}, {0, 0.5f}, {-90, 100}, {380, 40}), 0, 1);
  music.on_value_changed.add_listener([&ms](float v) { ms._MusicSlider(v); });
  ms.musicBar = &music;
  row("Sound", 40);
  engine::Slider& sound = ui::slider(e, box, "SoundSlider", anchored({0.5f, 0.5f}, {0, 0.5f}, {-90, 40}, {380, 40}), 0, 1);
  sound.on_value_changed.add_listener([&ms](float v) { ms._SoundSlider(v); });
  ms.soundBar = &sound;
  row("Fire mode", -30);
  Entity& modes = ui::rect(e, box, "FireModeToggles", anchored({0.5f, 0.5f}, {0, 0.5f}, {-90, -30}, {400, 50}));
  auto& mode_group = modes.add<engine::RadioGroup>();
  ms.autoShootOn = &ui::toggle(e, modes, hud_names::kAutoShootOn, anchored({0, 0.5f}, {0, 0.5f}, {0, 0}, {190, 50}), "AUTOMATIC", &mode_group);
  ms.autoShootOff = &ui::toggle(e, modes, "AutoShootOff", anchored({0, 0.5f}, {0, 0.5f}, {204, 0}, {190, 50}), "MANUAL", &mode_group);
  // One listener is enough for the pair: the toggles share a group, so choosing MANUAL also
  // changes AUTOMATIC. The new value is ignored here and the handler takes no argument.
  ms.autoShootOn->on_value_changed.add_listener([&ms](bool) { ms._ToggleAutoFire(); });
  row("Quality", -100);
  Entity& levels = ui::rect(e, box, "QualityToggles", anchored({0.5f, 0.5f}, {0, 0.5f}, {-90, -100}, {420, 50}));
  auto& quality_group = levels.add<engine::RadioGroup>();
  const std::array<const char*, 4> captions{"LOW", "MED", "HIGH", "ULTRA"};
  // Runs parallel to captions: the same index links a caption to the field that keeps its toggle,
  // so both arrays must stay in the same order.
  const std::array<engine::WeakRef<engine::Toggle>*, 4> toggles{&ms.low, &ms.med, &ms.high, &ms.ultra};
  for (std::size_t i = 0; i < captions.size(); ++i) {
    // Toggles are 96 wide and start every 104, at 0, 104, 208 and 312; the last ends at 408,
    // inside the row's 420.
    engine::Toggle& t = ui::toggle(e, levels, std::string(captions[i]) + "Toggle", anchored({0, 0.5f}, {0, 0.5f}, {104.0f * static_cast<float>(i), 0}, {96, 50}),
                                   captions[i],
                                   &quality_group);
    // Changing the level reports two changes, the old toggle going off and the new one coming on.
    // Only the second calls the handler, so one choice is handled once.
    t.on_value_changed.add_listener([&ms](bool on) {
      if (on) ms._ToggleQualityButton();
    });
    *toggles[i] = &t;
  }
  ui::hud_button(e, box, "LeaveMatchButton", at({-130, -176}, {240, 56}), "LEAVE MATCH", ButtonStyle::Secondary,
             [&hud] { hud._LeaveMatchButton(); });
  ui::hud_button(e, box, "CloseSettingButton", at({130, -176}, {240, 56}), "CLOSE", ButtonStyle::Primary,
             [&hud] { hud.CloseSettings(); });
  panel.set_active(false);
  return panel;
}

}  // namespace

// The parts struct is read only during the build, but the objects it refers to must live as long
// as the widgets. The HUD panel and its ArenaHud are made before the settings sheet, because that
// sheet's buttons call into them.
void build_arena_hud(engine::Engine& e, Entity& canvas, const ArenaHudParts& parts) {
  // The kit's HUD parts on one always-active object; the player's gun rig finds and uses them.
  Entity& kit_hud = e.create_entity("KitHud");
  kit_hud.add<kit::kv_Crosshair>();
  auto& interface = kit_hud.add<kit::kv_PlayerInterface>();
  kit_hud.add<kit::kv_LoadoutDisplay>();
  kit_hud.add<weapons::kv_WeaponSwitcher>();
  kit_hud.add<kit::kv_TouchControls>();
  // Added with the other parts but disabled, so it does nothing until it is enabled elsewhere.
  kit_hud.add<kit::kv_AutoFire>().set_enabled(false);

  Entity& panel = ui::stretch(e, canvas, "ArenaHudPanel");
  auto& hud = panel.add<arena::ArenaHud>();
  // The score line hangs 20 below the top edge and is 40 high, so the clock starts exactly where
  // it ends, at -60.
  hud.ScoreLine = &ui::label(e, panel, "ScoreLine", anchored({0.5f, 1}, {0.5f, 1}, {0, -20}, {640, 40}), "",
                             palette::kHudHeadingSize, engine::TextAnchor::MiddleCenter, palette::kHudText, engine::FontStyle::Bold);
  hud.TimeText = &ui::label(e, panel, "TimeText", anchored({0.5f, 1}, {0.5f, 1}, {0, -60}, {240, 30}), "", palette::kHudBodySize,
                            engine::TextAnchor::MiddleCenter, palette::kHudAccent, engine::FontStyle::Bold);
  parts.kill_feed.FeedText = &ui::label(e, panel, "KillFeedText", anchored({1, 1}, {1, 1}, {-24, -24}, {460, 150}), "",
                                        palette::kHudSmallSize, engine::TextAnchor::UpperRight, palette::kHudText);
  build_crosshair(e, panel);

  Entity& ammo = ui::rect(e, panel, "Ammo", anchored({1, 0}, {1, 0}, {-24, 24}, {236, 82}));
  ui::image(ammo, palette::kHudGlass, false);
  interface.GunNameWidget = &ui::label(e, ammo, hud_names::kGunName, anchored({0, 1}, {0, 1}, {14, -6}, {210, 22}), "",
                                       palette::kHudSmallSize, engine::TextAnchor::UpperLeft, palette::kHudTextMuted, engine::FontStyle::Bold);
  // The ammunition count takes 14 to 124 across the box and the clips start at 126, so a wider
  // count would overlap them.
  interface.AmmoTextWidget = &ui::label(e, ammo, hud_names::kAmmoText, anchored({0, 0}, {0, 0}, {14, 6}, {110, 46}), "", 38,
                                        engine::TextAnchor::LowerLeft, palette::kHudText, engine::FontStyle::Bold);
  interface.ClipsTextWidget = &ui::label(e, ammo, hud_names::kClipsText, anchored({0, 0}, {0, 0}, {126, 10}, {100, 30}), "",
                                         palette::kHudBodySize, engine::TextAnchor::LowerLeft, palette::kHudTextMuted);

  // The match controls: touch fire buttons, grenade and adrenaline with their counts, zoom, scores.
  frontend::MultiSetting& ms = parts.settings;
  // Sits 124 up so that it clears the ammunition box, whose top edge is at 24 + 82 = 106.
  engine::Button& fire1 = ui::hud_button(e, panel, "FireButton1", anchored({1, 0}, {1, 0}, {-44, 124}, {150, 150}), "FIRE",
                                     ButtonStyle::Danger);
  hold(fire1, engine::input_names::kFire, false);
  ms.fireButton1 = &fire1.entity();
  engine::Button& fire2 = ui::hud_button(e, panel, "FireButton2", anchored({0, 0}, {0, 0}, {44, 250}, {120, 120}), "FIRE",
                                     ButtonStyle::Danger);
  // Both fire buttons carry the same input name, so either thumb fires through the same path.
  // Neither has a click handler of its own.
  hold(fire2, engine::input_names::kFire, false);
  ms.fireButton2 = &fire2.entity();
  engine::Button& grenade = ui::hud_button(e, panel, "GrenadeButton", anchored({1, 0}, {1, 0}, {-304, 132}, {84, 84}), "GRENADE",
                                       ButtonStyle::Secondary, [&ms] { ms._GrenadeButton(); });
  hold(grenade, engine::input_names::kGrenade, true);
  ms.grenadeButton = &grenade;
  // A child of the button, so the count hides together with it. Its centre is placed just inside
  // the button's top-right corner.
  ms.grenadeText = &ui::label(e, grenade.entity(), "Count", anchored({1, 1}, {0.5f, 0.5f}, {-6, -6}, {30, 30}), "0",
                              palette::kHudSmallSize, engine::TextAnchor::MiddleCenter, palette::kHudAccent, engine::FontStyle::Bold);
  // The adrenaline button presses the "Injection" button, which the match controls answer (so
  // does the keyboard's key); on a screen without touch it hides like the other touch buttons.
  engine::Button& heal = ui::hud_button(e, panel, "InjectionButton", anchored({1, 0}, {1, 0}, {-396, 132}, {84, 84}), "HEAL",
                                    ButtonStyle::Secondary);
  hold(heal, engine::input_names::kInjection, true);
  ms.medicKitButton = &heal;
  ms.injectionText = &ui::label(e, heal.entity(), "Count", anchored({1, 1}, {0.5f, 0.5f}, {-6, -6}, {30, 30}), "0",
                                palette::kHudSmallSize, engine::TextAnchor::MiddleCenter, palette::kHudAccent, engine::FontStyle::Bold);
  // Works both ways at once: a click calls _ZoomButton, and the press also counts as the aim input
  // for as long as it is held.
  engine::Button& zoom = ui::hud_button(e, panel, "ZoomButton", anchored({1, 0}, {1, 0}, {-212, 228}, {84, 84}), "SCOPE",
                                    ButtonStyle::Ghost, [&ms] { ms._ZoomButton(); });
  hold(zoom, engine::input_names::kAim, false);
  engine::Button& scores = ui::hud_button(e, panel, "ScoresButton", anchored({0, 1}, {0, 1}, {24, -24}, {120, 48}), "SCORES",
                                      ButtonStyle::Ghost);
  // Uses the scoreboard's own input name, so the button and the keyboard share one path and no
  // click handler is needed.
  hold(scores, kit::kv_Scoreboard::kScoreboardButton, false);

  hud.SettingsPanel = &build_settings(e, canvas, ms, hud);
  hud.Controls = &ms;
  hud.OnLeave = parts.leave;
  ui::hud_button(e, panel, "SettingsButton", anchored({0, 1}, {0, 1}, {156, -24}, {56, 48}), "II", ButtonStyle::Secondary,
             [&hud] { hud.OpenSettings(); });
  // Like the settings sheet, these two are children of the canvas and not of the HUD panel, so
  // each can be shown or hidden on its own.
  build_scoreboard(e, canvas, parts.scoreboard);
  build_kill_cam(e, canvas, parts.kill_cam);
}

}  // namespace scenes
