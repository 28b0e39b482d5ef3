// The failure path with a passive player (it stands still, the soldiers come): the fail label at
// health 5 or less with time frozen, the health refill through a rewarded video watched to the
// end, then the failure sequence at health 0 and the fail panel; and the same label when no video
// is there to watch.
#include "frontend/autoplay_fixture.hpp"

#include "engine/analytics.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/gameplay_controller.hpp"
#include "scenes/gameplay_scene.hpp"

namespace autoplay_test {
namespace {

// A slot whose soldiers find a player standing at the start.
constexpr int kExposedSlot = 4;

// Goes on past a hidden entity of the same name, so one visible match is enough.
bool active(engine::Engine& engine, const char* name) {
  for (engine::Entity* o : engine.entities())
    if (o->name == name && o->active_in_tree()) return true;
  return false;
}

// Null when there is no mission controller, so a caller that runs in every frame has to check it.
kit::kv_PlayerDamage* player_damage() {
  auto* c = mission::GameplayController::Instance.get();
  return c ? c->PlayerDamage() : nullptr;
}

TEST(AutoplayFailureTest, TheFailLabelFreezesTimeAndAFinishedVideoRevivesOnce) {
  TempDir dir;
  Game game(dir.path(), 32);
  game.grant_progress(kExposedSlot, 0);
  AutoplayOptions options = fight_slot(kExposedSlot);
  options.style = PlayStyle::Passive;

  // Filled in frame by frame, because these states come and go before `play` returns. Each flag
  // marks that its reading was taken, which keeps the values of the first such frame.
  struct Seen {
    bool label = false;
    float label_health = -1.0f;
    float label_time_scale = -1.0f;
    double frozen_at = -1.0;
    bool time_moved_under_label = false;
    bool revived = false;
    float revived_health = -1.0f;
    bool label_again = false;
    bool fail_panel = false;
    float death_health = -1.0f;
  } seen;
  RoadLimits limits;
  // Runs after the fixture has finished any showing video in the same frame. It returns false
  // throughout, the same answer the fixture gives when there is no watcher, so that the road runs
  // on to its end.
  limits.after_frame = [&] {
    engine::Engine& e = game.engine();
    const auto* c = mission::GameplayController::Instance.get();
    kit::kv_PlayerDamage* damage = player_damage();
    if (!c || !damage) return false;
    const bool label = active(e, scenes::kFailLabelName);
    if (label && !seen.label) {
      seen.label = true;
      seen.label_health = damage->health;
      seen.label_time_scale = e.clock().speed();
      // Kept for an exact comparison in later frames: with the speed at 0, game time must not move
      // at all while the label is open.
      seen.frozen_at = e.clock().game_seconds();
    } else if (label && !seen.revived && e.clock().game_seconds() != seen.frozen_at) {
      seen.time_moved_under_label = true;
    }
    // A label that has closed counts as a revive only if the failure sequence has not started,
    // which tells the refill from a lost mission.
    if (seen.label && !label && !seen.revived && !c->FailSequenceStarted()) {
      seen.revived = true;
      seen.revived_health = damage->health;
    }
    // `revived` is set only in a frame without the label, so this becomes true only if the label
    // opens a second time.
    if (seen.revived && label) seen.label_again = true;
    if (active(e, scenes::kFailPanelName) && !seen.fail_panel) {
      seen.fail_panel = true;
      seen.death_health = damage->health;
    }
    return false;
  };

  const RoadResult result = game.play(options, limits);

  ASSERT_EQ(result.state, AutoplayPlayer::State::Finished) << result.message;
  ASSERT_TRUE(seen.label) << "the soldiers never brought the player low";
  EXPECT_LE(seen.label_health, kit::kv_PlayerDamage::kFailLabelHealth);
  EXPECT_GT(seen.label_health, 0.0f);
  EXPECT_EQ(seen.label_time_scale, 0.0f);
  EXPECT_FALSE(seen.time_moved_under_label);
  EXPECT_EQ(game.videos_finished(), 1);
  ASSERT_TRUE(seen.revived);
  EXPECT_GT(seen.revived_health, 90.0f) << "the refill heals by 100";
  EXPECT_FALSE(seen.label_again) << "one revive per mission: the label does not open again";
  ASSERT_TRUE(seen.fail_panel);
  EXPECT_LE(seen.death_health, 0.0f);
  ASSERT_EQ(result.reports.size(), 1u);
  EXPECT_EQ(result.reports[0].outcome, "failed");
  EXPECT_EQ(result.reports[0].kills, 0);
  EXPECT_EQ(keys::kDeath.read(game.prefs()), 1);
  // Counts the `Revive` parameter over all `LevelFail` events, so events without it do not disturb
  // the total.
  int revive_events = 0;
  for (const auto& event : game.analytics().events())
    if (event.name == "LevelFail")
      for (const auto& param : event.params)
        if (param.name == "Revive") ++revive_events;
  EXPECT_EQ(revive_events, 1);
}

TEST(AutoplayFailureTest, WithNoVideoReadyTheMissionIsEnded) {
  TempDir dir;
  Game game(dir.path(), 32);
  game.grant_progress(kExposedSlot, 0);
  // Set after `grant_progress` has run the start-up and before the mission begins, so the pilot's
  // request for a revive finds no video.
  game.ads().set_ready(false);
  AutoplayOptions options = fight_slot(kExposedSlot);
  options.style = PlayStyle::Passive;

  const RoadResult result = game.play(options);

  ASSERT_EQ(result.state, AutoplayPlayer::State::Finished) << result.message;
  const AutoplayPlayer* player = AutoplayPlayer::of(game.engine());
  EXPECT_TRUE(player->mission_pilot().asked_for_revive());
  EXPECT_TRUE(player->mission_pilot().saw_no_video());
  EXPECT_EQ(game.ads().show_count(), 0);
  ASSERT_EQ(result.reports.size(), 1u);
  EXPECT_EQ(result.reports[0].outcome, "failed");
  EXPECT_EQ(keys::kDeath.read(game.prefs()), 1);
}

}  // namespace
}  // namespace autoplay_test
