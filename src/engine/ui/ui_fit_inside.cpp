/*
 * Scales both axes by the smaller of the two fitting ratios, at most 1.
 */
#include "engine/ui/ui_fit_inside.hpp"

#include "engine/entity.hpp"
#include "engine/ui/ui_rect.hpp"

#include <algorithm>

namespace engine {

void UiFitInside::adjust(glm::vec2) {
  Entity* parent = entity().parent();
  if (!parent) return;
  const UiRect* parent_rect = parent->find<UiRect>();
  if (!parent_rect) return;
  const glm::vec2 room = parent_rect->size() - glm::vec2(2.0f * margin);
  const glm::vec2 own = UiRect::of(entity()).size();
  float scale = 1.0f;
  // With margin 16, a 400-wide parent leaves 368, so a 460-wide object gets 0.8. Negative room
  // counts as zero, and an empty axis is skipped to avoid dividing by zero.
  if (own.x > 0.0f && room.x < own.x) scale = std::min(scale, std::max(room.x, 0.0f) / own.x);
  if (own.y > 0.0f && room.y < own.y) scale = std::min(scale, std::max(room.y, 0.0f) / own.y);
  if (scale == scale_) return;
  scale_ = scale;
  glm::vec3& s = entity().transform().local_scale;
  s.x = scale;
  s.y = scale;
}

}  // namespace engine
