// The level-up screen and its medal burst: the two levels, the event, the camera canvas, the hand
// back to the completed or failed screen, and a burst that plays and removes itself in real time.
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "gameplay_bench.hpp"
#include "mission/level_up_animation.hpp"
#include "mission/level_up_controller.hpp"
#include "mission/levelup_effect.hpp"
#include "mission/levelup_popup.hpp"

#include <gtest/gtest.h>

namespace {

using mission::LevelUpController;
using mission::LevelupPopup;
using mission_test::Bench;
namespace keys = core::keys;

// The canvas root stays inactive while its references are wired, so a test's set_active(true) is
// what opens the screen, with everything in place.
class LevelUpScreen : public ::testing::Test {
 protected:
  LevelUpScreen() {
    controller = &bench.start(2);
    // The two levels differ (2 and 4), so swapped texts would show up in the test.
    keys::kPreviousLevel.write(bench.prefs(), 2);
    keys::kLastLevel.write(bench.prefs(), 4);
    root = &bench.engine.create_entity("LevelUpCanvas");
    root->set_active(false);
    canvas = &root->add<engine::UiRoot>();
    screen = &root->add<LevelUpController>();
    screen->_canvas = canvas;
    screen->previousText = &bench.engine.create_entity("Previous", root).add<engine::Text>();
    screen->nextText = &bench.engine.create_entity("Next", root).add<engine::Text>();
    camera = &bench.engine.create_entity("LevelUpCamera");
    camera->set_active(false);
    screen->animationCamera = camera;
    // These are the mission controller's own panels, so the hand back can be checked on the
    // controller.
    screen->levelComplete = controller->levelCompletePanel;
    screen->levelFail = controller->levelFailPanel;
    hidden = &bench.engine.create_entity("HealthCanvas");
    screen->gameObjectsToHide.emplace_back(hidden);
    screen->globalSource = &root->add<engine::SoundSource>();
    engine::Audio& audio = engine::Audio::of(bench.engine);
    screen->medal = audio.add_clip("medal", 1.0f);
    screen->previous = audio.add_clip("previous", 0.5f);
    screen->next = audio.add_clip("next", 0.5f);
  }

  // Declared first and so destroyed last: the raw pointers below own nothing and point into
  // objects of its engine.
  Bench bench;
  mission::GameplayController* controller = nullptr;
  engine::Entity* root = nullptr;
  engine::UiRoot* canvas = nullptr;
  LevelUpController* screen = nullptr;
  engine::Entity* camera = nullptr;
  engine::Entity* hidden = nullptr;
};

// No frame is stepped between opening and checking, so all of this must happen during the
// activation itself.
TEST_F(LevelUpScreen, ShowsBothLevelsAndDrawsThroughItsCamera) {
  root->set_active(true);
  EXPECT_EQ(screen->previousText->text, "2");
  EXPECT_EQ(screen->nextText->text, "4");
  const auto* event = bench.last_event("PlayerLevelv111");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->params, engine::AnalyticsParams({{"count", 4}}));
  EXPECT_FALSE(hidden->active());
  EXPECT_TRUE(camera->active());
  EXPECT_EQ(canvas->root_mode, engine::UiRootMode::OnCamera);
  EXPECT_EQ(canvas->camera.get(), camera);
}

// The methods are called directly, in place of the animation's key frames. A count of exactly one
// also shows that opening the screen plays none of these clips by itself.
TEST_F(LevelUpScreen, KeyFramesPlayTheirClipsOnce) {
  root->set_active(true);
  screen->PlayPrevious();
  screen->PlayMedal();
  screen->PlayNext();
  engine::Audio& audio = engine::Audio::of(bench.engine);
  EXPECT_EQ(audio.play_count("previous"), 1u);
  EXPECT_EQ(audio.play_count("medal"), 1u);
  EXPECT_EQ(audio.play_count("next"), 1u);
}

