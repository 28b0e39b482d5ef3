#pragma once
// A simple shooting target with a legacy animation player: it plays "Death" while its health is
// 0 or less and "Idle" otherwise. Hits come through GetDamage or the message "Damage".
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "kit/remote_field_source.hpp"

namespace engine {
class ClipPlayer;
}

namespace mission {

class EnemyHealth : public engine::Component, public kit::RemoteFieldSource {
 public:
  EnemyHealth();

  float Health = 100.0f;
  engine::WeakRef<engine::ClipPlayer> anim;

  /// Takes the animation player (this object's or the first below it).
  void on_start() override;
  void on_frame() override;
  void GetDamage(int damage) { Health -= static_cast<float>(damage); }
};

}  // namespace mission
