#pragma once
// Sets an interface object's alpha at once, on the same thing a tween of its alpha moves: the
// object's group if it has one, else its picture or text, else every picture and text below it.
#include "engine/entity.hpp"
#include "engine/ui/visual.hpp"
#include "engine/ui/ui_group.hpp"

namespace frontend {

inline void set_ui_alpha(engine::Entity& object, float alpha) {
  if (auto* group = object.find<engine::UiGroup>()) {
    group->alpha = alpha;
    return;
  }
  if (auto* visual = object.find<engine::Visual>()) {
    visual->set_alpha(alpha);
    return;
  }
  for (engine::Visual* visual : object.find_all_below<engine::Visual>()) visual->set_alpha(alpha);
}

}  // namespace frontend
