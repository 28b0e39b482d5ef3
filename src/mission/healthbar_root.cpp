/*
 * Orders the health bars under this object so that those of nearer characters are drawn over those
 * farther away. Register links a bar to the HealthBar it belongs to, start collects the bars and
 * the camera, and update sorts by distance and rewrites the sibling order. update does nothing
 * until cameraTransform is set, which TakeCameraLater does after its delay.
 */
#include "mission/healthbar_root.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "mission/health_bar.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace mission {

// Keyed by the bar object's id, so registering the same bar again replaces its owner.
void HealthbarRoot::Register(engine::GameObject& bar_copy, HealthBar& owner) { owners_[bar_copy.id()] = &owner; }

void HealthbarRoot::start() {
  cam = engine::Camera::main(engine());
  collect_bars();
  start_routine(TakeCameraLater());
}

engine::Routine HealthbarRoot::TakeCameraLater() {
  co_await engine::wait_seconds(kCameraDelay);
  // Searches again only if start found no camera or that one has since gone.
  if (!cam) cam = engine::Camera::main(engine());
  if (engine::Camera* camera = cam.get()) cameraTransform = &camera->game_object();
}

void HealthbarRoot::collect_bars() {
  healthBars.clear();
  for (engine::GameObject* child : game_object().children())
    if (!child->is_destroying()) healthBars.emplace_back(&engine::RectTransform::of(*child));
}

// Each stored bar must still be a live child, and then the counts must agree. The first test
// catches one bar swapped for another, where the counts match; the second catches a new one, such
// as 3 stored against 4 children.
bool HealthbarRoot::bars_changed() const {
  std::size_t live = 0;
  for (const auto& bar : healthBars) {
    const engine::RectTransform* rect = bar.get();
    if (!rect || rect->game_object().is_destroying() || rect->game_object().parent() != &game_object()) return true;
    ++live;
  }
  std::size_t children = 0;
  for (const engine::GameObject* child : game_object().children())
    if (!child->is_destroying()) ++children;
  return live != children;
}

void HealthbarRoot::update() {
  if (HealthBar::MatchFinished.get()) return;
  if (!cam || !cameraTransform) return;
  // Bars of characters spawned (or removed) after start must be ordered too.
  if (bars_changed()) {
    collect_bars();
    // Links whose owner is gone are dropped here, so the map does not keep growing as characters
    // come and go.
    std::erase_if(owners_, [](const auto& entry) { return !entry.second; });
  }

  const glm::vec3 eye = cameraTransform->transform().position();
  struct Entry {
    engine::RectTransform* rect;
    float distance;
  };
  std::vector<Entry> entries;
  entries.reserve(healthBars.size());
  for (const auto& bar : healthBars) {
    engine::RectTransform* rect = bar.get();
    if (!rect) continue;
    const auto it = owners_.find(rect->game_object().id());
    const HealthBar* owner = it == owners_.end() ? nullptr : it->second.get();
    // A bar nobody follows is the farthest, drawn below the others.
    const float d = owner ? glm::distance(eye, owner->AnchorPoint()) : std::numeric_limits<float>::max();
    entries.push_back({rect, d});
  }
  // Stable, so bars at equal distances do not trade places from frame to frame.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
  const int count = static_cast<int>(entries.size());
  for (int i = 0; i < count; ++i) {
    engine::GameObject& object = entries[static_cast<std::size_t>(i)].rect->game_object();
    // The nearest bar gets the highest index and is drawn last: distances 5, 12 and 30 get indices
    // 2, 1 and 0.
    const int wanted = count - 1 - i;
    if (object.sibling_index() != wanted) object.set_sibling_index(wanted);
  }
}

}  // namespace mission
