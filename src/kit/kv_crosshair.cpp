/*
 * Finds the crosshair, grows its pulse on shots and shrinks it each frame, and looks up the
 * player's crouch state on request.
 */
#include "kit/kv_crosshair.hpp"

#include "engine/engine.hpp"
#include "kit/player_motion.hpp"

#include <algorithm>

namespace kit {

kv_Crosshair* kv_Crosshair::Find(engine::Engine& engine) { return engine.find_first<kv_Crosshair>(true); }

void kv_Crosshair::Pulse() {
  // Four quick shots reach the cap of 2, which on_frame removes in half a second at 4 per second.
  pulse = std::min(pulse + 0.5f, 2.0f);
  ++pulseCount;
}

bool kv_Crosshair::IsCrouching() const {
  // The lookup is cached and repeated only when the player is missing or gone.
  if (!player_) player_ = engine().find_tagged("Player");
  engine::Entity* player = player_.get();
  if (!player) return false;
  auto* motion = player->find_below<PlayerMotion>();
  return motion && motion->IsCrouching();
}

void kv_Crosshair::on_frame() { pulse = std::max(0.0f, pulse - engine().clock().frame_seconds() * 4.0f); }

}  // namespace kit
