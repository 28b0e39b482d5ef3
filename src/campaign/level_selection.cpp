/*
 * Prepares the level cards once, then handles each choice of a level. A tap on a card and the
 * enabling of the list both go through OnLevelSelect, which saves the choice, moves the marker,
 * sets the glide target and reloads the briefing. on_frame carries out the glide and closes the
 * briefing on a press in the left half. The saved keys pass the choice on: the mission's dialogue
 * reads the current level from them.
 */
#include "campaign/level_selection.hpp"

#include "campaign/mission_controller.hpp"
#include "core/saved_keys.hpp"
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

#include <string>

namespace campaign {
namespace {

namespace keys = core::keys;

void set_child_active(engine::Entity& parent, std::string_view name, bool active) {
  if (engine::Entity* child = parent.find_child(name)) child->set_active(active);
}

}  // namespace

void LevelSelection::on_create() {
  auto& prefs = engine().prefs();
  keys::levelUnlocked(0).write(prefs, 1);
  engine::Entity* list = content.get();
  if (!list) {
    engine::log::warn("the level list has no level buttons");
    return;
  }
  // The saved number is one-based and the slots are zero-based: a saved 1 means slot 0.
  const int next = keys::kNextLevel.read(prefs) - 1;
  const std::vector<engine::Entity*> children = list->children();
  for (int i = 0; i < static_cast<int>(children.size()); ++i) {
    engine::Entity& child = *children[static_cast<std::size_t>(i)];
    if (auto* button = child.find<engine::Button>()) {
      // The listener holds a weak reference, since a button may outlive this component; a tap
      // after that does nothing.
      const engine::WeakRef<LevelSelection> self = this;
      button->on_click.add_listener([self, i] {
        if (LevelSelection* s = self.get()) s->OnLevelSelect(i);
      });
    }
    if (engine::Entity* number = child.find_child("Text"))
      if (auto* text = number->find<engine::Text>()) text->text = std::to_string(i + 1);
    const bool unlocked = keys::levelUnlocked(i).read(prefs) == 1;
    set_child_active(child, "Locked", !unlocked);
    set_child_active(child, "Unlocked", unlocked);
    // The next level to play shows neither mark, whatever its unlock key says. If the number is
    // past the last card, no card is treated this way.
    if (i == next) {
      set_child_active(child, "Locked", false);
      set_child_active(child, "Unlocked", false);
    }
    // Each card gets a random height, both limits included. OnLevelSelect reads this position
    // later, so the glide follows the card up and down as well.
    child.transform().local_position.y = static_cast<float>(engine().random().range_inclusive(kHeightMin, kHeightMax));
  }
}

void LevelSelection::on_enabled() { OnLevelSelect(keys::kNextLevel.read(engine().prefs()) - 1); }

// Accepts an index without a card, such as 20 in a list of 20 cards: the choice is still saved and
// the briefing opened, but the marker is hidden and the glide is off.
void LevelSelection::OnLevelSelect(int index) {
  auto& prefs = engine().prefs();
  if (engine::Button* play = playButton.get()) play->interactable = keys::levelUnlocked(index).read(prefs) == 1;
  // The two keys count differently: index 4 is saved as current level 4 and temporary level 5.
  // Both are written before ShowMissions, so the briefing loads with the new choice already saved.
  keys::kCurrentLevel.write(prefs, index);
  keys::kTempLevel.write(prefs, index + 1);

  engine::Entity* list = content.get();
  engine::Entity* child = nullptr;
  if (list && index >= 0 && index < static_cast<int>(list->children().size()))
    child = list->children()[static_cast<std::size_t>(index)];
  // Past the last button (the campaign is finished) there is nothing to point at or glide to;
  // the briefing still opens on the slot the briefing picks.
  if (child) {
    if (engine::Entity* marker = aimContainer.get()) {
      // The marker becomes a child of the card first, because its anchors and offset are relative
      // to its parent; half anchors and a zero offset then centre it on the card.
      marker->set_parent(child, false);
      auto& rect = engine::UiRect::of(*marker);
      rect.set_anchors({0.5f, 0.5f}, {0.5f, 0.5f});
      rect.set_anchor_offset({0.0f, 0.0f});
      marker->transform().local_position.z = 0.0f;
      marker->set_active(true);
    }
    // The panel moves opposite to the card: a card at (600, 40) gives (-600, -40) plus the fixed
    // offset.
    desiredMenuPosition = -child->transform().local_position + kSelectedOffset;
  } else if (engine::Entity* marker = aimContainer.get()) {
    // The marker would otherwise stay on the card chosen before, pointing at the wrong mission.
    marker->set_active(false);
  }
  if (engine::Entity* briefing = levelDescription.get()) briefing->set_active(true);
  canMove = child != nullptr;
  ShowMissions();
}

void LevelSelection::ShowMissions() {
  // The briefing is looked for on this same object; without one there, the choice stands but
  // nothing is loaded.
  if (auto* briefing = entity().find<MissionController>()) briefing->LoadFile();
}

void LevelSelection::on_frame() {
  const int half_width = engine::Screen::of(engine()).width() / 2;
  for (const engine::Pointer& p : engine::Input::of(engine()).pointers()) {
    if (!p.began_this_frame || p.position.x >= static_cast<float>(half_width)) continue;
    if (const engine::Entity* map = mapArea.get()) {
      // With a map area set, the press must land on the map or something under it in the object
      // tree, so touching another panel on the left does not close the briefing. Without one, the
      // whole left half counts.
      const engine::Entity* target = engine::UiSystem::of(engine()).press_target_at(p.position);
      if (!target || !(target == map || target->is_child_of(*map))) continue;
    }
    if (engine::Entity* marker = aimContainer.get()) marker->set_active(false);
    if (engine::Entity* briefing = levelDescription.get()) briefing->set_active(false);
    // Ends the glide where it is. The saved level keys are not touched, so the last choice
    // remains.
    canMove = false;
    break;
  }
  if (!canMove) return;
  engine::Entity* panel = menuContainer.get();
  if (!panel) return;
  auto& rect = engine::UiRect::of(*panel);
  const glm::vec2 at = rect.anchor_offset();
  const glm::vec2 target{desiredMenuPosition.x, desiredMenuPosition.y};
  // The share is taken per frame, not per second, so the glide is quicker at a higher frame rate.
  // It keeps running after arrival and holds the panel on the target.
  rect.set_anchor_offset(at + (target - at) * kGlideShare);
}

}  // namespace campaign
