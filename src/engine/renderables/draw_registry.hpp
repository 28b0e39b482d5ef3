#pragma once
// The live drawables, lights and cameras of the engine, kept as they become live and stop being so, so
// that the client finds what to draw without walking every component of the scene each frame.
// `revision()` changes whenever the set changes, so a client can keep work built from it.
#include "engine/subsystem.hpp"

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Drawable;
class Engine;
class Light;

class DrawRegistry final : public Subsystem {
 public:
  /// The engine's registry, added when it has none yet.
  static DrawRegistry& of(Engine& engine);
  /// The engine's registry, or null when nothing was ever registered.
  static const DrawRegistry* find(const Engine& engine);

  /// Live drawables, lights and cameras, in no particular order.
  const std::vector<Drawable*>& drawables() const { return drawables_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  std::uint64_t revision() const { return revision_; }

 private:
  friend class Camera;
  friend class Drawable;
  friend class Light;
  void add(Drawable& drawable);
  void remove(Drawable& drawable);
  void add(Light& light);
  void remove(Light& light);
  void add(Camera& camera);
  void remove(Camera& camera);
  template <typename T>
  void add_member(std::vector<T*>& list, T& member);
  template <typename T>
  void remove_member(std::vector<T*>& list, T& member);

  std::vector<Drawable*> drawables_;
  std::vector<Light*> lights_;
  std::vector<Camera*> cameras_;
  std::uint64_t revision_ = 0;
};

}  // namespace engine
