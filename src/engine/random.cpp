/*
 * Draws every random number from one 64-bit generator whose four-word state is filled from the
 * seed. next_u64() is the only method that advances that state; the integer, float and vector
 * methods all reach it, directly or through each other. Several of them redraw until a result
 * qualifies, so one call can use up a varying number of draws, and adding or removing a call
 * shifts every later result for the same seed.
 */
#include "engine/random.hpp"

#include <cmath>

namespace engine {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::set_seed(std::uint64_t seed) {
  seed_ = seed;
  std::uint64_t x = seed;
  // Spreading the seed gives four different words, so even seed 0 cannot leave the state all zero,
  // where the generator would return 0 forever.
  for (auto& s : state_) s = splitmix64(x);
}

// xoshiro256**: small, fast and the same sequence everywhere.
std::uint64_t Random::next_u64() {
  const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

int Random::range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  // Widened first: -2000000000 to 2000000000 spans 4000000000, too much for an int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do r = next_u64(); while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

int Random::range_inclusive(int min, int max) {
  if (max < min) return min;
  // Here max + 1 would overflow an int, so the span is taken in 64 bits.
  if (max == INT32_MAX) return static_cast<int>(min + static_cast<std::int64_t>(next_u64() % (static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1)));
  return range(min, max + 1);
}

// The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
float Random::value() { return static_cast<float>(next_u64() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::range(float min, float max) { return min + (max - min) * value(); }

glm::vec2 Random::inside_unit_circle() {
  for (;;) {
    glm::vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::inside_unit_sphere() {
  for (;;) {
    glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::on_unit_sphere() {
  for (;;) {
    glm::vec3 p = inside_unit_sphere();
    const float len = glm::length(p);
    // Very short vectors are redrawn, since dividing by a length near zero loses the direction.
    if (len > 1e-4f) return p / len;
  }
}

}  // namespace engine
