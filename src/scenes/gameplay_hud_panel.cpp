// The mission's HUD: the kill counter, the loadout strip, the crosshair, the ammunition, the touch
// controls and the supplies.
#include "scenes/gameplay_parts.hpp"
#include "scenes/widget_names.hpp"

#include "core/saved_keys.hpp"
#include "core/saved_value_text.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/input/input_names.hpp"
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
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_loadout_display.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/kv_touch_controls.hpp"
#include "weapons/kv_weapon_switcher.hpp"
#include "mission/enemy_marker.hpp"
#include "mission/game_manager.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/hud_input_button.hpp"
#include "mission/mission_guidance.hpp"
#include "mission/mission_hud.hpp"
#include "mission/touch_screen_only.hpp"
#include "scenes/guidance_widgets.hpp"

#include <string>

namespace scenes::gameplay_parts {

namespace {

/// Gives a HUD object one place on a landscape window and another on a portrait one.
void tall_place(Entity& object, const Place& wide, const Place& tall) { ui::adapt(object, wide, tall); }

}  // namespace

void build_hud(Scene& s, Entity& kit_hud, Entity& panel) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  auto& view = kit_hud.add<mission::MissionHud>();

  // The scope overlay sits lowest so the buttons stay usable while zoomed.
  Entity& scope = ui::stretch(e, panel, "ScopeOverlay");
  scope.tag = mission::GameManager::kScopeTag;
  ui::sprite_image(scope, glm::vec4(0.0f, 0.0f, 0.0f, 0.85f), "scope_overlay", false);

  // Kill counter, top left: kills so far / the target.
  Entity& counter = ui::rect(e, panel, "KillCounter", anchored({0, 1}, {0, 1}, {24, -24}, {236, 78}));
  ui::image(counter, palette::kHudGlass, false);
  ui::label(e, counter, "Caption", anchored({0, 1}, {0, 1}, {14, -8}, {210, 20}), "TARGETS DOWN", palette::kHudSmallSize,
            engine::TextAnchor::UpperLeft, palette::kHudTextMuted, engine::FontStyle::Bold);
  c.enemyKilledText = &ui::label(e, counter, hud_names::kEnemyKilledText, anchored({0, 0}, {0, 0}, {14, 8}, {70, 42}), "0", 34,
                                 engine::TextAnchor::LowerRight, palette::kHudText, engine::FontStyle::Bold);
  ui::label(e, counter, "Slash", anchored({0, 0}, {0, 0}, {88, 8}, {24, 42}), "/", 30, engine::TextAnchor::LowerCenter,
            palette::kHudTextMuted);
  c.remainingEnemyText = &ui::label(e, counter, "RemainingEnemyText", anchored({0, 0}, {0, 0}, {116, 8}, {100, 42}),
                                    "0", 34, engine::TextAnchor::LowerLeft,
                                    palette::kHudAccent, engine::FontStyle::Bold);

  // Pause, top right.
  ui::hud_button(e, panel, kPauseButtonName, anchored({1, 1}, {1, 1}, {-24, -24}, {68, 68}), "II", ButtonStyle::Secondary,
             [&c] { c._PauseButton(); });

  // The kit's message list under the counter: five short lines, narrow enough to leave the top
  // centre to the objective banner.
  view.messages = &ui::label(e, panel, "Messages", anchored({0, 1}, {0, 1}, {24, -116}, {320, 120}), "",
                             palette::kHudSmallSize, engine::TextAnchor::UpperLeft, palette::kHudText);
  // On a portrait window the top row has no room for the loadout strip: it takes a row of its
  // own under the counter, and the texts below it move down a row.
  tall_place(view.messages->entity(), anchored({0, 1}, {0, 1}, {24, -116}, {320, 120}),
             anchored({0, 1}, {0, 1}, {24, -270}, {320, 120}));

  // Loadout strip, top centre, with the weapon switcher's arrows.
  // Wide enough for the arrows, and it shrinks on a window too narrow for it.
  Entity& strip = ui::rect(e, panel, "Loadout", anchored({0.5f, 1}, {0.5f, 1}, {0, -24}, {748, 40}));
  tall_place(strip, anchored({0.5f, 1}, {0.5f, 1}, {0, -24}, {748, 40}), anchored({0.5f, 1}, {0.5f, 1}, {0, -116}, {748, 40}));
  strip.add<engine::UiFitInside>();
  for (int i = 0; i < 4; ++i) {
    Entity& slot = ui::rect(e, strip, "Slot " + std::to_string(i + 1), at({-234.0f + 156.0f * i, 0}, {148, 40}));
    view.loadoutBacks[static_cast<std::size_t>(i)] = &ui::image(slot, palette::kHudGlass, false);
    view.loadoutNames[static_cast<std::size_t>(i)] =
        &ui::label(e, slot, "Name", at({0, 0}, {140, 40}), "-", palette::kHudSmallSize, engine::TextAnchor::MiddleCenter,
                   palette::kHudTextMuted, engine::FontStyle::Bold);
  }
  auto& switcher = *kit_hud.find<weapons::kv_WeaponSwitcher>();
  ui::hud_button(e, strip, "PreviousWeaponButton", at({-350, 0}, {48, 40}), "<", ButtonStyle::Ghost,
             [&switcher] { switcher.OnPrevious(); });
  ui::hud_button(e, strip, hud_names::kNextWeaponButton, at({350, 0}, {48, 40}), ">", ButtonStyle::Ghost,
             [&switcher] { switcher.OnNext(); });

