#pragma once
// A jump pad: the player who steps on it is thrown up at `JumpForce`, with a sound at the pad.
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"

namespace kit {

class kv_JumpPlatform : public engine::Component {
 public:
  float JumpForce = 12.0f;
  engine::SoundClipRef JumpSound;

  void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace kit
