/*
 * Collects up to two materials from a skinned mesh at start, then writes a falling time value to
 * them every frame; with the defaults it goes from 1 to 0 in about ten seconds.
 */
#include "mission/reverse_spawn.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"

namespace mission {

void ReverseSpawn::on_start() {
  m_Mat.clear();
  auto* skinned = entity().find_below<engine::SkinnedMeshView>(true);
  if (!skinned) {
    engine::log::error("ReverseSpawn \"{}\": no skinned mesh to fade", entity().name);
    return;
  }
  const auto& materials = skinned->materials();
  for (std::size_t i = 0; i < materials.size() && i < 2; ++i)
    if (materials[i]) m_Mat.push_back(materials[i]);
}

void ReverseSpawn::on_frame() {
  m_fTime -= m_fDestruktionSpeed * engine().clock().frame_seconds();
  // The frame that crosses zero usually overshoots, so the value is snapped to exactly 0 for that
  // write.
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
