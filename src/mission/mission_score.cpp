/*
 * Computes the mission's total score and the gold paid for it, as pure functions without state.
 * The total is summed in double and rounded once at the end, and gold is then an integer division
 * of that total.
 */
#include "mission/mission_score.hpp"

#include <cmath>
#include <limits>

namespace mission {

std::int32_t round_half_even(double value) {
  // NaN fails every comparison below and would reach the integer cast, which is undefined for it;
  // the range checks protect the cast likewise.
  if (std::isnan(value)) return 0;
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  if (value <= kMin) return std::numeric_limits<std::int32_t>::min();
  if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
  // Floor keeps the fraction in 0..1 for negatives too: -2.5 gives below -3 and fraction 0.5, and
  // as -3 is odd the result is -2.
  const double below = std::floor(value);
  const double fraction = value - below;
  double result = below;
  if (fraction > 0.5) {
    result = below + 1.0;
  } else if (fraction == 0.5) {
    // A half goes to whichever neighbour is even.
    result = std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
  }
  return static_cast<std::int32_t>(result);
}

std::int32_t mission_total_score(float played_seconds, int kills, int headshots, const ScoreWeights& weights,
                                 int win_score) {
  // The win part comes from win_score, not from weights.scoreForWinMatch, so the caller decides
  // whether it counts. With default weights, 90 s, 2 kills, 1 headshot and win_score 100 give 4.5
  // + 100 + 25 + 100 = 229.5, rounded to 230.
  const double time_part = static_cast<double>(played_seconds) / 60.0 * weights.scorePerTimePlayed;
  const double sum = time_part + static_cast<double>(kills) * weights.scorePerKill +
                     static_cast<double>(headshots) * weights.scorePerHeadShot + static_cast<double>(win_score);
  return round_half_even(sum);
}

std::int32_t mission_gold(std::int32_t total_score, int divisor) {
  if (divisor == 0) return 0;
  // A total of 230 gives 28 gold with divisor 8 and 23 with divisor 10.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(total_score) / divisor);
}

}  // namespace mission
