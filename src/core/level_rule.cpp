#include "core/level_rule.hpp"

#include "core/saved_keys.hpp"
#include "engine/log.hpp"

#include <algorithm>
#include <limits>

namespace core {
namespace {

namespace keys = core::keys;

constexpr std::int64_t kBase = 440;
constexpr std::int64_t kStep = 340;

int clamp_to_int(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

std::int64_t MultiPliyer(std::int64_t n) { return n < 2 ? 0 : n * (n - 1) / 2; }

std::int64_t level_threshold(std::int64_t level) {
  if (level <= 0) return 0;
  return kBase * level + kStep * MultiPliyer(level);
}

std::int64_t level_span(std::int64_t level) { return kBase + kStep * std::max<std::int64_t>(level, 0); }

int level_for_experience(std::int64_t experience) {
  int level = 0;
  while (experience > level_threshold(level + 1)) ++level;
  return level;
}

LevelUpdate apply_level_update(engine::Prefs& prefs) {
  LevelUpdate update;
  if (!keys::kExperience.exists(prefs)) return update;
  update.ran = true;

  int level = keys::kLastLevel.read(prefs);
  if (level < 0) {
    engine::log::warn("the saved player level {} is negative; it is taken as 0", level);
    level = 0;
  }
  const std::int64_t experience = keys::kExperience.read(prefs);
  update.previous_level = level;
  // The level and the bar that shows it are stored in one commit, so they never disagree.
  prefs.transaction([&] {
    keys::kPreviousLevel.write(prefs, level);

    // From the stored level, not from 0, one written step per level (the thresholds are 64-bit, so
    // no stored total can overflow them).
    while (experience > level_threshold(static_cast<std::int64_t>(level) + 1)) {
      ++level;
      keys::kLastLevel.write(prefs, level);
      update.rose = true;
    }
    update.level = level;

    const std::int64_t span = level_span(level);
    const std::int64_t inside = experience - level_threshold(level);
    update.val = static_cast<float>(inside) / static_cast<float>(span);
    update.next = clamp_to_int(span);
    update.current_exp = clamp_to_int(inside);
    keys::kVal.write(prefs, update.val);
    keys::kNext.write(prefs, update.next);
    keys::kCurrentExp.write(prefs, update.current_exp);
  });
  return update;
}

}  // namespace core
