#pragma once
// A character mesh bent by bones (the objects of its skeleton). Characters carry two or more
// materials (the body and its outline pass, for instance).
#include "engine/entity.hpp"
#include "engine/object.hpp"
#include "engine/renderables/drawable.hpp"

#include <vector>

namespace engine {

class SkinnedMeshView : public Drawable {
 public:
  MeshRef mesh;
  /// The skeleton's objects in the mesh's bone order; a destroyed bone reads as null.
  std::vector<WeakRef<Entity>> bones;
  WeakRef<Entity> root_bone;

  void set_mesh(Mesh m) { mesh = std::make_shared<const Mesh>(std::move(m)); }
  MeshRef drawn_mesh() const override { return mesh; }
};

}  // namespace engine