// An arena run goes to the completed panel even when the mission was not completed; only a normal
// mission that was not completed goes to the failed one.
TEST_F(LevelUpScreen, ContinueHandsBackToTheScreenOfTheOutcome) {
  struct Case {
    bool completed;
    bool arena;
    bool to_complete;
  };
  for (const Case& p : {Case{true, false, true}, Case{false, false, false}, Case{false, true, true}}) {
    controller->isLevelCompleted = p.completed;
    // The flag is captured by value, because the screen keeps the function after this round's case
    // is gone.
    screen->arenaMode = [arena = p.arena] { return arena; };
    // The previous round left one of the panels open, so both are closed to make the result this
    // round's alone.
    controller->levelCompletePanel->set_active(false);
    controller->levelFailPanel->set_active(false);
    root->set_active(true);
    screen->_ContinueButton();
    EXPECT_FALSE(root->active());
    EXPECT_FALSE(camera->active());
    EXPECT_EQ(controller->levelCompletePanel->active(), p.to_complete);
    EXPECT_EQ(controller->levelFailPanel->active(), !p.to_complete);
    // Opening had switched the canvas to its camera; without the switch back it would depend on a
    // camera that is now off.
    EXPECT_EQ(canvas->root_mode, engine::UiRootMode::Overlay);
  }
}

// Game speed is zero throughout, so anything timed by the game clock would never advance. The
// checks fall at 0.55, 0.75, 1.8, 3.55 and 3.85 real seconds.
TEST(MedalBurst, PlaysInRealTimeOverAFrozenGameAndRemovesItself) {
  Bench bench;
  bench.start(2);
  bench.engine.clock().set_speed(0.0f);
  engine::Entity& root = bench.engine.create_entity("LevelUp");
  // Inactive while the parts are wired, so that the animation, effect and popup find their
  // references set when the root opens.
  root.set_active(false);
  engine::Entity& burst = bench.engine.create_entity("MedalBurst", &root);
  auto image = [&](const char* name) -> engine::Entity& {
    engine::Entity& o = bench.engine.create_entity(name, &burst);
    o.add<engine::Image>().color = glm::vec4(1.0f);
    return o;
  };
  engine::Entity& fade = image("BackFade");
  engine::Entity& light = image("BackLight");
  engine::Entity& medal = image("Medal");
  auto& popup = burst.add<LevelupPopup>();
  popup.medal = &medal;
  popup.backLight = &light;
  popup.backFade = &fade;
  auto& effect = burst.add<mission::LevelupEffect>();
  effect._LevelupPopup = &popup;
  auto& animation = root.add<mission::LevelUpAnimation>();
  animation.effect = &effect;
  // The plain reference to the burst dangles once it removes itself; the weak one turns false and
  // can still be tested.
  const engine::WeakRef<engine::Entity> burst_ref = &burst;

  root.set_active(true);
  // Created: veil and rays transparent, medal hidden.
  EXPECT_FLOAT_EQ(fade.find<engine::Image>()->color.a, 0.0f);
  EXPECT_FLOAT_EQ(light.find<engine::Image>()->color.a, 0.0f);
  EXPECT_FALSE(medal.active());
  bench.runner.run_real_seconds(0.55);
  EXPECT_FLOAT_EQ(fade.find<engine::Image>()->color.a, 1.0f);
  const float turned = light.transform().local_euler_angles().z;
  EXPECT_NE(turned, 0.0f);
  // The medal comes on its key frame, the rays light up over a second.
  bench.runner.run_real_seconds(0.2);
  EXPECT_TRUE(medal.active());
  // 0.55 + 0.2 + 1.05 = 1.8 s since the start: past the second that the rays take after the
  // medal's cue.
  bench.runner.run_real_seconds(1.05);
  EXPECT_FLOAT_EQ(light.find<engine::Image>()->color.a, 1.0f);
  // The exit cue (1.4 s) + 2 s + 0.1 s + a 0.2 s fade: gone by 3.8 s, not before 3.6 s.
  bench.runner.run_real_seconds(1.75);
  EXPECT_TRUE(burst_ref);
  // This moves from 3.55 s to 3.85 s, across the expected end at 1.4 + 2 + 0.1 + 0.2 = 3.7 s.
  bench.runner.run_real_seconds(0.3);
  EXPECT_FALSE(burst_ref);
  // The burst must leave the game frozen: ending it does not resume play.
  EXPECT_EQ(bench.engine.clock().speed(), 0.0f);
}

}  // namespace
