// Floating health bars: the fill and its lagging background, the fading rules, size and text, the
// draw order under "HealthbarRoot", the health events, the soft failures (no template, no link),
// and the bars of fighters out of the camera's sight (hidden unless lately hit).
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "kit/health_bar.hpp"
#include "kit/health_bar_canvas.hpp"
#include "kit/health_bar_event_handler.hpp"
#include "kit/health_bar_template.hpp"
#include "kit/healthbar_root.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kit::HealthBar;

// Puts characters with a health value before a camera, changes that value between frames and
// checks what their bars show. A bar reads health through a named-field link, builds its widgets
// from a template under the canvas's "HealthbarRoot", then updates fill, background, alpha, size
// and text as frames pass. Tests set health first and step afterwards, because a change shows on
// the next frame. With frames of 0.02 s, the background's 100 points per second come to 2 points a
// frame, which the expected numbers rely on.
constexpr float kStep = 0.02f;  // one physics step per frame

// A character's health as a named field, the way enemies and the player expose it.
class Vitals : public engine::Component, public kit::RemoteFieldSource {
 public:
  explicit Vitals(float health) : Health(health) { expose_field("Health", Health); }
  float Health;
};

// Shared scene: a tagged main camera at the origin, a health canvas, and helpers that build
// characters and read their bars.
class HealthBarScene : public ::testing::Test {
 protected:
  HealthBarScene() {
    // Matches the physics step to the frame length, so the step counts in the tests are also
    // counts of physics steps.
    engine.clock().set_physics_step_seconds(kStep);
    engine::Entity& camera = engine.create_entity("Camera");
    // The bar looks its camera up by this tag; with the tagged camera inactive it has none, as a
    // later test shows.
    camera.tag = "MainCamera";
    camera.add<engine::Camera>().set_field_of_view(60.0f);
    canvas = &kit::build_health_canvas(engine);
  }

  // A character at `position` whose bar is configured by `setup` before it wakes.
  HealthBar& character(glm::vec3 position, float health = 100.0f,
                       const std::function<void(HealthBar&)>& setup = {}) {
    // Inside the batch the new components do not wake yet, so the link, template and test settings
    // are in place when the bar starts.
    engine.begin_batch();
    engine::Entity& object = engine.create_entity("Soldier");
    object.transform().set_position(position);
    auto& vitals = object.add<Vitals>(health);
    auto& bar = object.add<HealthBar>();
    bar.healthLink = kit::RemoteFloatHealth(&vitals, "Health");
    bar.HealthbarPrefab = kit::health_bar_template();
    // The bar hangs 2 units above the character's position, which the follow test adds by hand.
    bar.yOffset = 2.0f;
    if (setup) setup(bar);
    engine.end_batch();
    return bar;
  }

  static Vitals& vitals(HealthBar& bar) { return *bar.entity().find<Vitals>(); }
  static float fill(const HealthBar& bar) { return bar.healthVolume->fill_amount(); }
  static float lag(const HealthBar& bar) { return bar.backGround->fill_amount(); }
  static float alpha(const HealthBar& bar) { return bar.canvasGroup->alpha; }

  // Declared before the runner, which is built on it and so must be destroyed first.
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 7, kStep};
  // Points to an entity the engine owns; a test that destroys the canvas must not use it
  // afterwards.
  engine::Entity* canvas = nullptr;
};

TEST_F(HealthBarScene, StartBuildsTheBarUnderTheRootWithItsParts) {
  HealthBar& bar = character({0, 0, 10});
  runner.step();
  ASSERT_FALSE(bar.IsInert());
  engine::Entity* root = canvas->find_child("HealthbarRoot");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->find<kit::HealthbarRoot>(), nullptr);
  ASSERT_NE(bar.healthbar.get(), nullptr);
  EXPECT_EQ(bar.healthbar->name, "HealthBar");
  EXPECT_EQ(bar.healthbar->parent(), root);
  ASSERT_TRUE(bar.healthVolume && bar.backGround && bar.healthInfo && bar.canvasGroup);
  // The bar is display only: it takes no presses and does not block widgets behind it.
  EXPECT_FALSE(bar.canvasGroup->interactable);
  EXPECT_FALSE(bar.canvasGroup->blocks_presses);
  EXPECT_TRUE(bar.healthInfo->best_fit);
  EXPECT_EQ(bar.healthInfo->min_size, 1);
  EXPECT_EQ(bar.healthInfo->max_size, 500);
  EXPECT_EQ(bar.healthbarSize, kit::kHealthBarTemplateSize);
  // The first health read becomes the full health against which the fill is measured.
  EXPECT_FLOAT_EQ(bar.GetDefaultHealth(), 100.0f);
  EXPECT_TRUE(bar.IsVisible());
}