  auto& interface = *kit_hud.find<kit::kv_PlayerInterface>();
  interface.FireModeWidget = &ui::label(e, panel, "FireModeText", anchored({0.5f, 1}, {0.5f, 1}, {0, -70}, {320, 24}), "",
                                        palette::kHudSmallSize, engine::TextAnchor::MiddleCenter, palette::kHudTextMuted);
  tall_place(interface.FireModeWidget->entity(), anchored({0.5f, 1}, {0.5f, 1}, {0, -70}, {320, 24}),
             anchored({0.5f, 1}, {0.5f, 1}, {0, -166}, {320, 24}));

  // Crosshair in the middle: four ticks and a dot, spread by the kit's crosshair size.
  Entity& cross = ui::rect(e, panel, "Crosshair", at({0, 0}, {80, 80}));
  view.crosshair = &cross;
  const glm::vec2 tick_sizes[4] = {{3, 12}, {3, 12}, {12, 3}, {12, 3}};
  const char* tick_names[4] = {"Up", "Down", "Left", "Right"};
  for (std::size_t i = 0; i < 4; ++i) {
    Entity& tick = ui::rect(e, cross, tick_names[i], at({0, 0}, tick_sizes[i]));
    ui::image(tick, palette::kHudText, false);
    view.crosshairTicks[i] = &tick;
  }
  Entity& dot = ui::rect(e, cross, "Dot", at({0, 0}, {4, 4}));
  view.crosshairDot = &ui::sprite_image(dot, palette::kHudText, "round", false);

