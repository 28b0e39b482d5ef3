#include "mission/destroy_enemies.hpp"

#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/renderables/skinned_mesh_renderer.hpp"

namespace mission {

void DestroyEnemies::start() {
  auto* skinned = game_object().get_component_in_children<engine::SkinnedMeshRenderer>(true);
  if (!skinned || !skinned->material()) {
    engine::log::error("DestroyEnemies \"{}\": no skinned mesh material", game_object().name);
    return;
  }
  m_Mat = skinned->shared_materials().front();
}

}  // namespace mission
