/*
 * Shows the mission's objective and, to players who have not yet won a mission, a controls hint,
 * both fading out some time after the mission appears. on_frame drives it all: Prepare runs once,
 * when a GameplayController exists, then AlphaAt turns the time since the start into an alpha that
 * Fade applies. Refresh fills the hint rows, here and on the pause panel, and rewrites them only
 * when the controls or the fire mode change.
 */
#include "mission/mission_guidance.hpp"

#include "campaign/missions_abstract.hpp"
#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_group.hpp"
#include "mission/controls_hint.hpp"
#include "mission/gameplay_controller.hpp"

#include <algorithm>
#include <exception>

namespace mission {
namespace keys = core::keys;

namespace {

// An empty reference counts as inactive, so a scene without a loading panel starts its count at
// once.
bool is_active(const engine::WeakRef<engine::Entity>& object) {
  const engine::Entity* o = object.get();
  return o && o->active_in_tree();
}

void set_text(const engine::WeakRef<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get(); t && t->text != value) t->text = value;
}

}  // namespace

// A slot out of range, a missing line and a line of blanks all give nullopt, so callers have a
// single case for "no objective".
std::optional<std::string> MissionGuidance::ObjectiveOf(const campaign::MissionsAbstract& catalogue, int slot) {
  if (slot < 0 || slot >= static_cast<int>(catalogue.mission.size())) return std::nullopt;
  const std::optional<std::string>& line = catalogue.mission[static_cast<std::size_t>(slot)].mission1;
  if (!line || line->find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  return line;
}

// The search starts at slot 1 because slot 0 is open without a win and so proves nothing.
bool MissionGuidance::HasWonAMission(const engine::Prefs& prefs) {
  // Winning slot n unlocks slot n + 1, and slot 0 is unlocked for everyone from the start.
  for (int slot = 1; slot <= GameplayController::kSlotCount; ++slot)
    if (keys::levelUnlocked(slot).read(prefs) == 1) return true;
  return false;
}

void MissionGuidance::Prepare(const GameplayController& controller) {
  // Set before the loading, so a catalogue that fails is logged once and not tried again every
  // frame.
  prepared_ = true;
  engine::Engine& e = engine();
  // Read once, so a win during this scene does not change who gets the hint.
  newcomer_ = !HasWonAMission(e.prefs());
  // The results screen of this scene keeps the catalogue under the same key, so reading it here
  // seeds nothing that would not be seeded anyway.
  try {
    const campaign::MissionsAbstract catalogue = campaign::load_mission_catalogue(
        core::GameServices::of(e).data_files(), e.prefs(), e.resources(), campaign::MissionReader::GameOverScrn);
    objective_ = ObjectiveOf(catalogue, controller.currentLevel);
  } catch (const std::exception& error) {
    engine::log::error("MissionGuidance: the mission catalogue could not be loaded, so no objective is shown: {}",
                       error.what());
    objective_.reset();
  }
  // With no objective the empty string clears whatever text the widgets held.
  const std::string line = objective_.value_or("");
  set_text(objectiveText, line);
  set_text(pauseObjectiveText, line);
  if (engine::Entity* block = pauseObjective.get()) block->set_active(objective_.has_value());
  if (!objective_) Fade(objectiveBanner, 0.0f);
  if (!newcomer_) Fade(controlsHint, 0.0f);
}

// Full until `seconds`, then a straight fall over fadeSeconds: with 6 and 2, a time of 7 gives 1 -
// 1/2 = 0.5 and 8 gives 0. A negative time means the mission has not appeared yet and gives 1.
float MissionGuidance::AlphaAt(double since, float seconds) const {
  if (since < 0.0) return 1.0f;
  if (since < seconds) return 1.0f;
  // Without a fade the widget vanishes at once; this also keeps the division below away from zero.
  if (fadeSeconds <= 0.0f) return 0.0f;
  return std::clamp(1.0f - static_cast<float>(since - seconds) / fadeSeconds, 0.0f, 1.0f);
}

// An alpha of zero switches the object off instead of drawing it transparent; a later positive
// alpha switches it on again.
void MissionGuidance::Fade(const engine::WeakRef<engine::Entity>& widget, float alpha) {
  engine::Entity* object = widget.get();
  if (!object) return;
  const bool shown = alpha > 0.0f;
  if (object->active() != shown) object->set_active(shown);
  if (!shown) return;
  engine::UiGroup* group = object->find<engine::UiGroup>();
  // Added on first need; later calls find it.
  if (!group) group = &object->add<engine::UiGroup>();
  group->alpha = alpha;
  // The text lies over the game's interface, so presses must pass through it.
  group->blocks_presses = false;
}

void MissionGuidance::Refresh(std::vector<HintRowTexts>& rows, FilledFor& filled, const GameplayController& controller) {
  const engine::Input& input = engine::Input::of(engine());
  const FilledFor now{true, input.controls_revision(), controller.fireType};
  // The `filled` flag forces the first fill even if the revision and fire mode happen to equal the
  // record's initial values.
  if (filled.filled && filled.revision == now.revision && filled.fireType == now.fireType) return;
  filled = now;
  const std::vector<ControlsHintRow> hint = controls_hint(input, controller.fireType == 1);
  // Runs over the rows, not the hints: with 8 rows and 6 hints the last two are blanked, and hints
  // beyond the last row are not shown.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool used = i < hint.size();
    set_text(rows[i].action, used ? hint[i].action : std::string());
    set_text(rows[i].control, used ? hint[i].control : std::string());
  }
}

void MissionGuidance::on_frame() {
  const GameplayController* controller = GameplayController::Instance.get();
  if (!controller) return;
  if (!prepared_) Prepare(*controller);

  // The mission shows once the loading panel is gone; the banner and the hint count from then.
  const double now = engine().clock().game_seconds();
  // A negative shownAt_ means not shown yet. It is set once, so a loading panel that comes back
  // does not restart the count.
  if (shownAt_ < 0.0 && !is_active(controller->loadingPanel)) shownAt_ = now;
  const bool over = controller->isLevelCompleted || controller->isLevelFailed;
  const double since = shownAt_ < 0.0 ? -1.0 : now - shownAt_;
  // Once the mission is won or lost both widgets go at once, without a fade.
  Fade(objectiveBanner, objective_ && !over ? AlphaAt(since, objectiveSeconds) : 0.0f);
  const float hint_alpha = newcomer_ && !over ? AlphaAt(since, hintSeconds) : 0.0f;
  Fade(controlsHint, hint_alpha);

  // The rows follow the device the player picks up, and the fire mode chosen in the settings.
  if (hint_alpha > 0.0f) Refresh(hintRows, hintFilled_, *controller);
  // The pause rows have their own record, so filling the hint rows does not mark these as up to
  // date.
  if (is_active(controller->levelPausePanel)) Refresh(pauseRows, pauseFilled_, *controller);
}

}  // namespace mission
