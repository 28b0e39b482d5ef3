/*
 * Refreshes the level list each time it is enabled: the catalogue is loaded, two routines start
 * counting up the money labels, and the level pictures are marked from the saved unlock keys and
 * the loaded records. The routines then stay with their labels and follow the saved values until a
 * label is gone. The button handlers play a click and swap whole panels by switching objects on
 * and off.
 */
#include "campaign/level_manager.hpp"

#include "campaign/number_format.hpp"
#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/ui/image.hpp"

namespace campaign {
namespace {

namespace keys = core::keys;

void set_child_active(engine::Entity& parent, std::string_view name, bool active) {
  if (engine::Entity* child = parent.find_child(name)) child->set_active(active);
}

}  // namespace

void LevelManager::on_enabled() {
  // Comes before mark_levels, which takes the stars from the loaded records.
  load_file();
  start_routine(CountUp(cashText, keys::kCashLowercase));
  start_routine(CountUp(goldText, keys::kGold));
  mark_levels();
}

bool LevelManager::load_file() {
  try {
    missions = load_mission_catalogue(core::GameServices::of(engine()).data_files(), engine().prefs(),
                                      engine().resources(), MissionReader::LevelManager);
    return true;
  } catch (const std::exception& e) {
    engine::log::error("the level list could not load the mission catalogue: {}", e.what());
    // The catalogue from an earlier load is kept, so the stars can still be marked from it.
    return false;
  }
}

// A child's position among the panel's children is its slot, and its picture is looked up by name,
// one higher: slot 0 uses the first child and the picture named "1". Stars are only switched on
// here, never off.
void LevelManager::mark_levels() {
  auto& prefs = engine().prefs();
  // The first level is unlocked before the loop reads the keys, so a new player has one level
  // open.
  keys::levelUnlocked(0).write(prefs, 1);
  engine::Entity* panel = levelPanel.get();
  if (!panel) return;
  const std::vector<engine::Entity*> children = panel->children();
  for (int i = 0; i < static_cast<int>(children.size()); ++i) {
    engine::Entity& child = *children[static_cast<std::size_t>(i)];
    // A locked level loses its number and keeps the picture and stars it has.
    if (keys::levelUnlocked(i).read(prefs) != 1) {
      set_child_active(child, "Text", false);
      continue;
    }
    if (engine::Entity* picture = panel->find_child(std::to_string(i + 1)))
      if (auto* image = picture->find<engine::Image>()) {
        image->sprite = levelUnlocked.sprite;
        image->color = levelUnlocked.color;
      }
    set_child_active(child, "Text", true);
    // A record the catalogue lacks earns no stars.
    const Mission* record =
        static_cast<std::size_t>(i) < missions.mission.size() ? &missions.mission[static_cast<std::size_t>(i)] : nullptr;
    if (!record) continue;
    if (record->star1 == 1) set_child_active(child, "FilledStar", true);
    if (record->star2 == 1) set_child_active(child, "FilledStar (1)", true);
    if (record->star3 == 1) set_child_active(child, "FilledStar (2)", true);
  }
}

std::vector<int> LevelManager::count_up_values(int value) {
  std::vector<int> out;
  if (value <= 0) return out;
  // Whole steps of a twentieth; the last step lands on the value itself (also for values below
  // 20, whose twentieth is 0, and values that are not a multiple of 20).
  const int step = value / kCountUpSteps;
  // Wider than int, so adding a step near the largest int cannot overflow before the comparison.
  long long shown = 0;
  out.push_back(0);
  while (shown < value) {
    shown = (step == 0 || shown + step > value) ? value : shown + step;
    out.push_back(static_cast<int>(shown));
  }
  return out;
}

engine::Routine LevelManager::CountUp(engine::WeakRef<engine::Text> label, core::keys::IntKey key) {
  // Read once, so a change to the saved value during the count shows only after it, in the loop
  // below.
  const std::vector<int> values = count_up_values(key.read(engine().prefs()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) co_await engine::next_frame{};
    if (engine::Text* t = label.get()) t->text = format_grouped(values[i]);
  }
  // Counted up (or nothing to count): from here on the label is the saved value itself.
  for (;;) {
    co_await engine::next_frame{};
    engine::Text* t = label.get();
    if (!t) co_return;
    std::string shown = format_grouped(key.read(engine().prefs()));
    // The text is assigned only when it differs, though the key is read every frame.
    if (t->text != shown) t->text = std::move(shown);
  }
}

void LevelManager::play_click() {
  if (engine::SoundSource* source = audioPlay.get(); source && clickSound) source->play_once(clickSound);
}

void LevelManager::_LevelButton() { play_click(); }

void LevelManager::_ShopButton() {
  play_click();
  if (engine::Entity* list = levelSelection.get()) list->set_active(false);
  if (engine::Entity* store = shop.get()) store->set_active(true);
}

void LevelManager::_BackToMainMenu() {
  play_click();
  if (engine::Entity* list = levelSelection.get()) list->set_active(false);
  if (engine::Entity* menu = mainMenu.get()) menu->set_active(true);
}

}  // namespace campaign