  // The auto-fire sensor's charge bar under the crosshair (the sensor shows it while it charges).
  Entity& bar = ui::rect(e, panel, "AutoFireBar", at({0, -58}, {128, 8}));
  ui::image(bar, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f), false);
  Entity& bar_fill = ui::stretch(e, bar, "Fill");
  auto& fill = ui::image(bar_fill, palette::kHudAccent, false);
  fill.type = engine::ImageType::Filled;
  fill.fill_method = engine::FillMethod::Horizontal;
  fill.set_fill_amount(0.0f);
  bar.set_active(false);
  auto& sensor = *kit_hud.find<kit::kv_AutoFire>();
  sensor.BarUI = &bar;
  sensor.BarImage = &fill;

  // Ammunition, bottom right.
  Entity& ammo = ui::rect(e, panel, "Ammo", anchored({1, 0}, {1, 0}, {-24, 24}, {236, 82}));
  // On a portrait window the health bar takes the bottom's middle: the readout goes above the
  // thumb's buttons.
  tall_place(ammo, anchored({1, 0}, {1, 0}, {-24, 24}, {236, 82}), anchored({1, 0}, {1, 0}, {-24, 456}, {236, 82}));
  ui::image(ammo, palette::kHudGlass, false);
  interface.GunNameWidget = &ui::label(e, ammo, hud_names::kGunName, anchored({0, 1}, {0, 1}, {14, -6}, {210, 22}), "",
                                       palette::kHudSmallSize, engine::TextAnchor::UpperLeft, palette::kHudTextMuted,
                                       engine::FontStyle::Bold);
  interface.AmmoTextWidget = &ui::label(e, ammo, hud_names::kAmmoText, anchored({0, 0}, {0, 0}, {14, 6}, {110, 46}), "", 38,
                                        engine::TextAnchor::LowerLeft, palette::kHudText, engine::FontStyle::Bold);
  interface.ClipsTextWidget = &ui::label(e, ammo, hud_names::kClipsText, anchored({0, 0}, {0, 0}, {126, 10}, {100, 30}), "",
                                         palette::kHudBodySize, engine::TextAnchor::LowerLeft, palette::kHudTextMuted);

  // The on-screen controls, only on a touch screen: elsewhere the keys do their work and the
  // buttons would sit over the gun.
  Entity& touch = ui::stretch(e, panel, kTouchControlsName);
  touch.add<mission::TouchScreenOnly>();

  // Manual fire buttons: one under each thumb (hidden in automatic fire, where one button under
  // the right thumb stands in for them, so a finger can still fire).
  auto hold = [&](engine::Button& b, std::string_view name, bool tap) {
    auto& input = b.entity().add<mission::HudInputButton>();
    input.buttonName = std::string(name);
    input.tapOnly = tap;
  };
  engine::Button& fire1 = ui::hud_button(e, touch, kFireButton1Name, anchored({1, 0}, {1, 0}, {-44, 124}, {150, 150}),
                                     "FIRE", ButtonStyle::Danger);
  hold(fire1, engine::input_names::kFire, false);
  c.fireButton1 = &fire1.entity();
  engine::Button& fire2 = ui::hud_button(e, touch, kFireButton2Name, anchored({0, 0}, {0, 0}, {44, 250}, {120, 120}), "FIRE",
                                     ButtonStyle::Danger);
  hold(fire2, engine::input_names::kFire, false);
  c.fireButton2 = &fire2.entity();
  engine::Button& fire = ui::hud_button(e, touch, kTouchFireButtonName, anchored({1, 0}, {1, 0}, {-44, 124}, {150, 150}),
                                    "FIRE", ButtonStyle::Danger);
  hold(fire, engine::input_names::kFire, false);
  view.touchFireButton = &fire.entity();
  view.manualFireButton = &fire1.entity();

  // Rig actions, beside the fire button.
  hold(ui::hud_button(e, touch, hud_names::kReloadButton, anchored({1, 0}, {1, 0}, {-212, 132}, {84, 84}), "RELOAD",
                  ButtonStyle::Secondary),
       engine::input_names::kReload, true);
  hold(ui::hud_button(e, touch, "AimButton", anchored({1, 0}, {1, 0}, {-212, 228}, {84, 84}), "AIM", ButtonStyle::Secondary),
       engine::input_names::kAim, false);
  ui::hud_button(e, touch, "ZoomButton", anchored({1, 0}, {1, 0}, {-304, 228}, {84, 84}), "SCOPE", ButtonStyle::Ghost,
             [&c] { c._ZoomButton(); });
  hold(ui::hud_button(e, touch, "JumpButton", anchored({1, 0}, {1, 0}, {-44, 290}, {84, 70}), "JUMP", ButtonStyle::Secondary),
       engine::input_names::kJump, true);
  hold(ui::hud_button(e, touch, "CrouchButton", anchored({1, 0}, {1, 0}, {-44, 372}, {84, 70}), "CROUCH",
                  ButtonStyle::Secondary),
       engine::input_names::kCrouch, false);

  // Supplies: grenade and adrenaline, each with its owned count in a corner badge.
  auto supply = [&](const char* name, const char* caption, glm::vec2 pos, std::function<void()> on_click,
                    engine::WeakRef<engine::Text>& count, core::keys::IntKey supply_key) -> engine::Button& {
    engine::Button& b = ui::hud_button(e, touch, name, anchored({1, 0}, {1, 0}, pos, {84, 84}), caption,
                                   ButtonStyle::Secondary, std::move(on_click));
    // The caption keeps to the lower band, the badge sits inside the top-right corner: neither
    // covers the other, nor the next button.
    if (engine::Text* label = ui::caption_of(b.entity()))
      engine::UiRect::of(label->entity()).set_layout({0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-8, 30});
    Entity& badge = ui::rect(e, b.entity(), "Badge", anchored({1, 1}, {1, 1}, {-4, -4}, {30, 30}));
    ui::sprite_image(badge, palette::kHudAccent, "round", false);
    count = &ui::label(e, badge, hud_names::kBadgeCount, at({0, 0}, {30, 30}), "0", palette::kHudSmallSize, engine::TextAnchor::MiddleCenter,
                       palette::kHudOnAccent, engine::FontStyle::Bold);
    // The count on the button is the saved count itself, as the ammunition readout is.
    core::SavedValueText::bind(*count.get(), core::show_plain(supply_key));
    return b;
  };
  c.grenadeButton =
      &supply(kGrenadeButtonName, "GRENADE", {-304, 132}, [&c] { c._GrenadeButton(); }, c.grenadeText, core::keys::kGrenade);
  c.medicKitButton = &supply(kInjectionButtonName, "HEAL", {-396, 132}, [&c] { c._InjectionButton(); }, c.injectionText,
                             core::keys::kInjection);

  // The "not enough gold" notice, just above the crosshair (the top centre is the objective's).
  engine::Text& notice = ui::label(e, panel, "GoldNotice", at({0, 96}, {560, 44}), "Not enough gold",
                                   palette::kHudHeadingSize, engine::TextAnchor::MiddleCenter, palette::kHudAccent,
                                   engine::FontStyle::Bold);
  notice.entity().set_active(false);
  c._text = &notice;

  build_guidance_hud(e, panel, s.guidance, s.marker);
}

}  // namespace scenes::gameplay_parts
