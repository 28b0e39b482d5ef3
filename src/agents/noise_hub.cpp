/*
 * Keeps a short queue of recent noises that listeners poll by serial number. Shooters add to it
 * through emit, and after_routines drops expired entries and then adds noises for the player's
 * firing guns. Serials grow in queue order, so the oldest noise is at the front.
 */
#include "agents/noise_hub.hpp"

#include "engine/engine.hpp"
#include "weapons/kv_gun_base.hpp"

namespace agents {

NoiseHub& NoiseHub::of(engine::Engine& engine) {
  if (auto* hub = engine.subsystem<NoiseHub>()) return *hub;
  return engine.add_subsystem<NoiseHub>(engine);
}

void NoiseHub::emit(const glm::vec3& position, float radius, engine::Entity* source, bool from_player) {
  Noise n;
  n.serial = next_serial_++;
  n.position = position;
  n.radius = radius;
  n.time = engine_.clock().game_seconds();
  n.source = source;
  n.from_player = from_player;
  noises_.push_back(n);
}

std::uint64_t NoiseHub::listen(const glm::vec3& listener, std::uint64_t after_serial,
                               const std::function<void(const Noise&)>& heard) const {
  // The callback must not emit on this hub, since adding to the deque invalidates this loop's
  // iterators.
  for (const Noise& n : noises_) {
    if (n.serial <= after_serial) continue;
    const glm::vec3 d = n.position - listener;
    if (glm::dot(d, d) <= n.radius * n.radius) heard(n);
  }
  // Covers noises out of reach as well, so a listener who later walks closer does not hear an old
  // one.
  return last_serial();
}

void NoiseHub::after_routines() {
  const double now = engine_.clock().game_seconds();
  while (!noises_.empty() && now - noises_.front().time > kMemorySeconds) noises_.pop_front();

  // The player is looked up again now and then, so a respawned player is heard too.
  if (!player_ && now >= next_player_lookup_) {
    player_ = engine_.find_tagged("Player");
    next_player_lookup_ = now + 1.0;
  }
  engine::Entity* player = player_.get();
  if (!player || !player->active_in_tree() || now - last_player_noise_ < kPlayerShotInterval) return;
  for (auto* gun : player->find_all_below<weapons::kv_GunBase>()) {
    // The knife is silent, and a grenade's noise is its blast, not the throw.
    if (!gun->isFiring || gun->Info.Type == weapons::GunType::Knife || gun->Info.Type == weapons::GunType::Grenade)
      continue;
    emit(player->transform().position(), kGunshotRadius, player, true);
    last_player_noise_ = now;
    // One noise per interval is enough, however many guns are firing.
    break;
  }
}

}  // namespace agents
