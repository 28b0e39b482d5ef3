// The level badge of the menus: what it shows for the saved keys, that it follows them, and that
// a level update left undone by the last award is done before it shows anything.
#include "core/saved_keys.hpp"
#include "core/level_rule.hpp"
#include "economy/player_level.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace keys = core::keys;

struct BadgeCase {
  const char* name;
  std::optional<int> experience;
  int last_level;
  int current_exp;
  int next;
  float val;
  const char* level_text;
  const char* experience_text;
  float fill;
};

class PlayerLevelTest : public ::testing::TestWithParam<BadgeCase> {
 protected:
  engine::Engine engine;
};

TEST_P(PlayerLevelTest, ShowsTheSavedLevel) {
  const BadgeCase& c = GetParam();
  auto& prefs = engine.prefs();
  if (c.experience) keys::kExperience.write(prefs, *c.experience);
  keys::kLastLevel.write(prefs, c.last_level);
  keys::kCurrentExp.write(prefs, c.current_exp);
  keys::kNext.write(prefs, c.next);
  keys::kVal.write(prefs, c.val);

  engine::Entity& canvas = engine.create_entity("Canvas");
  canvas.add<engine::UiRoot>();
  engine::Entity& badge = engine.create_entity("Badge", &canvas);
  auto& level = engine.create_entity("Level", &badge).add<engine::Text>();
  auto& experience = engine.create_entity("Experience", &badge).add<engine::Text>();
  auto& fill = engine.create_entity("Fill", &badge).add<engine::Image>();
  fill.type = engine::ImageType::Filled;
  auto& player_level = badge.add<economy::PlayerLevel>();
  player_level.level = &level;
  player_level.experience = &experience;
  player_level.fillImage = &fill;
  engine::HeadlessRunner(engine).step();

  EXPECT_EQ(level.text, c.level_text);
  EXPECT_EQ(experience.text, c.experience_text);
  EXPECT_FLOAT_EQ(fill.fill_amount(), c.fill);
  if (!c.experience) {
    EXPECT_EQ(keys::kLastLevel.read(prefs), 0) << "the badge seeds the level";
  }

  // It follows the keys: a level update in the same scene shows at once.
  keys::kExperience.write(prefs, 2500);
  core::apply_level_update(prefs);
  engine::HeadlessRunner(engine).step();
  EXPECT_EQ(level.text, "3");
  EXPECT_EQ(experience.text, "160/ 1460");
  EXPECT_FLOAT_EQ(fill.fill_amount(), 160.0f / 1460.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerLevelTest,
    ::testing::Values(BadgeCase{"FirstLaunch", std::nullopt, 3, 50, 1460, 0.5f, "0", "0 / 440", 0.0f},
                      BadgeCase{"WithExperience", 560, 1, 120, 780, 120.0f / 780.0f, "1", "120/ 780", 120.0f / 780.0f},
                      // The last award's update never ran (a mission left within its second):
                      // it runs now, and the badge agrees with the total and the rule.
                      BadgeCase{"AnUpdateLeftUndone", 1340, 1, 120, 780, 120.0f / 780.0f, "2", "120/ 1120", 120.0f / 1120.0f},
                      BadgeCase{"ATotalNeverLevelled", 202, 0, 0, 0, 0.0f, "0", "202/ 440", 202.0f / 440.0f},
                      BadgeCase{"AFullBar", 440, 0, 440, 440, 1.0f, "0", "440/ 440", 1.0f}),
    [](const ::testing::TestParamInfo<BadgeCase>& info) { return std::string(info.param.name); });

}  // namespace
