/*
 * Runs one level button, whose object name is its slot number. Starting and each later enabling
 * read the slot, set the lock marks from the preferences and select the button if it is the next
 * level. Selecting, by hand or that way, tells the level list, stores the chosen level and opens
 * the briefing after a short delay.
 */
#include "campaign/button_click.hpp"

#include "campaign/level_manager_updated.hpp"
#include "campaign/mission_controller.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <charconv>

namespace campaign {
namespace {

namespace keys = core::keys;

void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get()) o->set_active(active);
}

}  // namespace

std::optional<int> ButtonClick::slot_from_name(std::string_view name) {
  int value = 0;
  const char* end = name.data() + name.size();
  const auto [ptr, ec] = std::from_chars(name.data(), end, value);
  // The whole name must be a non-negative number: "3" gives 3, while "3a", "-1" and an empty name
  // give nothing.
  if (name.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

bool ButtonClick::read_index() {
  const std::optional<int> slot = slot_from_name(entity().name);
  if (!slot) {
    engine::log::error("the level button '{}' is not named by its slot; it is switched off", entity().name);
    set_enabled(false);
    return false;
  }
  index = *slot;
  return true;
}

void ButtonClick::show_marks() {
  const bool unlocked = keys::levelUnlocked(index).read(engine().prefs()) == 1;
  set_active(unLocked, unlocked);
  set_active(locked, !unlocked);
}

void ButtonClick::highlight_if_next() {
  // The stored next level is one above its slot: a value of 3 selects slot 2.
  if (index != keys::kNextLevel.read(engine().prefs()) - 1) return;
  set_active(locked, false);
  set_active(unLocked, false);
  set_active(outerEffect, true);
  _OnClick();
}

void ButtonClick::on_start() {
  started_ = true;
  // Written before show_marks reads the preferences, so slot 0 shows as unlocked even on a first
  // run.
  keys::levelUnlocked(0).write(engine().prefs(), 1);
  if (!read_index()) return;
  show_marks();
  set_active(outerEffect, false);
  highlight_if_next();
}

void ButtonClick::on_enabled() {
  // The first enabling comes before start, which does the same work itself.
  if (!started_) return;
  if (!read_index()) return;
  show_marks();
  // Cleared first, so a button that is no longer next loses its highlight when enabled again.
  set_active(outerEffect, false);
  highlight_if_next();
}

void ButtonClick::_OnClick() {
  LevelManagerUpdated* list = LevelManagerUpdated::Instance.get();
  if (list) list->_LevelSelect(transform().local_position);
  auto& prefs = engine().prefs();
  if (list)
    if (engine::Button* play = list->playButton.get()) play->interactable = keys::levelUnlocked(index).read(prefs) == 1;
  keys::kCurrentLevel.write(prefs, index);
  // Slot 2 stores 2 as the current level and 3 here.
  keys::kTempLevel.write(prefs, index + 1);
  start_routine(ShowBriefingLater());
}

engine::Routine ButtonClick::ShowBriefingLater() {
  co_await engine::wait_seconds(kBriefingDelaySeconds);
  // Looked up after the delay, so the briefing object need not exist yet at the click.
  engine::Entity* holder = engine().find(kBriefingObject);
  MissionController* briefing = holder ? holder->find<MissionController>() : nullptr;
  if (!briefing) {
    engine::log::warn("no briefing on an object named '{}'", kBriefingObject);
    co_return;
  }
  briefing->ShowMissions();
}

}  // namespace campaign
