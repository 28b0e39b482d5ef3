/*
 * Fills the career totals from the saved keys at start and handles the bonus box's buttons.
 * Loading the catalogue leads straight into showing the totals, while the buttons just switch
 * objects on and off.
 */
#include "mission/game_over_scrn.hpp"

#include "core/document_error.hpp"
#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/text.hpp"

#include <exception>
#include <string>

namespace mission {
namespace keys = core::keys;

namespace {

void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get()) o->set_active(active);
}

}  // namespace

void GameOverScrn::on_start() {
  levelNumber = keys::kLevelCount.read(engine().prefs());
  LoadFile();
}

void GameOverScrn::LoadFile() {
  engine::Engine& e = engine();
  try {
    missions = campaign::load_mission_catalogue(core::GameServices::of(e).data_files(), e.prefs(), e.resources(),
                                                campaign::MissionReader::GameOverScrn);
  } catch (const std::exception& error) {
    engine::log::error("GameOverScrn: the mission catalogue could not be loaded: {}", error.what());
    missions = {};
  }
  // Runs after a failed load too, since the totals come from the saved keys and not from the
  // catalogue.
  ShowMissions();
}

void GameOverScrn::ShowMissions() {
  const engine::Prefs& prefs = engine().prefs();
  // Adds to the field, so the shown total equals the saved one only if the field starts at 0 and
  // this runs once.
  totalCash += keys::kCash.read(prefs);
  totalXp += keys::kXpPoints.read(prefs);
  if (engine::Text* t = xpPoints.get()) t->text = std::to_string(totalXp);
  if (engine::Text* t = cashPoints.get()) t->text = std::to_string(totalCash);
}

// Leaves the panel itself open; the continue button revealed here is what remains to close it.
void GameOverScrn::OnSkip() {
  set_active(skipButt, false);
  set_active(watchVid, false);
  set_active(label, false);
  set_active(continueMissions, true);
}

void GameOverScrn::OnContinue() { set_active(winPanel, false); }

void GameOverScrn::OnClose() { set_active(winPanel, false); }

}  // namespace mission
