/*
 * Switches scenery groups by number and reports whether one is on. The state lives in each
 * entity's active flag, so no second record has to be kept in step.
 */
#include "frontend/rendering_opt.hpp"

#include "engine/entity.hpp"
#include "engine/log.hpp"

namespace frontend {

void RenderingOpt::OnElementsState(int elementNum) {
  // With three elements, 0 to 2 pass; -1 and 3 are logged and change nothing.
  if (elementNum < 0 || static_cast<std::size_t>(elementNum) >= envElements.size()) {
    engine::log::warn("scenery switch {} does not exist ({} elements)", elementNum, envElements.size());
    return;
  }
  if (engine::Entity* e = envElements[static_cast<std::size_t>(elementNum)].get()) e->set_active(!e->active());
}

bool RenderingOpt::ElementShown(int elementNum) const {
  if (elementNum < 0 || static_cast<std::size_t>(elementNum) >= envElements.size()) return false;
  const engine::Entity* e = envElements[static_cast<std::size_t>(elementNum)].get();
  return e && e->active();
}

}  // namespace frontend