TEST_F(HealthBarScene, TheBarFollowsThePointAboveItsCharacter) {
  HealthBar& bar = character({3, 0, 10});
  runner.step(2);
  const engine::Camera* camera = engine::Camera::main(engine);
  // The character stands at (3, 0, 10), and yOffset lifts the tracked point to (3, 2, 10).
  const glm::vec3 expected = camera->world_to_screen_point({3, 2, 10}, engine::UiSystem::of(engine).screen_size());
  const engine::Rect rect = engine::UiRect::of(*bar.healthbar).screen_rect();
  // The template's pivot is its bottom centre.
  EXPECT_NEAR(rect.center().x, expected.x, 0.5f);
  EXPECT_NEAR(rect.min.y, expected.y, 0.5f);
}

// A hit, and how fill and background move afterwards: the background drops to 0.1 above the fill
// and sinks at 100 health points per second of step time until it meets the fill.
struct LagCase {
  const char* name;
  float full;
  float after_hit;
  float fill;
  float lag_after_first_step;
  // Counted from the hit, including the step that first shows it.
  int steps_to_meet;
};

class HealthBarLag : public HealthBarScene, public ::testing::WithParamInterface<LagCase> {};

// For 100 falling to 70, the fill jumps to 0.7 and the background to 0.8, then sinks 0.02 within
// the same step to 0.78. Four steps bring it to 0.72, and the fifth meets the fill at 0.7.
TEST_P(HealthBarLag, BackgroundLagsThenMeetsTheFill) {
  const LagCase& c = GetParam();
  HealthBar& bar = character({0, 0, 10}, c.full);
  runner.step(3);
  ASSERT_FLOAT_EQ(fill(bar), 1.0f);
  ASSERT_FLOAT_EQ(lag(bar), 1.0f);

  vitals(bar).Health = c.after_hit;
  runner.step();
  EXPECT_NEAR(fill(bar), c.fill, 1e-5f);
  EXPECT_NEAR(lag(bar), c.lag_after_first_step, 1e-5f);
  // One step is already done and one is held back, so this check falls a step before the meeting.
  // With five steps to meet, the background is then at 0.72, still above 0.7.
  runner.step(c.steps_to_meet - 2);
  EXPECT_GT(lag(bar), fill(bar)) << "met the fill early";
  runner.step();
  EXPECT_FLOAT_EQ(lag(bar), fill(bar));
  // Further steps must not carry the background below the fill.
  runner.step(5);
  EXPECT_FLOAT_EQ(lag(bar), fill(bar));
}

