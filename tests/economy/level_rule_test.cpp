// The player-level curve and the level update over the saved keys.
#include "core/saved_keys.hpp"
#include "core/level_rule.hpp"
#include "engine/prefs.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace keys = core::keys;

// Pins the experience curve and the update that turns an experience total into level, progress and
// bar keys. The curve tests call the core functions directly with worked numbers. The update tests
// seed an in-memory store with a total and a last level, run the update once, then compare both
// the returned struct and the keys left behind. A wrapper around such a store finally records the
// level writes made on the way up, which the end state alone cannot show.
TEST(LevelCurve, ThresholdsAndSpansFollowTheTable) {
  struct Row {
    int level;
    int threshold;
    int span;
  };
  const Row rows[] = {{0, 0, 440},     {1, 440, 780},     {2, 1220, 1120},   {3, 2340, 1460},
                      {4, 3800, 1800}, {5, 5600, 2140},   {6, 7740, 2480},   {7, 10220, 2820},
                      {8, 13040, 3160}, {9, 16200, 3500}, {10, 19700, 3840}};
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    EXPECT_EQ(core::level_threshold(row.level), row.threshold);
    EXPECT_EQ(core::level_span(row.level), row.span);
    // Ties the two functions together: a level's span must be the gap to the next threshold. Row
    // 10 therefore also reaches past the table, to 19700 + 3840 = 23540 for level 11.
    EXPECT_EQ(core::level_threshold(row.level + 1) - core::level_threshold(row.level), row.span);
  }
}

