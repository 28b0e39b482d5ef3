#pragma once
// Gunshots as sounds the enemy soldiers can hear: whoever fires emits a noise with a reach, and an
// agent hears every noise whose reach covers it. The hub also listens to the player's drawn guns
// (their `isFiring` flag; the knife is silent), so the player's shots are heard without the guns
// knowing about agents.
#include "engine/entity.hpp"
#include "engine/object.hpp"
#include "engine/subsystem.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <functional>

namespace engine {
class Engine;
}

namespace agents {

struct Noise {
  std::uint64_t serial = 0;  ///< grows by one per noise, so listeners can ask for "newer than"
  glm::vec3 position{0.0f};
  float radius = 0.0f;       ///< metres within which it is heard
  double time = 0.0;         ///< game time it was made
  engine::WeakRef<engine::Entity> source;
  bool from_player = false;
};

class NoiseHub final : public engine::Subsystem {
 public:
  /// How far a gunshot carries.
  static constexpr float kGunshotRadius = 40.0f;
  /// Noises older than this are forgotten.
  static constexpr double kMemorySeconds = 2.0;
  /// Shortest time between two noises made for the player's held trigger.
  static constexpr double kPlayerShotInterval = 0.25;

  explicit NoiseHub(engine::Engine& engine) : engine_(engine) {}
  /// The engine's hub, added when it has none yet.
  static NoiseHub& of(engine::Engine& engine);

  /// A noise at `position` heard within `radius`.
  void emit(const glm::vec3& position, float radius, engine::Entity* source, bool from_player = false);
  /// Calls `heard` for every remembered noise newer than `after_serial` that reaches `listener`;
  /// answers the newest serial, to pass as `after_serial` next time.
  std::uint64_t listen(const glm::vec3& listener, std::uint64_t after_serial,
                       const std::function<void(const Noise&)>& heard) const;
  std::uint64_t last_serial() const { return next_serial_ - 1; }

  /// Turns the player's firing guns into noises and forgets old ones.
  void after_routines() override;

 private:
  engine::Engine& engine_;
  std::deque<Noise> noises_;
  std::uint64_t next_serial_ = 1;
  engine::WeakRef<engine::Entity> player_;
  double next_player_lookup_ = 0.0;
  double last_player_noise_ = -1e9;
};

}  // namespace agents
