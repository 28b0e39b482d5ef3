#pragma once
// The player-level curve and the level update, shared by the mission, the match-finish screen,
// the level badge and the tests. Plain functions over the saved keys: no scene needed.
//
// The total experience needed to stand at level n is T(n) = 440 n + 340 MultiPliyer(n), where
// MultiPliyer(n) = n (n - 1) / 2 (0 below 2); level n spans 440 + 340 n points. A level is reached
// only with strictly more experience than its threshold, and the stored level never drops.
#include <cstdint>

namespace engine {
class Prefs;
}

namespace core {

/// 0 for n below 2, 1 for n = 2, MultiPliyer(n - 1) + (n - 1) above 2: n (n - 1) / 2.
std::int64_t MultiPliyer(std::int64_t n);
/// T(n): cumulative experience threshold of level n (0 for n of 0 or less).
std::int64_t level_threshold(std::int64_t level);
/// T(n + 1) - T(n) = 440 + 340 n.
std::int64_t level_span(std::int64_t level);
/// The level a total earns from level 0: the highest n with T(n) < experience (0 up to 440).
int level_for_experience(std::int64_t experience);

/// What one level update did.
struct LevelUpdate {
  /// False when "Experience" was never written (nothing was touched).
  bool ran = false;
  /// The level rose at least once: the owner shows its level-up screen.
  bool rose = false;
  int previous_level = 0;
  int level = 0;
  int current_exp = 0;
  int next = 0;
  float val = 0.0f;
};

/// The level update: with "Experience" present, writes "PreviousLevel" = "LastLevel", raises
/// "LastLevel" one step at a time (each step written) while the total exceeds the next threshold,
/// then writes "Val", "Next" and "CurrentExp" of the level reached. A negative stored level is
/// logged and taken as 0.
LevelUpdate apply_level_update(engine::Prefs& prefs);

}  // namespace core
