#pragma once
// The mission's score sheet as plain rules, shared by the mission controller's own sheet and the
// results popup: the same total, two different gold divisors.
#include <cstdint>

namespace mission {

/// The score weights a scene may override (defaults: 50 a kill, 25 a headshot, 100 for the win,
/// 3 a minute played).
struct ScoreWeights {
  int scorePerKill = 50;
  int scorePerHeadShot = 25;
  int scoreForWinMatch = 100;
  int scorePerTimePlayed = 3;
};

/// The nearest integer, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
/// Values beyond the 32-bit range are clamped to it; not-a-number gives 0.
std::int32_t round_half_even(double value);

/// round(played seconds / 60 x per-minute weight + kills x per-kill weight + headshots x
/// per-headshot weight + win score), halves to even.
std::int32_t mission_total_score(float played_seconds, int kills, int headshots, const ScoreWeights& weights,
                                 int win_score);

/// Gold for a total: the total divided by `divisor`, truncated toward zero (0 for a divisor of 0).
std::int32_t mission_gold(std::int32_t total_score, int divisor);

/// Divisor of the mission controller's own sheet and of the results popup.
inline constexpr int kControllerGoldDivisor = 8;
inline constexpr int kPopupGoldDivisor = 10;

}  // namespace mission
