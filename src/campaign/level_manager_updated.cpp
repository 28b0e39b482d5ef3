/*
 * Sets up a long numbered list and moves between two states, browsing and selected. _LevelSelect
 * stores the glide targets, stops the scrolling, opens the briefing and sets canMove; on_frame
 * then glides towards the targets until a press in the left half of the screen returns to
 * browsing.
 */
#include "campaign/level_manager_updated.hpp"

#include "campaign/mission_controller.hpp"
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text.hpp"

#include <string>

namespace campaign {
namespace {

// Covers a fixed share of the remaining distance per call. At 0.15, a way of 100 goes to 15, then
// 27.75, slowing as it nears the target. The z of the target is ignored.
void glide(engine::Entity* object, glm::vec3 target, float share) {
  if (!object) return;
  auto& rect = engine::UiRect::of(*object);
  const glm::vec2 at = rect.anchor_offset();
  rect.set_anchor_offset(at + (glm::vec2(target.x, target.y) - at) * share);
}

}  // namespace

void LevelManagerUpdated::on_create() { engine::register_single_instance(Instance, *this); }

void LevelManagerUpdated::on_start() {
  if (engine::Entity* briefing = levelDescription.get()) briefing->set_active(false);
  engine::EndlessList* list = scroll.get();
  if (!list) return;
  list->set_filler([](engine::Entity& entry, int index) {
    if (auto* label = entry.find_below<engine::Text>(true)) label->text = std::to_string(index + 1);
  });
  list->set_entry_size(glm::vec2(kEntrySize, kEntrySize));
  list->set_total_count(count);
}

void LevelManagerUpdated::_LevelSelect(glm::vec3 position) {
  if (engine::Entity* marker = aimContainer.get()) marker->set_active(true);
  // A button at x = 500 puts the marker's target at -476 and the menu's at -200; the menu moves
  // against the button's position to bring it into view.
  desiredAimPosition = position + kAimOffset;
  desiredMenuPosition = -position + kMenuOffset;
  if (engine::Entity* briefing = levelDescription.get()) briefing->set_active(true);
  if (engine::EndlessList* list = scroll.get()) {
    // Scrolling is stopped so that the list's own movement does not work against the glide.
    list->scrolling_enabled = false;
    list->stop_movement();
  }
  canMove = true;
}

void LevelManagerUpdated::ShowMissions() {
  if (MissionController* briefing = missionController.get()) briefing->ShowMissions();
}

void LevelManagerUpdated::on_frame() {
  const int half_width = engine::Screen::of(engine()).width() / 2;
  for (const engine::Pointer& p : engine::Input::of(engine()).pointers()) {
    // Only a press that starts this frame counts, so a held finger does not close the briefing
    // again. On a screen 1920 wide, x = 959 closes it and 960 does not.
    if (!p.began_this_frame || p.position.x >= static_cast<float>(half_width)) continue;
    if (engine::Entity* marker = aimContainer.get()) marker->set_active(false);
    if (engine::Entity* briefing = levelDescription.get()) briefing->set_active(false);
    if (engine::EndlessList* list = scroll.get()) list->scrolling_enabled = true;
    canMove = false;
    break;
  }
  if (!canMove) return;
  glide(menuContainer.get(), desiredMenuPosition, kGlideShare);
  glide(aimContainer.get(), desiredAimPosition, kGlideShare);
}

}  // namespace campaign
