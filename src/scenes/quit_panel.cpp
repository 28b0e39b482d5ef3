// The main menu's question before the game quits.
#include "scenes/main_menu_parts.hpp"

#include <string>

namespace scenes::menu_parts {

using frontend::MainMenuManager;

Entity& build_quit(Menu& m) {
  MainMenuManager& mm = m.manager;
  Entity& panel = m.dialog(*m.canvas, "QuitPanel", {560.0f, 280.0f}, "LEAVE THE GAME?", "Your progress is saved on this device.");
  add_popup(panel);
  Entity& card = w::modal_card(panel);
  // Each button takes 32 + 232 units from its own bottom corner, which leaves a gap of 32 in the
  // 560-wide card. The handlers refer to the manager, not to `m`, so it must outlive the panel.
  m.button(card, "QuitYesButton", {{0.0f, 0.0f}, {32.0f, 32.0f}, {232.0f, 60.0f}, {0.0f, 0.0f}}, "QUIT",
           ButtonStyle::Danger, [&mm] { mm._YesButton(); });
  m.button(card, "QuitNoButton", {{1.0f, 0.0f}, {-32.0f, 32.0f}, {232.0f, 60.0f}, {1.0f, 0.0f}}, "STAY",
           ButtonStyle::Primary, [&mm] { mm._NoButton(); });
  panel.set_active(false);
  return panel;
}

}  // namespace scenes::menu_parts