INSTANTIATE_TEST_SUITE_P(
    Hits, HealthBarLag,
    ::testing::Values(
        // 100 of 100 hit for 30: background at 0.8 (one step already sunk), meets 0.1 s later.
        LagCase{"ThirtyOfHundred", 100, 70, 0.7f, 0.8f - kStep, 5},
        // Twice the health sinks half as fast: 0.1 takes 0.2 s.
        LagCase{"SixtyOfTwoHundred", 200, 140, 0.7f, 0.8f - kStep * 0.5f, 10},
        // A loss under 0.1 is not capped; 0.05 takes 2.5 steps.
        LagCase{"FiveOfHundred", 100, 95, 0.95f, 1.0f - kStep, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthBarScene, AHitIsFullyOpaqueForOneSecondThenFadesToTheDamagedAlpha) {
  HealthBar& bar = character({0, 0, 10});
  runner.step(3);
  EXPECT_FLOAT_EQ(alpha(bar), 1.0f);
  bar.alphaSettings.onHit.onHitAlpha = 1.0f;

  vitals(bar).Health = 70.0f;
  runner.step();  // the frame that sees the change starts the highlight
  // Read after the frame that noticed the hit, since the one-second highlight runs from there.
  const double hit_time = engine.clock().game_seconds();
  EXPECT_FLOAT_EQ(alpha(bar), 1.0f);
  // Stops at 0.96 s, two frames short of the end of the highlight.
  runner.run_game_seconds(1.0 - 2 * kStep);
  EXPECT_LT(engine.clock().game_seconds() - hit_time, 1.0);
  EXPECT_FLOAT_EQ(alpha(bar), 1.0f);
  runner.run_game_seconds(2 * kStep);  // the highlight is over
  // From 1.0, three frames of 0.1 reach the damaged alpha of 0.7; the ten frames after them show
  // that the fade stops there.
  runner.step(3);                      // 0.1 per frame toward 0.7
  EXPECT_NEAR(alpha(bar), 0.7f, 1e-5f);
  runner.step(10);
  EXPECT_NEAR(alpha(bar), 0.7f, 1e-5f);
}

TEST_F(HealthBarScene, NegativeHealthIsWrittenBackAsZeroAndTheBarFadesToNullAlpha) {
  HealthBar& bar = character({0, 0, 10});
  runner.step(3);
  vitals(bar).Health = -3.0f;
  runner.step();
  // The bar writes the clamped value back through its link, so the character's own health changes,
  // not just the display.
  EXPECT_FLOAT_EQ(vitals(bar).Health, 0.0f);
  EXPECT_FLOAT_EQ(fill(bar), 0.0f);
  EXPECT_GT(alpha(bar), 0.0f) << "waits for the background to empty first";
  // The background needs about five frames to sink from 0.1 to 0 at 0.02 a frame; the others leave
  // time for the fade that follows.
  runner.step(30);
  EXPECT_FLOAT_EQ(lag(bar), 0.0f);
  EXPECT_FLOAT_EQ(alpha(bar), bar.alphaSettings.nullAlpha);
}

// The transparency rules, one case each: what is set, what happens, where alpha is after n frames.
struct AlphaCase {
  const char* name;
  glm::vec3 position;
  // Settings made here already act during the two settling frames, so their fade starts earlier
  // than one set in `later`.
  std::function<void(HealthBar&)> setup;  // before the bar wakes
  std::function<void(HealthBar&)> later;  // once it has settled, with the new health
  float health_after;
  // Frames after the two settling ones. A fade that began on waking has two more behind it: four
  // frames for the bar behind the camera make six in all, and 1.0 - 6 * 0.1 = 0.4.
  int frames;
  float expected_alpha;
};

class HealthBarAlpha : public HealthBarScene, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(HealthBarAlpha, Rule) {
  const AlphaCase& c = GetParam();
  HealthBar& bar = character(c.position, 100.0f, c.setup);
  runner.step(2);
  // Runs before health changes, so the next frame sees the new settings and the new health
  // together.
  if (c.later) c.later(bar);
  vitals(bar).Health = c.health_after;
  runner.step(c.frames);
  EXPECT_NEAR(alpha(bar), c.expected_alpha, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, HealthBarAlpha,
    ::testing::Values(
        AlphaCase{"FullHealthMovesTowardFullAlpha", {0, 0, 10}, {},
                  [](HealthBar& b) { b.alphaSettings.fullAplpha = 0.5f; }, 100.0f, 3, 0.7f},
        AlphaCase{"FullFadeSpeedZeroSetsAtOnce", {0, 0, 10}, {},
                  [](HealthBar& b) {
                    b.alphaSettings.fullAplpha = 0.4f;
                    // A speed of zero means an immediate jump, not a fade that stands still, so
                    // one frame is enough.
                    b.alphaSettings.fullFadeSpeed = 0.0f;
                  },
                  100.0f, 1, 0.4f},
        AlphaCase{"HighlightUsesOnHitAlpha", {0, 0, 10},
                  [](HealthBar& b) { b.alphaSettings.onHit.onHitAlpha = 0.9f; }, {}, 50.0f, 5, 0.9f},
        AlphaCase{"NoHighlightFadeSpeedSetsDefaultAtOnce", {0, 0, 10},
                  [](HealthBar& b) {
                    // Without a highlight the first frame goes to the damaged alpha, and zero fade
                    // speed takes it to 0.7 in one jump.
                    b.alphaSettings.onHit.duration = 0.0f;
                    b.alphaSettings.onHit.fadeSpeed = 0.0f;
                  }, {},
                  50.0f, 1, 0.7f},
        AlphaCase{"NullFadeSpeedZeroHidesAtOnce", {0, 0, 10},
                  [](HealthBar& b) {
                    b.alphaSettings.nullAlpha = 0.2f;
                    // At zero speed the bar does not wait for its background, which after one
                    // frame is still at 0.1 - 0.02 = 0.08.
                    b.alphaSettings.nullFadeSpeed = 0.0f;
                  }, {},
                  0.0f, 1, 0.2f},
        AlphaCase{"BehindTheCameraFadesOut", {0, 0, -10}, {}, {}, 100.0f, 4, 0.4f},
        AlphaCase{"OffScreenSideFadesOut", {200, 0, 10}, {}, {}, 100.0f, 20, 0.0f},
        AlphaCase{"BeyondDrawDistanceFadesOut", {0, 0, 10},
                  [](HealthBar& b) {
                    // At depth 10 the bar is beyond its limit of 5 from the start, so it fades for
                    // 2 + 3 = 5 frames and stands at 0.5.
                    b.DrawOFFDistance = true;
                    b.drawDistance = 5.0f;
                  }, {},
                  100.0f, 3, 0.5f},
        AlphaCase{"FarFadeSpeedZeroHidesAtOnce", {0, 0, 10},
                  [](HealthBar& b) {
                    b.DrawOFFDistance = true;
                    b.drawDistance = 5.0f;
                    b.alphaSettings.defaultFadeSpeed = 0.0f;
                  }, {},
                  100.0f, 1, 0.0f},
        AlphaCase{"InsideDrawDistanceStaysOpaque", {0, 0, 10},
                  [](HealthBar& b) {
                    b.DrawOFFDistance = true;
                    // The limit now lies behind the character at depth 10, so the distance rule
                    // leaves alpha alone.
                    b.drawDistance = 15.0f;
                  }, {},
                  100.0f, 5, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthBarScene, OnDeathHidesTheBarAtOnce) {
  HealthBar& bar = character({0, 0, 10}, 100.0f, [](HealthBar& b) { b.alphaSettings.nullAlpha = 0.05f; });
  runner.step(2);
  bar.OnDeath();
  // No frame runs between the call and this check: OnDeath sets the alpha itself and skips the
  // fade.
  EXPECT_FLOAT_EQ(alpha(bar), 0.05f);
}

// Full health is the highest value seen so far. It rises from 80 to 120 and stays there when
// health drops, so 60 shows as 60 / 120 = 0.5.
TEST_F(HealthBarScene, TheFullHealthOnlyGrows) {
  HealthBar& bar = character({0, 0, 10}, 80.0f);
  runner.step(2);
  EXPECT_FLOAT_EQ(bar.GetDefaultHealth(), 80.0f);
  vitals(bar).Health = 120.0f;
  runner.step();
  EXPECT_FLOAT_EQ(bar.GetDefaultHealth(), 120.0f);
  vitals(bar).Health = 60.0f;
  runner.step(2);
  EXPECT_FLOAT_EQ(bar.GetDefaultHealth(), 120.0f);
  EXPECT_FLOAT_EQ(fill(bar), 0.5f);
}

// Size: divisor = depth / scale with keepSize, else scale; offsets in hundredths.
struct SizeCase {
  const char* name;
  bool keep_size;
  float scale;
  // Hundredths taken off the divisor, so a positive offset enlarges the bar: at depth 10, (200,
  // -100) gives (10 - 2, 10 + 1) = (8, 11).
  glm::vec2 offsets;
  float depth;
  glm::vec2 divisor;
};

class HealthBarSize : public HealthBarScene, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(HealthBarSize, BarAndTextFollowTheDivisor) {
  const SizeCase& c = GetParam();
  HealthBar& bar = character({0, 0, c.depth}, 100.0f, [&](HealthBar& b) {
    b.keepSize = c.keep_size;
    b.scale = c.scale;
    b.sizeOffsets = c.offsets;
    // Text size is in tenths of the bar: 5 makes the text box half as wide and half as high, as
    // checked below.
    b.healthInfoSize = 5.0f;
  });
  runner.step(2);
  // The depth is not the distance to the raised point, which at depth 10 would be about 10.2.
  EXPECT_NEAR(bar.camDistance, c.depth, 1e-4f);
  const glm::vec2 expected = kit::kHealthBarTemplateSize / c.divisor;
  const glm::vec2 size = engine::UiRect::of(*bar.healthbar).size_offset();
  EXPECT_NEAR(size.x, expected.x, 1e-3f);
  EXPECT_NEAR(size.y, expected.y, 1e-3f);
  const glm::vec2 text = engine::UiRect::of(bar.healthInfo->entity()).size_offset();
  EXPECT_NEAR(text.x, expected.x * 0.5f, 1e-3f);
  EXPECT_NEAR(text.y, expected.y * 0.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Divisors, HealthBarSize,
                         ::testing::Values(SizeCase{"DepthTen", true, 1.0f, {0, 0}, 10.0f, {10, 10}},
                                           SizeCase{"ScaleTwoHalvesTheDivisor", true, 2.0f, {0, 0}, 10.0f, {5, 5}},
                                           SizeCase{"OffsetsInHundredths", true, 1.0f, {200, -100}, 10.0f, {8, 11}},
                                           SizeCase{"FixedSizeUsesScale", false, 4.0f, {0, 0}, 25.0f, {4, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthBarScene, ABarAtTheCameraKeepsItsLastSize) {
  HealthBar& bar = character({0, 0, 10});
  runner.step(2);
  const glm::vec2 before = engine::UiRect::of(*bar.healthbar).size_offset();
  // At the camera the depth is 0 and gives no usable divisor, so the size from depth 10 has to
  // stay.
  bar.entity().transform().set_position({0, 0, 0});
  runner.step(2);
  EXPECT_EQ(engine::UiRect::of(*bar.healthbar).size_offset(), before);
}

struct TextCase {
  const char* name;
  bool show;
  kit::HealthInfoAlignment alignment;
  std::string text;
  glm::vec2 position;  // for a bar 80 x 9 with a text box 1.5 times as big
};

class HealthBarText : public HealthBarScene, public ::testing::WithParamInterface<TextCase> {};

TEST_P(HealthBarText, TextAndItsPlace) {
  const TextCase& c = GetParam();
  HealthBar& bar = character({0, 0, 10}, 100.0f, [&](HealthBar& b) {
    b.showHealthInfo = c.show;
    b.healthInfoAlignment = c.alignment;
    // Fifteen tenths of the bar's height of 9 give the 13.5 used in the alignment positions.
    b.healthInfoSize = 15.0f;
  });
  runner.step(2);
  // The text shows current over full health, so the full value of 100 stays in it after the hit.
  vitals(bar).Health = 72.5f;
  runner.step();
  EXPECT_EQ(bar.healthInfo->text, c.text);
  const glm::vec2 at = engine::UiRect::of(bar.healthInfo->entity()).anchor_offset();
  EXPECT_NEAR(at.x, c.position.x, 1e-3f);
  EXPECT_NEAR(at.y, c.position.y, 1e-3f);
}

// y = bar height + (text height - bar height) / 2 = 9 + (13.5 - 9) / 2 = 11.25; the remembered x is 0.
INSTANTIATE_TEST_SUITE_P(
    Alignments, HealthBarText,
    ::testing::Values(TextCase{"Hidden", false, kit::HealthInfoAlignment::center, "", {0, 0}},
                      TextCase{"Center", true, kit::HealthInfoAlignment::center, "72.5 / 100", {0, 0}},
                      TextCase{"Top", true, kit::HealthInfoAlignment::top, "72.5 / 100", {0, 11.25f}},
                      TextCase{"Bottom", true, kit::HealthInfoAlignment::bottom, "72.5 / 100", {0, -11.25f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthBarScene, NearerBarsAreDrawnOverFartherOnes) {
  HealthBar& far_bar = character({0, 0, 20});
  HealthBar& near_bar = character({1, 0, 10});
  // Sorting begins once the root has taken its camera, so the test first waits out that delay.
  runner.run_game_seconds(kit::HealthbarRoot::kCameraDelay + 0.1);
  // A higher sibling index is drawn later and so on top; the nearer bar wins although it was
  // created second.
  EXPECT_GT(near_bar.healthbar->sibling_index(), far_bar.healthbar->sibling_index());

  // The far one walks up close: the order turns round on the next frame.
  far_bar.entity().transform().set_position({0, 0, 5});
  runner.step();
  EXPECT_GT(far_bar.healthbar->sibling_index(), near_bar.healthbar->sibling_index());

  // A character that appears later is ordered too.
  HealthBar& newest = character({-1, 0, 30});
  runner.step(2);
  // By depth the order is now 30, 10, 5, so the newcomer is drawn first and the bar that walked up
  // last.
  EXPECT_EQ(newest.healthbar->sibling_index(), 0);
  EXPECT_EQ(far_bar.healthbar->sibling_index(), 2);
}

TEST_F(HealthBarScene, OrderWaitsForTheCameraToBeTaken) {
  HealthBar& first = character({0, 0, 5});
  HealthBar& second = character({0, 0, 20});
  // Well inside the delay, so the nearer bar, created first, still lies under the farther one.
  runner.run_game_seconds(1.0);
  EXPECT_LT(first.healthbar->sibling_index(), second.healthbar->sibling_index()) << "creation order until 5 s";
}

TEST_F(HealthBarScene, AFinishedMatchFreezesEveryBar) {
  HealthBar& bar = character({0, 0, 10});
  runner.step(2);
  // One static flag stops all bars. It has to be set back below, or bars in later tests of the
  // same process would stay frozen; the check in between is an EXPECT, so a failure there does not
  // skip the reset.
  HealthBar::MatchFinished = true;
  vitals(bar).Health = 40.0f;
  runner.step(3);
  EXPECT_FLOAT_EQ(fill(bar), 1.0f);
  HealthBar::MatchFinished = false;
  runner.step();
  // The hit taken during the freeze is not lost: the first frame afterwards reads 40 of 100.
  EXPECT_FLOAT_EQ(fill(bar), 0.4f);
}

TEST_F(HealthBarScene, WithoutATemplateTheBarWarnsAndStaysInert) {
  // Starts capturing before the character exists, so a warning given as the bar starts is caught.
  engine::log::Capture log;
  HealthBar& bar = character({0, 0, 10}, 100.0f, [](HealthBar& b) { b.HealthbarPrefab = engine::Template(); });
  runner.step(3);
  EXPECT_TRUE(log.contains("HealthbarPrefab is empty, please assign your healthbar prefab in inspector"));
  EXPECT_TRUE(bar.IsInert());
  EXPECT_EQ(bar.healthbar.get(), nullptr);
  const engine::Entity* root = canvas->find_child("HealthbarRoot");
  ASSERT_NE(root, nullptr);
  // The missing template stops the bar before anything is added under the root.
  EXPECT_TRUE(root->children().empty());
}

TEST_F(HealthBarScene, AMissingLinkReadsZeroSoTheBarShowsEmpty) {
  // Vitals exposes just "Health", so this link finds no field and reads zero.
  HealthBar& bar = character({0, 0, 10}, 100.0f, [](HealthBar& b) { b.healthLink.fieldName = "Stamina"; });
  runner.step(20);
  EXPECT_FLOAT_EQ(bar.GetCurrentHealth(), 0.0f);
  EXPECT_FLOAT_EQ(bar.GetDefaultHealth(), 0.0f);
  // Current and full health are both 0 here; the fill must come out as 0, not as the result of 0 /
  // 0.
  EXPECT_FLOAT_EQ(fill(bar), 0.0f);
  EXPECT_FLOAT_EQ(alpha(bar), bar.alphaSettings.nullAlpha) << "empty reads as dead";
}

TEST_F(HealthBarScene, AMissingCameraIsLookedUpAgain) {
  // An inactive camera is not found, so the bar has to live through three frames without one.
  engine.find_tagged("MainCamera")->set_active(false);
  HealthBar& bar = character({0, 0, 10});
  runner.step(3);
  EXPECT_EQ(bar.cam.get(), nullptr);
  engine::Entity& camera = engine.create_entity("Late camera");
  camera.tag = "MainCamera";
  camera.add<engine::Camera>();
  runner.step(2);
  EXPECT_NE(bar.cam.get(), nullptr);
  EXPECT_TRUE(bar.IsVisible());
}

TEST_F(HealthBarScene, TheBarHidesAndGoesWithItsCharacter) {
  HealthBar& bar = character({0, 0, 10});
  runner.step(2);
  engine::Entity* copy = bar.healthbar.get();
  ASSERT_NE(copy, nullptr);
  // Hiding and showing pass on to the bar immediately, with no frame in between.
  bar.entity().set_active(false);
  EXPECT_FALSE(copy->active());
  bar.entity().set_active(true);
  EXPECT_TRUE(copy->active());

  // The id is kept because the pointer may not be used once the object has been destroyed.
  const engine::ObjectId copy_id = copy->id();
  engine.destroy(bar.entity());
  runner.step(2);
  EXPECT_FALSE(engine::Object::is_alive(copy_id));
}

// Health events: each frame's health and what the handler announces on that frame.
TEST_F(HealthBarScene, HealthEventsFollowTheHealth) {
  HealthBar& bar = character({0, 0, 10});
  auto& handler = bar.entity().add<kit::HealthBarEventHandler>();
  std::string heard;
  handler.OnHealthDecrease.add_listener([&] { heard += "decrease "; });
  handler.OnDeath.add_listener([&] { heard += "death "; });
  handler.OnHealthIncrease.add_listener([&] { heard += "increase "; });
  handler.OnHalthChange.add_listener([&] { heard += "change "; });
  handler.OnHealthRestored.add_listener([&] { heard += "restored "; });
  // Lets the bar and handler settle at full health, so the first table row starts with nothing to
  // announce.
  runner.step(2);

  struct Frame {
    float health;
    std::string heard;
    int hits;
  };
  // Going from 40 to 100 counts as an increase at first; "restored" follows a frame later and
  // clears the hits. At zero, the death is told on the first frame, and the decrease with its hit
  // on the second.
  const std::vector<Frame> frames{
      {100, "", 0},
      {70, "decrease change ", 1},
      {70, "", 1},
      {40, "decrease change ", 2},
      {100, "increase change ", 2},
      {100, "restored ", 0},
      {100, "", 0},
      {0, "death ", 0},
      {0, "decrease change ", 1},  // the fall itself is still a change once the death is told
      {0, "", 1},
      {30, "increase change ", 1},
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    heard.clear();
    vitals(bar).Health = frames[i].health;
    // Health is set before the step and the texts are compared after it, so each row covers
    // exactly one frame.
    runner.step();
    EXPECT_EQ(heard, frames[i].heard) << "frame " << i;
    EXPECT_EQ(handler.hitsCount, frames[i].hits) << "frame " << i;
  }
  // The last row brought health back to 30, which also ends the dead state.
  EXPECT_FALSE(handler.isDead);
  handler.ResetHitsCount();
  EXPECT_EQ(handler.hitsCount, 0);
}

TEST_F(HealthBarScene, ABarWithoutACanvasStaysInert) {
  engine.destroy(*canvas);
  // Lets the destruction finish, so the bar created next finds no canvas.
  runner.step();
  engine::log::Capture log;
  HealthBar& bar = character({0, 0, 10});
  runner.step(2);
  EXPECT_TRUE(bar.IsInert());
  EXPECT_TRUE(log.contains("no canvas tagged \"HealthCanvas\""));
}

TEST_F(HealthBarScene, ABarCreatesTheRootWhenTheCanvasHasNone) {
  // Removes the root the canvas was built with; the new bar has to make its own, sorting component
  // included.
  engine.destroy(*canvas->find_child("HealthbarRoot"));
  runner.step();
  HealthBar& bar = character({0, 0, 10});
  runner.step();
  engine::Entity* root = canvas->find_child("HealthbarRoot");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->find<kit::HealthbarRoot>(), nullptr);
  EXPECT_EQ(bar.healthbar->parent(), root);
}

}  // namespace

namespace {

// --- Out of sight ---

struct SightCase {
  const char* name;
  bool wall;             // a wall stands between the camera and the fighter
  double hit_seconds_ago;  // negative: never hit
  bool shown;
};

// Prints the case name in test output in place of the struct's bytes.
void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }

class HealthBarSight : public HealthBarScene, public ::testing::WithParamInterface<SightCase> {
 protected:
  // A wall across the view halfway to a fighter standing 10 m ahead.
  void build_wall() {
    engine::Physics::of(engine);
    engine::Entity& wall = engine.create_entity("Wall");
    wall.layer = 0;
    // At depth 5 the wall crosses the line from the camera at the origin to the fighter at depth
    // 10.
    wall.transform().set_position({0.0f, 1.5f, 5.0f});
    wall.add<engine::BoxCollider>(glm::vec3(6.0f, 3.0f, 0.4f));
  }
  HealthBar& fighter() {
    return character({0, 0, 10}, 100.0f, [](HealthBar& bar) { bar.hideOutOfSight = true; });
  }
};

TEST_P(HealthBarSight, ABarShowsOnlyInSightOrForAWhileAfterAHit) {
  const SightCase& c = GetParam();
  if (c.wall) build_wall();
  HealthBar& bar = fighter();
  runner.step(3);
  if (c.hit_seconds_ago >= 0.0) {
    vitals(bar).Health = 80.0f;
    runner.step();
    // Lets the highlight age. With the 12 frames below, which last 0.24 s, the checks come about
    // 0.74 s or 2.44 s after the hit.
    runner.run_game_seconds(c.hit_seconds_ago);
  }
  runner.step(12);  // a look is due within a quarter second, a fade takes ten frames
  // InSight reports the wall alone: a recent hit keeps the bar visible but does not count as
  // seeing the fighter.
  EXPECT_EQ(bar.InSight(), !c.wall);
  if (c.shown) {
    // A loose bound, because a bar that is shown may be fully opaque or at the damaged alpha of
    // 0.7.
    EXPECT_GT(alpha(bar), 0.5f);
  } else {
    EXPECT_FLOAT_EQ(alpha(bar), 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HealthBarSight,
                         ::testing::Values(SightCase{"InTheOpen", false, -1.0, true},
                                           SightCase{"BehindAWall", true, -1.0, false},
                                           SightCase{"BehindAWallJustHit", true, 0.5, true},
                                           SightCase{"BehindAWallHitLongAgo", true, 2.2, false},
                                           SightCase{"InTheOpenHitLongAgo", false, 2.2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthBarSight, TheLineOfSightIsLookedAtAFewTimesASecondNotEveryFrame) {
  HealthBar& bar = fighter();
  runner.run_game_seconds(1.0);  // fifty frames
  // Four to six looks in fifty frames come to one every 8 to 12 frames.
  EXPECT_GE(bar.SightChecks(), 4);
  EXPECT_LE(bar.SightChecks(), 6);
  // A wall put up later hides the fighter at the next look.
  build_wall();
  // Longer than the gap between two looks, so the new wall is noticed; the ten frames after it
  // cover a full fade at 0.1 a frame.
  runner.run_game_seconds(0.3);
  runner.step(10);
  EXPECT_FALSE(bar.InSight());
  EXPECT_FLOAT_EQ(alpha(bar), 0.0f);
}

TEST_F(HealthBarSight, ABarNotAskedToHideShowsBehindAWall) {
  build_wall();
  HealthBar& bar = character({0, 0, 10});
  runner.step(15);
  // With hiding switched off the bar does no sight checks, so the wall cannot affect it.
  EXPECT_EQ(bar.SightChecks(), 0);
  EXPECT_GT(alpha(bar), 0.5f);
}

}  // namespace
