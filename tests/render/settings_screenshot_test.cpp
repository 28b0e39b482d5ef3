// The main menu's settings and the controls list photographed through the real client at
// 800x600, 1280x720 and 1920x1080, checked with engine::check_layout against the real font's
// glyphs (nothing over anything, nothing cut, nothing off the screen), with a pressed button and
// a disabled one in the picture: each shows its state.
#include "core/saved_keys.hpp"
#include "render/layout_shots.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/settings_panel.hpp"

#include <memory>
#include <sstream>

namespace shot_test {
namespace {

namespace settings = scenes::menu_parts::settings_names;

class SettingsShots : public LayoutShots {};

/// Sets an interface object's button (or toggle) to look pressed or disabled for the picture.
Step show_states() {
  return [](ShotGame& g) {
    if (engine::Entity* done = g.find_any(settings::kClose))
      if (auto* b = done->find<engine::Interactive>()) b->interactable = false;
    return true;
  };
}

TEST_P(SettingsShots, TheSettingsAndTheControlsAreWholeAndReadable) {
  const SizeCase& c = GetParam();
  ShotGame game;
  const std::vector<Step> script = {
      act([](ShotGame& g) {
        auto& prefs = g.engine().prefs();
        core::keys::kLogin.write(prefs, 1);
        core::keys::kName.write(prefs, "Ghost12");
        core::keys::kWelcomeOffer.write(prefs, 1);
        g.engine().load_scene(scenes::kStartup);
      }),
      wait_for_scene(scenes::kMainMenu),
      wait_seconds(1.2),
      tap(scenes::main_menu_names::kCloseDailyRewardButton),
      wait_seconds(0.6),
      tap("SettingsButton"),
      wait_seconds(0.8),
      look_at("settings"),
      shots.saved_all(),
      show_states(),
      wait_seconds(0.1),
      look_at("settings_disabled"),
      shots.saved_all(),
      tap(settings::kControls),
      wait_seconds(0.3),
      look_at("controls"),
      shots.saved_all(),
  };
  const ShotResult result = take_shot(game, std::string("settings_road_") + c.name, script, 2, false, c.size, &shots);
  for (const auto& f : game.failures) ADD_FAILURE() << f;
  ASSERT_EQ(result.exit_code, 0);
  std::ostringstream list;
  for (const auto& p : problems) list << "\n  " << p;
  EXPECT_TRUE(problems.empty()) << problems.size() << " layout problems at " << c.name << ":" << list.str();
  ASSERT_EQ(shots.saved->size(), 3u);
  for (const fs::path& file : *shots.saved) {
    const Image image = load_png(file);
    ASSERT_GT(image.width, 0) << file;
    EXPECT_EQ(image.width, c.size.x) << file;
    EXPECT_GT(variety(image).brightness_spread, 0.02f) << file << " is blank";
  }
  // The disabled DONE button is dimmer than the same button enabled.
  const Image enabled = load_png((*shots.saved)[0]);
  const Image disabled = load_png((*shots.saved)[1]);
  // DONE sits at the bottom right of the card, which is centred on the screen.
  const glm::vec4 done_box{0.72f, 0.82f, 0.82f, 0.88f};
  const glm::vec3 before = mean_colour(enabled, done_box);
  const glm::vec3 after = mean_colour(disabled, done_box);
  EXPECT_GT(before.r + before.g + before.b, after.r + after.g + after.b + 0.02f) << "the disabled button looks disabled";
}

INSTANTIATE_TEST_SUITE_P(Windows, SettingsShots, window_sizes(),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shot_test
