/*
 * Reads the chosen mode once at start and uses it to pick both the object to activate and the play
 * counter to raise and report.
 */
#include "frontend/mode_controller.hpp"

#include "core/saved_keys.hpp"
#include "engine/analytics.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "frontend/main_menu_manager.hpp"

namespace frontend {

void ModeController::on_start() {
  namespace keys = core::keys;
  engine::Prefs& prefs = engine().prefs();
  if (keys::kOnceShow.read(prefs) == 0) keys::kOnceShow.write(prefs, 1);
  const bool multi = MainMenuManager::modeNumber.get() == 1;
  if (engine::Entity* shown = (multi ? multiPlayer : offline).get()) shown->set_active(true);
  const auto& counter = multi ? keys::kMultiPlayer : keys::kSinglePlayer;
  // The new count is worked out before it is logged and saved, so both agree: a stored 2 is logged
  // as 3 and then saved as 3.
  const int next = counter.read(prefs) + 1;
  engine().analytics().log_event(counter.name(), {{"levelIndex_111", next}});
  counter.write(prefs, next);
}

}  // namespace frontend
