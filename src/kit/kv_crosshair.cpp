#include "kit/kv_crosshair.hpp"

#include "engine/engine.hpp"
#include "kit/player_motion.hpp"

#include <algorithm>

namespace kit {

kv_Crosshair* kv_Crosshair::Find(engine::Engine& engine) { return engine.find_object_of_type<kv_Crosshair>(true); }

void kv_Crosshair::Pulse() {
  pulse = std::min(pulse + 0.5f, 2.0f);
  ++pulseCount;
}

bool kv_Crosshair::IsCrouching() const {
  if (!player_) player_ = engine().find_with_tag("Player");
  engine::GameObject* player = player_.get();
  if (!player) return false;
  auto* motion = player->get_component_in_children<PlayerMotion>();
  return motion && motion->IsCrouching();
}

void kv_Crosshair::update() { pulse = std::max(0.0f, pulse - engine().time().delta_time() * 4.0f); }

}  // namespace kit
