#include "mission/desolving_spawner.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/renderables/mesh_renderer.hpp"

#include <algorithm>

namespace mission {

void DesolvingSpawner::start() {
  auto* renderer = game_object().get_component_in_children<engine::MeshRenderer>(true);
  if (!renderer || !renderer->material()) {
    engine::log::error("DesolvingSpawner \"{}\": no mesh renderer material to fade", game_object().name);
    return;
  }
  renderer->material();  // this renderer's own copy, so the fade touches no other body
  m_Mat = renderer->shared_materials().front();
}

void DesolvingSpawner::update() {
  m_fTime = std::max(0.0f, m_fTime - m_fDestruktionSpeed * engine().time().delta_time());
  if (m_Mat) m_Mat->set_float(kProperty, m_fTime);
}

}  // namespace mission
