// The mission's pause panel: resume, settings, restart, main menu, and what the mission asks.
#include "scenes/gameplay_parts.hpp"
#include "scenes/widget_names.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_group.hpp"
#include "frontend/pause_popup.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/mission_guidance.hpp"
#include "scenes/guidance_widgets.hpp"

#include <string>

namespace scenes::gameplay_parts {

Entity& build_pause(Scene& s) {
  mission::GameplayController& c = s.controller;
  Entity& panel = overlay(s, kPausePanelName, true);
  // The panel's motion; restart, resume and main menu act once, however often they are pressed.
  auto& motion = panel.add<frontend::PausePopup>();
  auto once = [&motion](void (mission::GameplayController::*handler)(), mission::GameplayController& controller) {
    return [&motion, &controller, handler] { motion.Press([&controller, handler] { (controller.*handler)(); }); };
  };
  // The buttons on the left; on the right what the mission asks and which controls do what, for
  // a player who paused to find out.
  Entity& box = fitted_card(s, "Card", panel, {940, 470});
  box.add<engine::UiGroup>();
  engine::Text& heading = title(s, box, "PAUSED", 190, palette::kHudText);
  engine::Button& resume = ui::hud_button(s.engine, box, kResumeButtonName, at({-235, 90}, {340, 62}), "RESUME",
                                          ButtonStyle::Primary, once(&mission::GameplayController::_ResumeButton, c));
  engine::Button& settings = ui::hud_button(s.engine, box, kSettingsButtonName, at({-235, 14}, {340, 56}), "SETTINGS",
                                            ButtonStyle::Secondary, [&c] { c._SettingButton(); });
  engine::Button& restart = ui::hud_button(s.engine, box, kRestartButtonName, at({-235, -58}, {340, 56}), "RESTART",
                                           ButtonStyle::Secondary, once(&mission::GameplayController::_RestartButton, c));
  engine::Button& exit = ui::hud_button(s.engine, box, kMainMenuButtonName, at({-235, -130}, {340, 56}), "MAIN MENU",
                                        ButtonStyle::Secondary, once(&mission::GameplayController::_MainMenuButton, c));
  Entity& rule = ui::rect(s.engine, box, "Rule", at({0, -20}, {2, 330}));
  ui::image(rule, palette::kHudLine, false);
  build_pause_guidance(s.engine, box, {225, 0}, 420, s.guidance);
  motion.fadeImage = panel.children().front();
  motion.imagePause = &box;
  motion.titleDeco = &heading.entity();
  motion.buttonResum = &resume.entity();
  motion.buttonSettings = &settings.entity();
  motion.buttonRestart = &restart.entity();
  motion.buttonExit = &exit.entity();
  return panel;
}

}  // namespace scenes::gameplay_parts
