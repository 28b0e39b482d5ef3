#pragma once
// A turning 3-D view of a gun inside a panel. The panel leaves a hole for it (an invisible image
// that still catches presses, so nothing behind it is pressed through it); a camera drawn over the
// interface keeps its rectangle on the hole and looks at a turntable far from everything else,
// where the models of the guns stand. Only the active model turns and shows. The camera draws only
// while the hole is the top-most thing at its centre, so a dialog opened over the panel hides it.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <glm/glm.hpp>

namespace engine {
class Camera;
class Engine;
class Entity;
}  // namespace engine
namespace weapons {
struct GunProfile;
}

namespace frontend {

class WeaponPreview : public engine::Component {
 public:
  /// Where the turntables stand: far below the menus, where nothing else is.
  static constexpr glm::vec3 kStagePosition{0.0f, -1000.0f, 0.0f};
  static constexpr float kTurnDegreesPerSecond = 45.0f;

  engine::WeakRef<engine::Camera> camera;
  /// The models turn on this object.
  engine::WeakRef<engine::Entity> turntable;

  /// Builds the stage (camera, light-free turntable) for a preview hole; answers the turntable.
  static engine::Entity& build_stage(engine::Engine& engine, WeaponPreview& preview);
  /// A gun's model (its simple solids) under `turntable`, centred on it and inactive.
  static engine::Entity& build_model(engine::Entity& turntable, const weapons::GunProfile& gun);

  void on_enabled() override;
  void on_disabled() override;
  /// Turns the models and keeps the camera on the hole.
  void after_frame() override;

  /// The turntable's angle in degrees.
  float angle() const { return angle_; }

 private:
  float angle_ = 0.0f;
};

}  // namespace frontend
