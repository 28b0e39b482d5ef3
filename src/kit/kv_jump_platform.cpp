/*
 * Throws up the controller found at or above a collider tagged "Player". The sound depends on the
 * tag alone, so it plays even when no controller is found.
 */
#include "kit/kv_jump_platform.hpp"

#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/physics/collider.hpp"
#include "kit/kv_player_controller.hpp"

namespace kit {

void kv_JumpPlatform::on_trigger_enter(engine::Collider& other) {
  if (!other.entity().has_tag("Player")) return;
  if (kv_PlayerController* player = other.entity().find_above<kv_PlayerController>()) player->PlatformJump(JumpForce);
  if (JumpSound) engine::SoundSource::play_at(engine(), JumpSound, transform().position());
}

}  // namespace kit
