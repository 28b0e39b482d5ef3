/*
 * Holds a drawable's material slots and a parallel flag per slot telling whether the material is
 * this drawable's own copy. Assigning clears the flag, and material_at() makes the copy on first
 * use. Enabling and disabling enter and leave the DrawRegistry.
 */
#include "engine/renderables/drawable.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/renderables/draw_registry.hpp"

namespace engine {

void Drawable::assign_materials(std::vector<MaterialRef> materials) {
  materials_ = std::move(materials);
  // Both lists must stay the same length, as material_at() indexes them together.
  instanced_.assign(materials_.size(), false);
}

void Drawable::assign_material(MaterialRef material) {
  if (materials_.empty()) {
    assign_materials({std::move(material)});
    return;
  }
  materials_.front() = std::move(material);
  instanced_.front() = false;
}

Material* Drawable::material_at(std::size_t index) {
  if (index >= materials_.size() || !materials_[index]) return nullptr;
  if (!instanced_[index]) {
    // Copied from the shared material as it is now; later changes to that one no longer reach this
    // drawable.
    auto copy = std::make_shared<Material>(*materials_[index]);
    copy->set_name(materials_[index]->name() + " (Instance)");
    materials_[index] = std::move(copy);
    instanced_[index] = true;
  }
  return materials_[index].get();
}

const std::vector<MaterialRef>& Drawable::materials() {
  for (std::size_t i = 0; i < materials_.size(); ++i) material_at(i);
  return materials_;
}

void Drawable::on_enabled() { DrawRegistry::of(engine()).add(*this); }

void Drawable::on_disabled() {
  // Looked up without of(), so leaving never creates a registry.
  if (auto* registry = engine().subsystem<DrawRegistry>()) registry->remove(*this);
}

// All eight corners are transformed because rotation can make any of them the outermost: a unit
// box turned 45 degrees about Y is about 1.41 wide in x and z.
Mesh::Bounds Drawable::bounds() const {
  const MeshRef mesh = drawn_mesh();
  const Mesh::Bounds local = mesh ? mesh->local_bounds() : Mesh::Bounds{};
  const glm::mat4 m = transform().local_to_world();
  Mesh::Bounds world;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner{(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                           (i & 4) ? local.max.z : local.min.z};
    const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
    // Starting from the first corner keeps the world origin out of the box.
    if (i == 0) world = {p, p};
    world.min = glm::min(world.min, p);
    world.max = glm::max(world.max, p);
  }
  return world;
}

}  // namespace engine