// The result is n * (n - 1) / 2, and 0 for anything below 2, negatives included. The threshold
// table fits 440 * n + 340 * MultiPliyer(n): for level 4, 1760 + 340 * 6 = 3800. The loop extends
// the check to 199 by the step from one value to the next.
TEST(LevelCurve, MultiPliyerIsTheTriangularNumber) {
  const std::vector<std::pair<int, int>> cases = {{-3, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 3}, {4, 6}, {10, 45}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(core::MultiPliyer(n), expected) << "n = " << n;
  for (int n = 3; n < 200; ++n) EXPECT_EQ(core::MultiPliyer(n), core::MultiPliyer(n - 1) + (n - 1));
}

// A total equal to a threshold stays on the lower level, so 440 is still level 0 and 441 is level
// 1. The update cases rely on the same boundary.
TEST(LevelCurve, ALevelNeedsStrictlyMoreThanItsThreshold) {
  EXPECT_EQ(core::level_for_experience(0), 0);
  EXPECT_EQ(core::level_for_experience(440), 0);
  EXPECT_EQ(core::level_for_experience(441), 1);
  EXPECT_EQ(core::level_for_experience(1220), 1);
  EXPECT_EQ(core::level_for_experience(1221), 2);
}

struct UpdateCase {
  const char* name;
  std::optional<int> experience;  // nothing: never written
  std::optional<int> last_level;
  bool ran;
  bool rose;
  int previous;
  int level;
  int current_exp;
  int next;
  float val;
};

class LevelUpdateTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(LevelUpdateTest, WritesTheDerivedKeys) {
  const UpdateCase& c = GetParam();
  auto prefs = engine::make_memory_prefs();
  if (c.experience) keys::kExperience.write(*prefs, *c.experience);
  if (c.last_level) keys::kLastLevel.write(*prefs, *c.last_level);

  const core::LevelUpdate update = core::apply_level_update(*prefs);

  EXPECT_EQ(update.ran, c.ran);
  // Without a stored total the update must write none of the derived keys. The other columns of
  // such a row are placeholders and are not compared.
  if (!c.ran) {
    EXPECT_FALSE(keys::kPreviousLevel.exists(*prefs));
    EXPECT_FALSE(keys::kCurrentExp.exists(*prefs));
    EXPECT_FALSE(keys::kNext.exists(*prefs));
    EXPECT_FALSE(keys::kVal.exists(*prefs));
    return;
  }
  EXPECT_EQ(update.rose, c.rose);
  EXPECT_EQ(keys::kPreviousLevel.read(*prefs), c.previous);
  EXPECT_EQ(keys::kLastLevel.read(*prefs), c.level);
  EXPECT_EQ(keys::kCurrentExp.read(*prefs), c.current_exp);
  EXPECT_EQ(keys::kNext.read(*prefs), c.next);
  EXPECT_FLOAT_EQ(keys::kVal.read(*prefs), c.val);
  EXPECT_EQ(update.level, c.level);
  EXPECT_EQ(update.previous_level, c.previous);
}

// Progress is the total minus the reached level's threshold: 5000 gives level 4, 5000 - 3800 =
// 1200 of 1800. A stored level above the earned one is kept, so progress can go negative (100 -
// 5600). At INT_MAX the level is 3553, and the next threshold, 2147006840 + 1208460, no longer
// fits a 32-bit int, so the search must end without overflowing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelUpdateTest,
    ::testing::Values(
        UpdateCase{"NoExperienceYet", std::nullopt, std::nullopt, false, false, 0, 0, 0, 0, 0.0f},
        UpdateCase{"AtTheFirstThreshold", 440, std::nullopt, true, false, 0, 0, 440, 440, 1.0f},
        UpdateCase{"OnePastTheFirstThreshold", 441, std::nullopt, true, true, 0, 1, 1, 780, 1.0f / 780.0f},
        UpdateCase{"SeveralLevelsAtOnce", 5000, 0, true, true, 0, 4, 1200, 1800, 1200.0f / 1800.0f},
        UpdateCase{"NoChangeStillRewrites", 1500, 2, true, false, 2, 2, 280, 1120, 280.0f / 1120.0f},
        UpdateCase{"AStoredLevelNeverDrops", 100, 5, true, false, 5, 5, 100 - 5600, 2140, -5500.0f / 2140.0f},
        UpdateCase{"NegativeStoredLevelCountsAsZero", 500, -3, true, true, 0, 1, 60, 780, 60.0f / 780.0f},
        UpdateCase{"TheLargestTotal", INT_MAX, 0, true, true, 0, 3553, INT_MAX - 2147006840, 1208460,
                   static_cast<float>(INT_MAX - 2147006840) / 1208460.0f}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

// Counts the writes of one key, to show that every level passed is written on the way up.
class CountingPrefs final : public engine::Prefs {
 public:
  int get_int(std::string_view k, int d) const override { return inner->get_int(k, d); }
  float get_float(std::string_view k, float d) const override { return inner->get_float(k, d); }
  std::string get_string(std::string_view k, std::string_view d) const override { return inner->get_string(k, d); }
  void set_int(std::string_view k, int v) override {
    if (k == keys::kLastLevel.name()) written_levels.push_back(v);
    inner->set_int(k, v);
  }
  void set_float(std::string_view k, float v) override { inner->set_float(k, v); }
  void set_string(std::string_view k, std::string_view v) override { inner->set_string(k, v); }
  bool has_key(std::string_view k) const override { return inner->has_key(k); }
  void delete_key(std::string_view k) override { inner->delete_key(k); }
  void delete_all() override { inner->delete_all(); }
  std::vector<engine::PrefEntry> entries() const override { return inner->entries(); }

  std::unique_ptr<engine::Prefs> inner = engine::make_memory_prefs();
  std::vector<int> written_levels;
};

TEST(LevelUpdate, EveryLevelPassedIsWrittenFromTheStoredOne) {
  CountingPrefs prefs;
  // Seeded through the inner store so that this write is not recorded. Level 1 is the starting
  // point, hence the list begins at 2 and ends at 4, the level for 5000.
  keys::kLastLevel.write(*prefs.inner, 1);
  keys::kExperience.write(prefs, 5000);
  core::apply_level_update(prefs);
  EXPECT_EQ(prefs.written_levels, (std::vector<int>{2, 3, 4}));
}

}  // namespace
