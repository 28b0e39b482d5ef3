#pragma once
// What the drawn meshes have in common: a list of materials and the shadow flags.
//
// Materials come in two flavours. The shared ones are those the scene assigned, possibly used
// by many drawables: changing one changes them all. The first call to material()/material_at(i)/
// materials() replaces that slot by this drawable's own copy ("<name> (Instance)"), so that a
// change (an outline, a fade) touches only this drawable; later calls answer the same copy.
#include "engine/component.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh.hpp"

#include <cstddef>
#include <vector>

namespace engine {

class Drawable : public Component {
 public:
  bool cast_shadows = true;
  bool receive_shadows = true;

  std::size_t material_count() const { return materials_.size(); }
  /// The materials as they are now (shared, or this drawable's copies once instanced).
  const std::vector<MaterialRef>& assigned_materials() const { return materials_; }
  /// The first material, or null.
  Material* assigned_material() const { return materials_.empty() ? nullptr : materials_.front().get(); }
  void assign_materials(std::vector<MaterialRef> materials);
  void assign_material(MaterialRef material);

  /// This drawable's own copy of the first material (null when it has none).
  Material* material() { return material_at(0); }
  /// This drawable's own copy of material `index` (null past the end).
  Material* material_at(std::size_t index);
  /// This drawable's own copies of all its materials.
  const std::vector<MaterialRef>& materials();
  bool is_instanced(std::size_t index) const { return index < instanced_.size() && instanced_[index]; }

  /// The mesh drawn (null when none is set).
  virtual MeshRef drawn_mesh() const = 0;
  /// World-space box around the mesh.
  Mesh::Bounds bounds() const;

  /// A live drawable is listed in the engine's DrawRegistry. Overrides call these.
  void on_enabled() override;
  void on_disabled() override;

 private:
  friend class DrawRegistry;
  std::vector<MaterialRef> materials_;
  std::vector<bool> instanced_;
  std::size_t registry_slot_ = static_cast<std::size_t>(-1);
};

}  // namespace engine
