/*
 * Runs a particle emitter as a small state machine of playing, paused and start delay, stepped
 * from outside through simulate(). Each step first ages and moves the living particles, then
 * spends what remains after the delay on emission through emit_over() and spawn(). Elapsed time
 * runs on across loops, and the cycle time is derived from it. An emitter must be registered with
 * Effects to be stepped there, so play() and emit() both see to that.
 */
#include "engine/renderables/particle_emitter.hpp"

#include "engine/engine.hpp"
#include "engine/renderables/effects.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Emission counts whole particles despite float frame sums (10 a second for 60 frames is 10).
constexpr double kCountSlack = 1e-6;
constexpr float kGravity = 9.81f;

// Turns negative, infinite and NaN settings into 0, so times and rates can be used below without
// further checks.
double usable(float value) { return (std::isfinite(value) && value > 0.0f) ? value : 0.0; }

}  // namespace

template <typename Fn>
void ParticleEmitter::for_each_system(bool with_children, Fn fn) {
  if (!with_children) {
    fn(*this);
    return;
  }
  for (ParticleEmitter* system : entity().find_all_below<ParticleEmitter>(true)) fn(*system);
}

void ParticleEmitter::ensure_registered() {
  // The flag keeps Effects from holding the emitter twice, which would step it twice a frame.
  if (registered_) return;
  registered_ = true;
  Effects::of(engine()).add(*this);
}

void ParticleEmitter::on_create() { ensure_registered(); }

void ParticleEmitter::on_enabled() {
  if (play_when_enabled && !playing_) play(false);
}

void ParticleEmitter::play(bool with_children) {
  for_each_system(with_children, [](ParticleEmitter& s) {
    s.ensure_registered();
    // A paused emitter resumes where it was. Only a stopped one starts over, and particles still
    // alive from before are kept.
    if (s.paused_) {
      s.paused_ = false;
      return;
    }
    if (s.playing_) return;
    s.playing_ = true;
    s.cycle_time_ = 0.0;
    s.elapsed_ = 0.0;
    s.rate_accumulator_ = 0.0;
    s.delay_left_ = usable(s.start_delay);
  });
}

void ParticleEmitter::stop(bool with_children, StopBehavior behavior) {
  for_each_system(with_children, [behavior](ParticleEmitter& s) {
    s.playing_ = false;
    // Cleared too, or the next play() would take this for a pause and not start. Without clearing,
    // living particles go on until they die.
    s.paused_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) s.particles_.clear();
  });
}

void ParticleEmitter::pause(bool with_children) {
  for_each_system(with_children, [](ParticleEmitter& s) {
    if (s.playing_) s.paused_ = true;
  });
}

void ParticleEmitter::clear(bool with_children) {
  for_each_system(with_children, [](ParticleEmitter& s) { s.particles_.clear(); });
}

bool ParticleEmitter::is_emitting() const {
  if (!playing_ || paused_ || delay_left_ > 0.0) return false;
  // For a one-off emitter the cycle time stops at the duration, so this turns false once the cycle
  // is over.
  return looping || cycle_time_ < usable(duration);
}

void ParticleEmitter::emit(int count) {
  ensure_registered();
  if (count > 0) spawn(count);
}

void ParticleEmitter::spawn(int count) {
  // With a maximum of 100 and 95 alive, a request for 10 yields 5. Room goes negative if the
  // maximum was lowered meanwhile, and nothing is spawned.
  const int room = std::max(0, max_particles) - static_cast<int>(particles_.size());
  count = std::min(count, room);
  if (count <= 0) return;
  const glm::vec3 origin = transform().position();
  const glm::vec3 velocity = transform().forward() * static_cast<float>(std::isfinite(start_speed) ? start_speed : 0.0f);
  Particle p;
  p.position = origin;
  p.velocity = velocity;
  p.lifetime = static_cast<float>(usable(start_lifetime));
  p.size = static_cast<float>(usable(start_size));
  p.color = start_color;
  particles_.insert(particles_.end(), static_cast<std::size_t>(count), p);
  total_emitted_ += count;
}

void ParticleEmitter::emit_over(double from, double to) {
  if (!emission_enabled || to <= from) return;
  // The fraction carries over: at 10 a second, a step of 0.25 s adds 2.5, emits 2 and keeps 0.5,
  // and the next such step emits 3.
  rate_accumulator_ += usable(emission_rate) * (to - from);
  const double whole = std::floor(rate_accumulator_ + kCountSlack);
  if (whole >= 1.0) {
    // The slack can round up to a whole particle slightly early, which would leave a tiny negative
    // remainder.
    rate_accumulator_ = std::max(0.0, rate_accumulator_ - whole);
    // Capped before the cast, as a huge rate would not fit an int.
    spawn(static_cast<int>(std::min(whole, 1e7)));
  }

  // Bursts fire at their times in every cycle that [from, to) passes through.
  const double length = usable(duration);
  if (bursts.empty() || length <= 0.0) return;
  // A step may cross a cycle's end: with length 2, going from 1.9 to 2.1 visits cycles 0 and 1, so
  // a burst at time 0 fires at 2.0.
  const long long first_cycle = looping ? static_cast<long long>(std::floor(from / length)) : 0;
  const long long last_cycle = looping ? static_cast<long long>(std::floor(to / length)) : 0;
  for (long long cycle = first_cycle; cycle <= last_cycle; ++cycle) {
    for (const Burst& b : bursts) {
      const int cycles = std::max(1, b.cycles);
      for (int i = 0; i < cycles; ++i) {
        const double at = usable(b.time) + i * usable(b.interval);
        // Repeats past the cycle's end are dropped: with length 1, time 0.5 and interval 0.3,
        // those at 0.5 and 0.8 fire but not 1.1.
        if (at >= length) break;
        const double when = cycle * length + at;
        // The end is excluded, so a burst exactly on a step boundary fires in the next step and
        // not twice.
        if (when >= from && when < to) spawn(b.count);
      }
    }
  }
}

void ParticleEmitter::simulate(float dt_seconds) {
  if (!std::isfinite(dt_seconds) || dt_seconds <= 0.0f || paused_) return;
  const double dt = dt_seconds;

  const glm::vec3 fall{0.0f, -kGravity * (std::isfinite(gravity_modifier) ? gravity_modifier : 0.0f), 0.0f};
  // Runs before emission, so new particles begin at age 0, and also for a stopped emitter, whose
  // remaining particles must still die.
  for (auto& p : particles_) {
    p.age += dt_seconds;
    p.velocity += fall * dt_seconds;
    p.position += p.velocity * dt_seconds;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());

  if (!playing_) return;
  double left = dt;
  if (delay_left_ > 0.0) {
    // Only the rest of the step emits: a delay of 0.1 in a step of 0.25 leaves 0.15.
    const double used = std::min(delay_left_, left);
    delay_left_ -= used;
    left -= used;
    if (left <= 0.0) return;
  }
  const double length = usable(duration);
  double emitting = left;
  // A one-off emitter gets no more than its cycle has left: length 1 at 0.9 with a step of 0.25
  // emits for 0.1.
  if (!looping) emitting = std::clamp(length - elapsed_, 0.0, left);
  emit_over(elapsed_, elapsed_ + emitting);
  // Not wrapped for a looping emitter, because emit_over() works out the cycle number from it.
  elapsed_ += left;
  cycle_time_ = (looping && length > 0.0) ? std::fmod(elapsed_, length) : std::min(elapsed_, length);
  // A one-off effect is over once it has emitted its cycle and its particles have died.
  if (!looping && elapsed_ >= length && particles_.empty()) playing_ = false;
}

}  // namespace engine
