// The mission's video offers: the bonus after a mission and the health refill on the fail label,
// served through the rewarded-video controller with a scripted advertising provider.
#include "engine/advertising.hpp"
#include "engine/ui/button.hpp"
#include "gameplay_bench.hpp"
#include "mission/gameplay_reward.hpp"
#include "rewards/video_ads_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using mission::GameplayController;
using mission::GameplayReward;
using mission_test::Bench;
namespace keys = core::keys;

// Sets up a mission with both video offers, where the test decides how each video ends. The flow
// is to press an offer, check what is pending, end the show with a result, then read balances,
// panels and buttons.
class Offers : public ::testing::Test {
 protected:
  Offers() {
    auto scripted = std::make_unique<engine::ScriptedAdProvider>();
    // The raw pointer is taken before ownership moves to the advertising service, so that tests
    // can still steer the provider. It must not be used once the service lets the provider go.
    ads = scripted.get();
    engine::AdvertisingService::of(bench.engine).set_provider(std::move(scripted));
    rewards::VideoAdsManager::of(bench.engine);
    c = &bench.build(2);
    engine::Entity& object = bench.engine.create_entity("Offers");
    reward = &object.add<GameplayReward>();
    reward->gamePlayController = c;
    // Panels start hidden, so an active one proves that the offer code showed it.
    auto panel = [&](const char* name) {
      engine::Entity& o = bench.engine.create_entity(name);
      o.set_active(false);
      return &o;
    };
    reward->offlineNoVideoPanel = panel("OfflineNoVideoPanel");
    reward->onlineNoVideoPanel = panel("OnlineNoVideoPanel");
    reward->offlineRewardPanel = panel("OfflineRewardPanel");
    reward->onlineRewardPanel = panel("OnlineRewardPanel");
    // The position in this list is the reward index: 0 for grenades, 1 for injections, 2 for
    // double gold.
    for (const char* name : {"Grenades", "Injections", "DoubleGold"}) reward->offlineRewards.emplace_back(panel(name));
    bonus_button = &bench.engine.create_entity("WatchVideo").add<engine::Button>();
    refill_button = &bench.engine.create_entity("Refill").add<engine::Button>();
    reward->secretButtons.emplace_back(bonus_button);
    reward->refillHealthButtons.emplace_back(refill_button);
    // The first step comes after all fields are set, so the components start fully wired.
    bench.runner.step();
  }

  /// Ends the running show with `result` and lets the report arrive.
  void end_show(engine::ShowResult result) {
    // A frame passes between the button press and the result, and two more after it. Callers may
    // therefore read balances and flags straight after end_show.
    bench.runner.step();
    ads->finish_show(result);
    bench.runner.step(2);
  }

  // Declared first and so destroyed last; the pointers below refer to objects living in its
  // engine.
  Bench bench;
  engine::ScriptedAdProvider* ads = nullptr;
  GameplayController* c = nullptr;
  GameplayReward* reward = nullptr;
  engine::Button* bonus_button = nullptr;
  engine::Button* refill_button = nullptr;
};

TEST_F(Offers, WithNoVideoTheBonusShowsTheNoVideoPanelAndStillCountsTheEvent) {
  ads->set_ready(false);
  reward->_SecretRewardButton();
  EXPECT_TRUE(reward->offlineNoVideoPanel->active());
  EXPECT_FALSE(reward->secretReward);
  const auto* event = bench.last_event("LevelComplete");
  ASSERT_NE(event, nullptr);
  // The mission was built with index 2 and is reported as 3, so the event counts levels from 1.
  EXPECT_EQ(event->params, engine::AnalyticsParams({{"levelIndex_111", 3}, {"bonus", 1}}));
  reward->_RefillHealthButton();
  EXPECT_FALSE(reward->refillHealth);
}

// The forced reward index, followed by the three balances expected after the video.
struct BonusCase {
  int index;
  int grenades;
  int injections;
  int gold;
};

class Bonus : public Offers, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(Bonus, AFinishedVideoShowsAndGivesTheDrawnReward) {
  const BonusCase& p = GetParam();
  engine::Prefs& prefs = bench.prefs();
  keys::kGrenade.write(prefs, 1);
  keys::kInjection.write(prefs, 1);
  keys::kGold.write(prefs, 70);
  keys::kExperience.write(prefs, 405);
  // The double gold reward builds on what the mission paid, so the paid state is set by hand here
  // instead of playing a mission through.
  c->isShown = true;  // the mission paid 50 gold already
  c->gold = 50;
  reward->_SecretRewardButton();
  ASSERT_TRUE(reward->secretReward);
  EXPECT_GE(reward->randomIndex, 0);
  EXPECT_LE(reward->randomIndex, 2);
  // The press has already drawn an index at random. Overwriting it before the show ends makes the
  // reward predictable.
  reward->randomIndex = p.index;
  end_show(engine::ShowResult::Finished);

