// The level-up screen and its medal burst: the two levels, the event, the camera canvas, the hand
// back to the completed or failed screen, and a burst that plays and removes itself in real time.
#include "engine/audio/audio.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/ui/canvas.hpp"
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

class LevelUpScreen : public ::testing::Test {
 protected:
  LevelUpScreen() {
    controller = &bench.start(2);
    keys::kPreviousLevel.write(bench.prefs(), 2);
    keys::kLastLevel.write(bench.prefs(), 4);
    root = &bench.engine.create_object("LevelUpCanvas");
    root->set_active(false);
    canvas = &root->add_component<engine::Canvas>();
    screen = &root->add_component<LevelUpController>();
    screen->_canvas = canvas;
    screen->previousText = &bench.engine.create_object("Previous", root).add_component<engine::Text>();
    screen->nextText = &bench.engine.create_object("Next", root).add_component<engine::Text>();
    camera = &bench.engine.create_object("LevelUpCamera");
    camera->set_active(false);
    screen->animationCamera = camera;
    screen->levelComplete = controller->levelCompletePanel;
    screen->levelFail = controller->levelFailPanel;
    hidden = &bench.engine.create_object("HealthCanvas");
    screen->gameObjectsToHide.emplace_back(hidden);
    screen->globalSource = &root->add_component<engine::AudioSource>();
    engine::Audio& audio = engine::Audio::of(bench.engine);
    screen->medal = audio.add_clip("medal", 1.0f);
    screen->previous = audio.add_clip("previous", 0.5f);
    screen->next = audio.add_clip("next", 0.5f);
  }

  Bench bench;
  mission::GameplayController* controller = nullptr;
  engine::GameObject* root = nullptr;
  engine::Canvas* canvas = nullptr;
  LevelUpController* screen = nullptr;
  engine::GameObject* camera = nullptr;
  engine::GameObject* hidden = nullptr;
};

TEST_F(LevelUpScreen, ShowsBothLevelsAndDrawsThroughItsCamera) {
  root->set_active(true);
  EXPECT_EQ(screen->previousText->text, "2");
  EXPECT_EQ(screen->nextText->text, "4");
  const auto* event = bench.last_event("PlayerLevelv111");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->params, engine::AnalyticsParams({{"count", 4}}));
  EXPECT_FALSE(hidden->active_self());
  EXPECT_TRUE(camera->active_self());
  EXPECT_EQ(canvas->render_mode, engine::CanvasRenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->camera.get(), camera);
}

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

TEST_F(LevelUpScreen, ContinueHandsBackToTheScreenOfTheOutcome) {
  struct Case {
    bool completed;
    bool arena;
    bool to_complete;
  };
  for (const Case& p : {Case{true, false, true}, Case{false, false, false}, Case{false, true, true}}) {
    controller->isLevelCompleted = p.completed;
    screen->arenaMode = [arena = p.arena] { return arena; };
    controller->levelCompletePanel->set_active(false);
    controller->levelFailPanel->set_active(false);
    root->set_active(true);
    screen->_ContinueButton();
    EXPECT_FALSE(root->active_self());
    EXPECT_FALSE(camera->active_self());
    EXPECT_EQ(controller->levelCompletePanel->active_self(), p.to_complete);
    EXPECT_EQ(controller->levelFailPanel->active_self(), !p.to_complete);
    EXPECT_EQ(canvas->render_mode, engine::CanvasRenderMode::ScreenSpaceOverlay);
  }
}

TEST(MedalBurst, PlaysInRealTimeOverAFrozenGameAndRemovesItself) {
  Bench bench;
  bench.start(2);
  bench.engine.time().set_time_scale(0.0f);
  engine::GameObject& root = bench.engine.create_object("LevelUp");
  root.set_active(false);
  engine::GameObject& burst = bench.engine.create_object("MedalBurst", &root);
  auto image = [&](const char* name) -> engine::GameObject& {
    engine::GameObject& o = bench.engine.create_object(name, &burst);
    o.add_component<engine::Image>().color = glm::vec4(1.0f);
    return o;
  };
  engine::GameObject& fade = image("BackFade");
  engine::GameObject& light = image("BackLight");
  engine::GameObject& medal = image("Medal");
  auto& popup = burst.add_component<LevelupPopup>();
  popup.medal = &medal;
  popup.backLight = &light;
  popup.backFade = &fade;
  auto& effect = burst.add_component<mission::LevelupEffect>();
  effect._LevelupPopup = &popup;
  auto& animation = root.add_component<mission::LevelUpAnimation>();
  animation.effect = &effect;
  const engine::WeakRef<engine::GameObject> burst_ref = &burst;

  root.set_active(true);
  // Created: veil and rays transparent, medal hidden.
  EXPECT_FLOAT_EQ(fade.get_component<engine::Image>()->color.a, 0.0f);
  EXPECT_FLOAT_EQ(light.get_component<engine::Image>()->color.a, 0.0f);
  EXPECT_FALSE(medal.active_self());
  bench.runner.run_real_seconds(0.55);
  EXPECT_FLOAT_EQ(fade.get_component<engine::Image>()->color.a, 1.0f);
  const float turned = light.transform().local_euler_angles().z;
  EXPECT_NE(turned, 0.0f);
  // The medal comes on its key frame, the rays light up over a second.
  bench.runner.run_real_seconds(0.2);
  EXPECT_TRUE(medal.active_self());
  bench.runner.run_real_seconds(1.05);
  EXPECT_FLOAT_EQ(light.get_component<engine::Image>()->color.a, 1.0f);
  // The exit cue (1.4 s) + 2 s + 0.1 s + a 0.2 s fade: gone by 3.8 s, not before 3.6 s.
  bench.runner.run_real_seconds(1.75);
  EXPECT_TRUE(burst_ref);
  bench.runner.run_real_seconds(0.3);
  EXPECT_FALSE(burst_ref);
  EXPECT_EQ(bench.engine.time().time_scale(), 0.0f);
}

}  // namespace
