// The terminals' tap targets: one per terminal of the level, on the HUD under its buttons, so a
// finger on a terminal in view uses it (the fire and pause buttons keep their presses).
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/image.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"
#include "mission/door_locking.hpp"
#include "mission/door_press.hpp"
#include "mission/terminal_tap.hpp"
#include "scenes/gameplay_parts.hpp"

#include <string>

namespace scenes::gameplay_parts {

namespace style = kit::style;
namespace w = kit::widgets;

void build_terminal_taps(engine::Engine& e, Entity& hud) {
  int index = 0;
  for (mission::DoorLocking* locking : e.find_every<mission::DoorLocking>(true)) {
    for (const auto& terminal_ref : locking->Terminals) {
      engine::Entity* terminal = terminal_ref.get();
      mission::DoorPress* press = terminal ? terminal->find<mission::DoorPress>() : nullptr;
      if (!press) continue;
      // Centred on the terminal's screen point (TerminalTap places its pivot there).
      Entity& target = w::rect(e, hud, "TerminalTap " + std::to_string(index++),
                               {{0.0f, 0.0f}, {0.0f, 0.0f}, {130.0f, 130.0f}, {0.5f, 0.5f}});
      // About the console's size at reach, no more: a look drag that starts beside it still turns the
      // view. Under every other part of the HUD: a button over a terminal keeps its press.
      target.set_sibling_index(0);
      engine::Image& catcher = w::image(target, glm::vec4(0.0f, 0.0f, 0.0f, 0.001f));
      // The hint stands above the terminal, clear of the crosshair that may rest on it.
      Entity& hint = w::rect(e, target, "Hint", {{0.5f, 1.0f}, {0.0f, 4.0f}, {190.0f, 70.0f}, {0.5f, 0.0f}});
      w::icon(e, hint, "Ring", {{0.5f, 1.0f}, {0.0f, 0.0f}, {40.0f, 40.0f}, {0.5f, 1.0f}}, "icon_target", style::kAccent);
      w::label(e, hint, "Caption", {{0.5f, 0.0f}, {0.0f, 0.0f}, {190.0f, 28.0f}, {0.5f, 0.0f}}, "USE TERMINAL",
               style::kSmallSize, engine::TextAnchor::MiddleCenter, style::kAccent, engine::FontStyle::Bold);
      auto& tap = target.add<mission::TerminalTap>();
      tap.terminal = press;
      tap.target = &catcher;
      tap.hint = &hint;
    }
  }
}

}  // namespace scenes::gameplay_parts