  EXPECT_FALSE(reward->secretReward);
  EXPECT_FALSE(bonus_button->interactable);
  EXPECT_TRUE(reward->offlineRewardPanel->active());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(reward->offlineRewards[static_cast<std::size_t>(i)]->active(), i == p.index) << i;
  EXPECT_EQ(bench.key(keys::kGrenade), p.grenades);
  EXPECT_EQ(bench.key(keys::kInjection), p.injections);
  EXPECT_EQ(bench.key(keys::kGold), p.gold);
  EXPECT_EQ(bench.key(keys::kExperience), 405);  // never paid twice
}

// Each row starts from 1 grenade, 1 injection and 70 gold. Index 0 or 1 adds two of its item, and
// index 2 adds 100 gold, twice the 50 paid. Index 5 is no known reward: the reward panel opens,
// but no item is shown and no balance changes.
INSTANTIATE_TEST_SUITE_P(Kinds, Bonus,
                         ::testing::Values(BonusCase{0, 3, 1, 70}, BonusCase{1, 1, 3, 70}, BonusCase{2, 1, 1, 170},
                                           BonusCase{5, 1, 1, 70}),
                         [](const auto& info) { return "Index" + std::to_string(info.param.index); });

TEST_F(Offers, ASkippedVideoGivesNothingAndTheNextFinishedOneDoes) {
  keys::kGrenade.write(bench.prefs(), 0);
  reward->_SecretRewardButton();
  reward->randomIndex = 0;
  end_show(engine::ShowResult::Skipped);
  EXPECT_FALSE(reward->secretReward) << "nothing stays pending for an unrelated video";
  EXPECT_EQ(bench.key(keys::kGrenade), 0);
  // A skipped video does not use up the offer, so the button must stay usable for another try.
  EXPECT_TRUE(bonus_button->interactable);

  reward->_SecretRewardButton();
  // Set again because every press draws a new index.
  reward->randomIndex = 0;
  end_show(engine::ShowResult::Finished);
  EXPECT_EQ(bench.key(keys::kGrenade), 2);
}

TEST_F(Offers, ARefillVideoRevivesThePlayerAndPaysNoBonusSkippedBefore) {
  bench.runner.step();
  kit::kv_PlayerDamage& damage = bench.add_player(100.0f);
  bench.runner.run_game_seconds(2.5);
  keys::kInjection.write(bench.prefs(), 0);
  reward->_SecretRewardButton();
  // The skipped bonus would have been injections, so a bonus wrongly left pending would show up in
  // the injection balance after the refill video.
  reward->randomIndex = 1;
  end_show(engine::ShowResult::Skipped);
  // 97 out of 100 falls short of killing the player but is enough to bring up the fail label,
  // which is the state in which a refill can still help.
  damage.OnEnemyDamage(97.0f, glm::vec3(0.0f), 1);
  ASSERT_TRUE(c->levelFailLabel->active());
  reward->_RefillHealthButton();
  ASSERT_TRUE(reward->refillHealth);
  end_show(engine::ShowResult::Finished);
  EXPECT_FALSE(reward->refillHealth);
  EXPECT_FALSE(reward->secretReward);
  EXPECT_FALSE(refill_button->interactable);
  EXPECT_EQ(bench.key(keys::kInjection), 0) << "one video pays one purpose";
  EXPECT_FLOAT_EQ(damage.health, 100.0f);
  // Reviving also resumes the mission: normal speed, the gameplay panel back and the fail label
  // gone.
  EXPECT_EQ(bench.speed(), 1.0f);
  EXPECT_TRUE(c->gameplayPanel->active());
  EXPECT_FALSE(c->levelFailLabel->active());
}

TEST_F(Offers, NoRefillVideoIsShownOnceTheFailureSequenceHasBegun) {
  bench.runner.step();
  kit::kv_PlayerDamage& damage = bench.add_player(100.0f);
  bench.runner.run_game_seconds(2.5);
  damage.OnEnemyDamage(150.0f, glm::vec3(0.0f), 1);  // one hit from 100 to below 0
  ASSERT_TRUE(c->levelFailLabel->active());
  // This is the difference from the test above: the label is up in both, but here the failure is
  // already running and a refill would come too late.
  ASSERT_TRUE(c->FailSequenceStarted());
  reward->_RefillHealthButton();
  EXPECT_FALSE(reward->refillHealth);
  EXPECT_EQ(ads->show_count(), 0) << "a video was shown that could revive nobody";
  EXPECT_FALSE(refill_button->interactable);
  // The refusal must not look like a missing video, so the button is disabled and the no-video
  // panel stays hidden.
  EXPECT_FALSE(reward->offlineNoVideoPanel->active());
}

}  // namespace
