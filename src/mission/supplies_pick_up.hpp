#pragma once
// A supply crate: the player who touches it gets one more of "Supplies", hears the pickup sound,
// and the crate goes. It gives once.
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class SoundSource;
}

namespace mission {

class SuppliesPickUp : public engine::Component {
 public:
  engine::WeakRef<engine::SoundSource> mainAudio;
  engine::SoundClipRef pickUpSound;

  bool taken() const { return taken_; }

  void on_create() override;
  void on_contact(const engine::Collision& collision) override;
  void on_trigger_enter(engine::Collider& other) override;
  /// What the player's touch does (the hooks call it); answers false once taken.
  bool PlayerTouched();

 private:
  bool taken_ = false;
};

}  // namespace mission
