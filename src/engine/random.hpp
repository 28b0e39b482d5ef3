#pragma once
// The one random source of the game: seeded, and identical on every platform (no std distributions).
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { set_seed(seed); }

  void set_seed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  std::uint64_t next_u64();
  /// Uniform integer in [min, max_exclusive); answers min when the range is empty.
  int range(int min, int max_exclusive);
  /// Uniform integer in [min, max] ("a uniform random integer from 6 to 19").
  int range_inclusive(int min, int max);
  /// Uniform float in [min, max].
  float range(float min, float max);
  /// Uniform float in [0, 1].
  float value();
  glm::vec2 inside_unit_circle();
  glm::vec3 inside_unit_sphere();
  glm::vec3 on_unit_sphere();

 private:
  std::uint64_t seed_ = 0;
  std::uint64_t state_[4] = {};
};

}  // namespace engine
