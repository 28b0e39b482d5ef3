// The title screen set photographed through the real client at 800x600, 1280x720 and 1920x1080:
// the title once its bars are in, the stage map after its fly-in, its shop and a stage's pop-up
// over it, and the completion screen, each held to the layout check with the real font's glyphs.
#include "frontend/global_defines.hpp"
#include "frontend/title_controller.hpp"
#include "render/layout_shots.hpp"
#include "scenes/stage_screens.hpp"

namespace shot_test {
namespace {

using frontend::GlobalDefines;
namespace names = scenes::stage_names;

class StageScreenShots : public LayoutShots {};

TEST_P(StageScreenShots, TheTitleTheStageMapAndTheCompletionScreenAreWholeAndReadable) {
  const SizeCase& c = GetParam();
  frontend::TitleController::firstVisit = true;
  ShotGame game;
  const std::vector<Step> script = {
      act([](ShotGame& g) { g.engine().load_scene(GlobalDefines::kTitle); }),
      wait_for_scene(GlobalDefines::kTitle),
      wait_seconds(7.5),
      look_at("title"),
      shots.saved_all(),
      tap(names::kStartButton),
      wait_for_scene(GlobalDefines::kStage),
      wait_seconds(1.5),
      look_at("stage_map"),
      shots.saved_all(),
      tap(names::kCoinButton),
      wait_seconds(0.8),
      look_at("stage_shop"),
      shots.saved_all(),
      tap(names::kPopupCloseButton),
      wait_seconds(0.5),
      tap(names::stage_button(4)),
      wait_seconds(0.8),
      look_at("stage_popup"),
      shots.saved_all(),
      tap(names::kPopupStartButton),
      wait_for_scene(GlobalDefines::kComplete),
      wait_seconds(0.5),
      look_at("complete"),
      shots.saved_all(),
  };
  const ShotResult result = take_shot(game, std::string("stage_screens_") + c.name, script, 2, false, c.size, &shots);
  for (const auto& f : game.failures) ADD_FAILURE() << f;
  ASSERT_EQ(result.exit_code, 0);
  EXPECT_TRUE(problems.empty()) << problems.size() << " layout problems at " << c.name << ":" << problem_list();
  ASSERT_EQ(shots.saved->size(), 5u);
  for (const fs::path& file : *shots.saved) {
    const Image image = load_png(file);
    ASSERT_EQ(image.width, c.size.x) << file;
    EXPECT_GT(variety(image).brightness_spread, 0.02f) << file << " is blank";
  }
  // The pop-up's dimming picture darkens the top bar behind it.
  const glm::vec4 top_bar{0.0f, 0.0f, 1.0f, 0.08f};
  const glm::vec3 open = mean_colour(load_png((*shots.saved)[3]), top_bar);
  const glm::vec3 plain = mean_colour(load_png((*shots.saved)[1]), top_bar);
  EXPECT_LT(open.r + open.g + open.b, plain.r + plain.g + plain.b - 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Windows, StageScreenShots, window_sizes(),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shot_test
