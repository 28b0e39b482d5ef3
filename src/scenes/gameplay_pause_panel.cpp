// The mission's pause panel: resume, settings, restart, main menu, and what the mission asks.
#include "scenes/gameplay_parts.hpp"
#include "scenes/widget_names.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/mission_guidance.hpp"
#include "scenes/guidance_widgets.hpp"

#include <string>

namespace scenes::gameplay_parts {

Entity& build_pause(Scene& s) {
  mission::GameplayController& c = s.controller;
  Entity& panel = overlay(s, kPausePanelName, true);
  // The buttons on the left; on the right what the mission asks and which controls do what, for
  // a player who paused to find out.
  Entity& box = fitted_card(s, "Card", panel, {940, 470});
  title(s, box, "PAUSED", 190, palette::kHudText);
  ui::hud_button(s.engine, box, kResumeButtonName, at({-235, 90}, {340, 62}), "RESUME", ButtonStyle::Primary,
             [&c] { c._ResumeButton(); });
  ui::hud_button(s.engine, box, kSettingsButtonName, at({-235, 14}, {340, 56}), "SETTINGS", ButtonStyle::Secondary,
             [&c] { c._SettingButton(); });
  ui::hud_button(s.engine, box, kRestartButtonName, at({-235, -58}, {340, 56}), "RESTART", ButtonStyle::Secondary,
             [&c] { c._RestartButton(); });
  ui::hud_button(s.engine, box, kMainMenuButtonName, at({-235, -130}, {340, 56}), "MAIN MENU", ButtonStyle::Secondary,
             [&c] { c._MainMenuButton(); });
  Entity& rule = ui::rect(s.engine, box, "Rule", at({0, -20}, {2, 330}));
  ui::image(rule, palette::kHudLine, false);
  build_pause_guidance(s.engine, box, {225, 0}, 420, s.guidance);
  return panel;
}

}  // namespace scenes::gameplay_parts
