#include "campaign/level_manager_updated.hpp"

#include "campaign/mission_controller.hpp"
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

#include <string>

namespace campaign {
namespace {

void glide(engine::GameObject* object, glm::vec3 target, float share) {
  if (!object) return;
  auto& rect = engine::RectTransform::of(*object);
  const glm::vec2 at = rect.anchored_position();
  rect.set_anchored_position(at + (glm::vec2(target.x, target.y) - at) * share);
}

}  // namespace

void LevelManagerUpdated::awake() { engine::register_single_instance(Instance, *this); }

void LevelManagerUpdated::start() {
  if (engine::GameObject* briefing = levelDescription.get()) briefing->set_active(false);
  engine::EndlessList* list = scroll.get();
  if (!list) return;
  list->set_filler([](engine::GameObject& entry, int index) {
    if (auto* label = entry.get_component_in_children<engine::Text>(true)) label->text = std::to_string(index + 1);
  });
  list->set_entry_size(glm::vec2(kEntrySize, kEntrySize));
  list->set_total_count(count);
}

void LevelManagerUpdated::_LevelSelect(glm::vec3 position) {
  if (engine::GameObject* marker = aimContainer.get()) marker->set_active(true);
  desiredAimPosition = position + kAimOffset;
  desiredMenuPosition = -position + kMenuOffset;
  if (engine::GameObject* briefing = levelDescription.get()) briefing->set_active(true);
  if (engine::EndlessList* list = scroll.get()) {
    list->scrolling_enabled = false;
    list->stop_movement();
  }
  canMove = true;
}

void LevelManagerUpdated::ShowMissions() {
  if (MissionController* briefing = missionController.get()) briefing->ShowMissions();
}

void LevelManagerUpdated::update() {
  const int half_width = engine::Screen::of(engine()).width() / 2;
  for (const engine::Pointer& p : engine::Input::of(engine()).pointers()) {
    if (!p.began_this_frame || p.position.x >= static_cast<float>(half_width)) continue;
    if (engine::GameObject* marker = aimContainer.get()) marker->set_active(false);
    if (engine::GameObject* briefing = levelDescription.get()) briefing->set_active(false);
    if (engine::EndlessList* list = scroll.get()) list->scrolling_enabled = true;
    canMove = false;
    break;
  }
  if (!canMove) return;
  glide(menuContainer.get(), desiredMenuPosition, kGlideShare);
  glide(aimContainer.get(), desiredAimPosition, kGlideShare);
}

}  // namespace campaign
