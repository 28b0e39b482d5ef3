// The mission's scenery options: the level's lamps as a switch of the settings (RenderingOpt),
// and, at the lowest quality, the level's surfaces drawn with plainer materials (GraphicsController).
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "frontend/graphics_controller.hpp"
#include "frontend/rendering_opt.hpp"
#include "scenes/gameplay_parts.hpp"
#include "scenes/level_environment.hpp"

#include <set>

namespace scenes::gameplay_parts {

namespace keys = core::keys;

namespace {

// The plainer twin of a level surface: the same colour and glow, without its pattern texture and
// with no metal sheen, so the lowest quality spends nothing on either.
engine::MaterialRef plainer(const engine::Material& original) {
  auto m = engine::make_material(original.name() + " (plain)", original.shader());
  for (const auto& [name, value] : original.colors()) m->set_color(name, value);
  for (const auto& [name, value] : original.vectors()) m->set_vector(name, value);
  for (const auto& [name, value] : original.floats()) m->set_float(name, value);
  m->set_float("_Metallic", 0.0f);
  m->set_float("_Roughness", 1.0f);
  return m;
}

}  // namespace

frontend::RenderingOpt& scenery_switches(engine::Engine& e) {
  if (auto* existing = e.find_first<frontend::RenderingOpt>(true)) return *existing;
  return e.create_entity("RenderingOpt").add<frontend::RenderingOpt>();
}

void set_lamps(frontend::RenderingOpt& scenery, bool on) {
  for (std::size_t i = 0; i < scenery.envElements.size(); ++i)
    if (scenery.envElements[i] && scenery.ElementShown(static_cast<int>(i)) != on) scenery.OnElementsState(static_cast<int>(i));
}

void build_scenery_options(engine::Engine& e) {
  frontend::RenderingOpt& scenery = scenery_switches(e);
  std::vector<engine::Entity*> roots;
  for (LevelEnvironment* level : e.find_every<LevelEnvironment>(true)) {
    roots.push_back(&level->entity());
    if (engine::Entity* lamps = level->entity().find_child("Lights/Lamps")) scenery.envElements.emplace_back(lamps);
  }
  if (keys::kLampsOff.is_set(e.prefs())) set_lamps(scenery, false);

  // "QualitySetting" 4 is the lowest quality.
  if (keys::kQualitySetting.read(e.prefs()) != 4) return;
  auto& graphics = e.create_entity("GraphicsController").add<frontend::GraphicsController>();
  std::set<const engine::Material*> seen;
  for (engine::MeshView* view : e.find_every<engine::MeshView>(true)) {
    bool in_level = false;
    for (const engine::Entity* root : roots) in_level = in_level || view->entity().is_child_of(*root);
    if (!in_level) continue;
    for (const engine::MaterialRef& material : view->assigned_materials()) {
      if (!material || !seen.insert(material.get()).second) continue;
      graphics.originalMat.push_back(material);
      graphics.optimizedMat.push_back(plainer(*material));
    }
  }
}

}  // namespace scenes::gameplay_parts
