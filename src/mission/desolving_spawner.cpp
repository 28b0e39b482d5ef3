/*
 * Takes a material at start and writes the falling m_fTime to it each frame; if none was found,
 * the countdown still runs and only the write is skipped.
 */
#include "mission/desolving_spawner.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/renderables/mesh_view.hpp"

#include <algorithm>

namespace mission {

void DesolvingSpawner::on_start() {
  auto* renderer = entity().find_below<engine::MeshView>(true);
  if (!renderer || !renderer->material()) {
    engine::log::error("DesolvingSpawner \"{}\": no mesh view material to fade", entity().name);
    return;
  }
  renderer->material();  // this drawable's own copy, so the fade touches no other body
  m_Mat = renderer->assigned_materials().front();
}

void DesolvingSpawner::on_frame() {
  // At the default speed, 1 reaches 0 after ten seconds.
  m_fTime = std::max(0.0f, m_fTime - m_fDestruktionSpeed * engine().clock().frame_seconds());
  if (m_Mat) m_Mat->set_float(kProperty, m_fTime);
}

}  // namespace mission
