/*
 * Turns a day tile's state into what the player sees: at most one of the mark and the highlight is
 * active, and only a selected tile grows to 1.05.
 */
#include "economy/daily_bonus_item.hpp"

#include "engine/entity.hpp"

namespace economy {

void DailyBonusItem::StateUpdate() {
  engine::Entity* mark = awarded.get();
  engine::Entity* highlight = selected.get();
  if (mark) mark->set_active(state == State::Awarded);
  if (highlight) highlight->set_active(state == State::Selected);
  const float scale = state == State::Selected ? kSelectedScale : 1.0f;
  entity().transform().local_scale = glm::vec3(scale, scale, 1.0f);
}

void DailyBonusItem::Claim() {
  state = State::Awarded;
  StateUpdate();
}

}  // namespace economy
