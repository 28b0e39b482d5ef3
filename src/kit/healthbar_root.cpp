/*
 * Keeps the sibling order of the health bars matched to their distance from the camera. Start
 * gathers the child rects and begins a delayed camera lookup, while Register ties each copy's id
 * to the HealthBar that supplies its world point. Each frame then refreshes a stale list,
 * measures, sorts and moves the bars that are out of place.
 */
#include "kit/healthbar_root.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/ui_rect.hpp"
#include "kit/health_bar.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace kit {

void HealthbarRoot::Register(engine::Entity& bar_copy, HealthBar& owner) { owners_[bar_copy.id()] = &owner; }

void HealthbarRoot::on_start() {
  cam = engine::Camera::main(engine());
  collect_bars();
  start_routine(TakeCameraLater());
}

engine::Routine HealthbarRoot::TakeCameraLater() {
  co_await engine::wait_seconds(kCameraDelay);
  // A second try for a camera that was missing at start; on_frame orders nothing until
  // cameraTransform is set.
  if (!cam) cam = engine::Camera::main(engine());
  if (engine::Camera* camera = cam.get()) cameraTransform = &camera->entity();
}

void HealthbarRoot::collect_bars() {
  healthBars.clear();
  for (engine::Entity* child : entity().children())
    if (!child->is_destroying()) healthBars.emplace_back(&engine::UiRect::of(*child));
}

bool HealthbarRoot::bars_changed() const {
  std::size_t live = 0;
  for (const auto& bar : healthBars) {
    const engine::UiRect* rect = bar.get();
    // A dead, dying or reparented rect makes the list stale even when the counts match.
    if (!rect || rect->entity().is_destroying() || rect->entity().parent() != &entity()) return true;
    ++live;
  }
  // Dying children are skipped as in collect_bars; counting them would force a rebuild every frame
  // until they are gone.
  std::size_t children = 0;
  for (const engine::Entity* child : entity().children())
    if (!child->is_destroying()) ++children;
  return live != children;
}

void HealthbarRoot::on_frame() {
  if (HealthBar::MatchFinished.get()) return;
  if (!cam || !cameraTransform) return;
  // Bars of characters spawned (or removed) after start must be ordered too.
  if (bars_changed()) {
    collect_bars();
    // Drops entries whose HealthBar no longer exists, so the map does not keep growing as
    // characters come and go.
    std::erase_if(owners_, [](const auto& entry) { return !entry.second; });
  }

  const glm::vec3 eye = cameraTransform->transform().position();
  struct Entry {
    engine::UiRect* rect;
    float distance;
  };
  std::vector<Entry> entries;
  entries.reserve(healthBars.size());
  for (const auto& bar : healthBars) {
    engine::UiRect* rect = bar.get();
    if (!rect) continue;
    const auto it = owners_.find(rect->entity().id());
    const HealthBar* owner = it == owners_.end() ? nullptr : it->second.get();
    // A bar nobody follows is the farthest, drawn below the others.
    const float d = owner ? glm::distance(eye, owner->AnchorPoint()) : std::numeric_limits<float>::max();
    entries.push_back({rect, d});
  }
  // A stable sort keeps bars at equal distance, such as those without an owner, from swapping
  // between frames.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
  const int count = static_cast<int>(entries.size());
  for (int i = 0; i < count; ++i) {
    engine::Entity& object = entries[static_cast<std::size_t>(i)].rect->entity();
    // Of three bars the nearest has i = 0 and gets index 2, the last sibling.
    const int wanted = count - 1 - i;
    if (object.sibling_index() != wanted) object.set_sibling_index(wanted);
  }
}

}  // namespace kit
