#pragma once
// A rigid mesh drawn with its object's transform.
#include "engine/renderables/drawable.hpp"

namespace engine {

class MeshView : public Drawable {
 public:
  MeshRef mesh;
  void set_mesh(Mesh m) { mesh = std::make_shared<const Mesh>(std::move(m)); }
  MeshRef drawn_mesh() const override { return mesh; }
};

}  // namespace engine
