#pragma once
// A particle effect (muzzle flash, blood, smoke, explosion). The engine simulates how many
// particles live and where, so that tests can see emission; the client draws them as it likes.
// Particles are emitted at the object's position along its forward (+Z) and live in world space.
// The Effects subsystem advances every playing system after on_frame() by the frame's game time
// times `simulation_speed`.
#include "engine/component.hpp"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class ParticleEmitter : public Component {
 public:
  struct Burst {
    float time = 0.0f;  // seconds into each cycle
    int count = 0;
    int cycles = 1;     // how many times it fires per cycle
    float interval = 0.01f;
  };
  struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 0.0f;
    float size = 1.0f;
    glm::vec4 color{1.0f};
  };
  enum class StopBehavior { StopEmitting, StopEmittingAndClear };

  // Main settings (numbers that are negative or not finite are taken as 0 when used).
  float duration = 5.0f;
  bool looping = true;
  /// Starts playing whenever the system becomes active and enabled.
  bool play_when_enabled = true;
  float start_delay = 0.0f;
  float start_lifetime = 5.0f;
  float start_speed = 5.0f;
  float start_size = 1.0f;
  glm::vec4 start_color{1.0f};
  int max_particles = 1000;
  float simulation_speed = 1.0f;
  float gravity_modifier = 0.0f;
  bool use_real_time = false;
  // Emission.
  bool emission_enabled = true;
  /// Particles per second while emitting.
  float emission_rate = 10.0f;
  std::vector<Burst> bursts;

  /// Starts (or resumes) this system and, with `with_children`, those of its active children.
  /// A system already playing goes on undisturbed.
  void play(bool with_children = true);
  void stop(bool with_children = true, StopBehavior behavior = StopBehavior::StopEmitting);
  void pause(bool with_children = true);
  /// Removes every live particle.
  void clear(bool with_children = true);
  /// Emits `count` particles at once, playing or not.
  void emit(int count);
  /// Advances by `dt` seconds (the Effects subsystem calls this each frame).
  void simulate(float dt);

  bool is_playing() const { return playing_ && !paused_; }
  bool is_paused() const { return paused_; }
  bool is_stopped() const { return !playing_ && !paused_; }
  /// Playing and inside the emitting part of the cycle.
  bool is_emitting() const;
  /// Playing, or particles still alive.
  bool is_alive() const { return playing_ || !particles_.empty(); }
  int particle_count() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Seconds into the current cycle.
  float time() const { return static_cast<float>(cycle_time_); }
  long long total_emitted() const { return total_emitted_; }

  void on_create() override;
  void on_enabled() override;

 private:
  template <typename Fn>
  void for_each_system(bool with_children, Fn fn);
  void ensure_registered();
  void spawn(int count);
  void emit_over(double from, double to);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool paused_ = false;
  bool registered_ = false;
  double cycle_time_ = 0.0;    // seconds into the current cycle
  double elapsed_ = 0.0;       // emitting seconds since play
  double delay_left_ = 0.0;
  double rate_accumulator_ = 0.0;
  long long total_emitted_ = 0;
};

}  // namespace engine
