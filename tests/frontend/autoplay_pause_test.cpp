// Pause and settings in the middle of a mission, tapped by the autoplay player: game time stands
// still under the pause panel, under the settings over it, and after the settings close onto the
// pause panel again; it runs on once the mission is resumed, and the mission is still won.
#include "frontend/autoplay_fixture.hpp"

#include "mission/gameplay_controller.hpp"
#include "scenes/gameplay_scene.hpp"

#include <map>
#include <vector>

namespace autoplay_test {
namespace {

bool active(engine::Engine& engine, const char* name) {
  for (engine::Entity* o : engine.entities())
    if (o->name == name && o->active_in_tree()) return true;
  return false;
}

TEST(AutoplayPauseTest, PauseAndSettingsFreezeTheMission) {
  TempDir dir;
  Game game(dir.path(), 41);
  AutoplayOptions options = fight_slot(0);
  options.buy_supplies = false;
  constexpr double kHold = 1.0;

  enum Phase { Paused, Settings, PausedAgain, Resumed };
  struct Watch {
    bool seen = false;
    double time = 0.0;
    bool moved = false;
    float scale = -1.0f;
    int frames = 0;
  };
  std::map<Phase, Watch> watches;
  bool requested = false;
  bool settings_seen = false;
  RoadLimits limits;
  limits.after_frame = [&] {
    engine::Engine& e = game.engine();
    auto* player = AutoplayPlayer::of(e);
    const auto* c = mission::GameplayController::Instance.get();
    if (!c || game.scene() != scenes::kGamePlay) return false;
    if (!requested && c->PlayedTime() > 8.0 && !c->isLevelCompleted && !c->isLevelFailed) {
      player->request_pause_excursion(kHold);
      requested = true;
      return false;
    }
    if (!requested) return false;
    const bool pause = active(e, scenes::kPausePanelName);
    const bool settings = active(e, scenes::kSettingPanelName);
    if (settings) settings_seen = true;
    Phase phase;
    if (settings) phase = Settings;
    else if (pause) phase = settings_seen ? PausedAgain : Paused;
    else if (settings_seen) phase = Resumed;
    else return false;
    Watch& w = watches[phase];
    if (!w.seen) {
      w = {true, e.clock().game_seconds(), false, e.clock().speed(), 0};
    } else if (phase != Resumed && e.clock().game_seconds() != w.time) {
      w.moved = true;
    }
    ++w.frames;
    if (phase == Resumed && w.frames == 60) w.moved = e.clock().game_seconds() > w.time;
    return false;
  };

  const RoadResult result = game.play(options, limits);

  ASSERT_EQ(result.state, AutoplayPlayer::State::Finished) << result.message;
  for (Phase phase : {Paused, Settings, PausedAgain}) {
    ASSERT_TRUE(watches[phase].seen) << "phase " << phase;
    EXPECT_EQ(watches[phase].scale, 0.0f) << "phase " << phase;
    EXPECT_FALSE(watches[phase].moved) << "game time moved in phase " << phase;
    // Each panel was held about a second of real time (60 frames), not passed through.
    EXPECT_GE(watches[phase].frames, 50) << "phase " << phase;
  }
  ASSERT_TRUE(watches[Resumed].seen);
  EXPECT_EQ(watches[Resumed].scale, 1.0f);
  EXPECT_TRUE(watches[Resumed].moved) << "game time runs again after the resume";
  ASSERT_EQ(result.reports.size(), 1u);
  EXPECT_EQ(result.reports[0].outcome, "completed");
}

}  // namespace
}  // namespace autoplay_test
