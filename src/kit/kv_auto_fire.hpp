#pragma once
// The auto-fire sensor: while auto-fire is on, the drawn gun asks it once a frame whether to fire.
// It fires once the aim has rested on a target for `WaitToFireTime` seconds, and then every frame
// while it stays there; a charge bar shows the wait.
#include "engine/component.hpp"
#include "engine/entity.hpp"
#include "engine/object.hpp"
#include "kit/kv_event_hub.hpp"
#include "core/kv_gun_info.hpp"

namespace engine {
class Engine;
class Image;
}  // namespace engine

namespace kit {

class kv_AutoFire : public engine::Component {
 public:
  static kv_AutoFire* Find(engine::Engine& engine);

  float WaitToFireTime = 1.0f;
  float ViewRange = 50.0f;
  float SniperRangeMultiplier = 3.0f;
  engine::WeakRef<engine::Entity> BarUI;
  engine::WeakRef<engine::Image> BarImage;
  /// The player camera; the scene's main camera when not set.
  engine::WeakRef<engine::Entity> PlayerCamera;

  bool HitSome = false;
  float waitTime = 0.0f;
  weapons::kv_GunInfo ActualGun;
  double LastOverTime = 0.0;

  /// Whether the drawn gun should fire this frame.
  bool ShouldFire();

  void on_enabled() override;
  void on_disabled() override;

 private:
  void reset();
  void show_bar(bool shown, float fill);
  engine::Entity* camera_object();

  EventToken changeToken_ = 0;
};

}  // namespace kit
