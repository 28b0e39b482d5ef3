/*
 * Keeps the first assigned material of the skinned mesh in m_Mat at start; without a mesh or
 * material m_Mat is left as it was.
 */
#include "mission/destroy_enemies.hpp"

#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"

namespace mission {

void DestroyEnemies::on_start() {
  auto* skinned = entity().find_below<engine::SkinnedMeshView>(true);
  if (!skinned || !skinned->material()) {
    engine::log::error("DestroyEnemies \"{}\": no skinned mesh material", entity().name);
    return;
  }
  m_Mat = skinned->assigned_materials().front();
}

}  // namespace mission
