// The economy's panels photographed through the real client: the store's lists, the full view with
// its gun turning in the 3-D preview inside the panel, the gadgets and the daily bonus.
#include "shot_harness.hpp"

#include "scenes/main_menu_scene.hpp"

namespace shot_test {
namespace {

namespace names = scenes::main_menu_names;

// Image::at divides each byte by 255, so these colours are fractions too: 0.125 stands for byte
// 32.
constexpr glm::vec3 kAmber{1.0f, 0.690f, 0.125f};
constexpr glm::vec3 kWhite{0.949f, 0.957f, 0.969f};
// The preview's own background (the menus' line colour).
constexpr glm::vec3 kBackdrop{0.235f, 0.282f, 0.337f};
// Where the full view's preview sits on a 1280x720 screen.
constexpr glm::vec4 kPreview{112.0f / 1280.0f, 130.0f / 720.0f, 606.0f / 1280.0f, 478.0f / 720.0f};

// Build a new list for each run, because every wait step keeps its deadline once first polled.
// Taps answer true at once, so the three in a row run between the same two frames, and a tap that
// finds nothing to click is recorded as a failure while the script goes on.
std::vector<Step> reach_store() {
  return {act([](ShotGame& g) { g.engine().load_scene(scenes::kStartup); }), wait_for_scene(scenes::kMainMenu),
          wait_seconds(0.6), tap(names::kConfirmNameButton), wait_seconds(1.2), tap(names::kClaimWelcome1Button),
          tap(names::kClaimWelcome2Button), tap(names::kCloseDailyRewardButton), wait_seconds(0.6), tap("StoreButton"),
          wait_seconds(1.0)};
}

/// The share of a region's pixels that are not `color` (beyond `tolerance` in some channel).
float share_away(const Image& image, glm::vec4 box, glm::vec3 color, float tolerance) {
  // share_near answers 0 when the box holds no pixels, which makes this 1, so check that the
  // picture loaded first.
  return 1.0f - share_near(image, Region{"", box, color, tolerance, 0.0f});
}

// GoogleTest builds a fresh fixture for each test, so each one starts from its own empty data
// directory.
class EconomyShot : public ::testing::Test {
 protected:
  ShotResult shoot(const std::string& name, std::vector<Step> script) {
    ShotResult shot = take_shot(game, name, std::move(script));
    for (const auto& f : game.failures) ADD_FAILURE() << f;
    // These are EXPECT checks because ASSERT needs a function returning void; each test asserts
    // the width itself before reading pixels.
    EXPECT_EQ(shot.exit_code, 0);
    EXPECT_EQ(shot.image.width, 1280) << "no picture in " << shot.file;
    return shot;
  }
  ShotGame game;
};

TEST_F(EconomyShot, TheStoreShowsItsTilesWithTheirPricesAndButtons) {
  const ShotResult shot = shoot("store", reach_store());
  ASSERT_GT(shot.image.width, 0);
  // share_near doesn't read the region's own min_share, hence the 0; the limit is the number
  // compared here. This box is 896 by 612 pixels, so 0.01 asks for about 5,500 amber ones.
  EXPECT_GE(share_near(shot.image, {"amber buy buttons", {0.3f, 0.15f, 1.0f, 1.0f}, kAmber, 0.1f, 0.0f}), 0.01f);
  EXPECT_GE(share_near(shot.image, {"white type", {0.0f, 0.0f, 1.0f, 1.0f}, kWhite, 0.08f, 0.0f}), 0.003f);
  EXPECT_GE(shot.last_frame.glyphs, 200) << "eleven tiles of names, kinds and prices";
}

TEST_F(EconomyShot, TheFullViewTurnsTheGunInItsPreview) {
  auto script = reach_store();
  script.insert(script.end(), {tap("ViewButton7"), wait_seconds(1.0)});
  const ShotResult shot = shoot("store_full_view", script);
  ASSERT_GT(shot.image.width, 0);
  EXPECT_EQ(shot.last_frame.cameras, 1) << "the preview's camera, over the interface";
  EXPECT_GE(share_near(shot.image, {"the preview's background", kPreview, kBackdrop, 0.03f, 0.0f}), 0.3f);
  // The tolerance is wider than the 0.03 above, so pixels between the two count towards neither
  // check.
  EXPECT_GE(share_away(shot.image, kPreview, kBackdrop, 0.05f), 0.02f) << "the gun itself (" << shot.file.string() << ")";
  EXPECT_GE(share_near(shot.image, {"the amber statistic bars", {0.5f, 0.1f, 1.0f, 0.6f}, kAmber, 0.1f, 0.0f}), 0.01f);
}

TEST_F(EconomyShot, TheDailyBonusShowsTheDaysAndTheWait) {
  // The same road as reach_store, but it stops before closing the daily reward, which leaves that
  // panel in the last frame.
  std::vector<Step> script = {act([](ShotGame& g) { g.engine().load_scene(scenes::kStartup); }),
                              wait_for_scene(scenes::kMainMenu),
                              wait_seconds(0.6),
                              tap(names::kConfirmNameButton),
                              wait_seconds(1.2),
                              tap(names::kClaimWelcome1Button),
                              tap(names::kClaimWelcome2Button),
                              wait_seconds(1.0)};
  const ShotResult shot = shoot("daily_bonus", script);
  ASSERT_GT(shot.image.width, 0);
  EXPECT_GE(share_near(shot.image, {"the amber claim button and rule", {0.0f, 0.0f, 1.0f, 1.0f}, kAmber, 0.1f, 0.0f}), 0.005f);
  EXPECT_GE(share_near(shot.image, {"white day titles", {0.0f, 0.0f, 1.0f, 1.0f}, kWhite, 0.08f, 0.0f}), 0.003f);
}

}  // namespace
}  // namespace shot_test
