#include "mission/reverse_spawn.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/renderables/skinned_mesh_renderer.hpp"

namespace mission {

void ReverseSpawn::start() {
  m_Mat.clear();
  auto* skinned = game_object().get_component_in_children<engine::SkinnedMeshRenderer>(true);
  if (!skinned) {
    engine::log::error("ReverseSpawn \"{}\": no skinned mesh to fade", game_object().name);
    return;
  }
  const auto& materials = skinned->materials();
  for (std::size_t i = 0; i < materials.size() && i < 2; ++i)
    if (materials[i]) m_Mat.push_back(materials[i]);
}

void ReverseSpawn::update() {
  m_fTime -= m_fDestruktionSpeed * engine().time().delta_time();
  if (m_fTime <= 0.0f && once) {
    once = false;
    m_fTime = 0.0f;
    Write(0.0f);
    return;
  }
  Write(m_fTime);
}

void ReverseSpawn::Write(float value) {
  for (const auto& material : m_Mat)
    if (material) material->set_float(kProperty, value);
}

}  // namespace mission
