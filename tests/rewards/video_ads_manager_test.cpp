// Rewarded videos: readiness, the pending flags of every requester, the grant of a finished
// video, skipped and failed shows, the single controller, and the game's own house clip.
#include "core/saved_keys.hpp"
#include "engine/advertising.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "rewards/free_supplies_requester.hpp"
#include "rewards/house_clip_overlay.hpp"
#include "rewards/mission_reward_requester.hpp"
#include "rewards/skip_time_requester.hpp"
#include "rewards/supplies_shop_view.hpp"
#include "rewards/video_ads_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace keys = core::keys;
using engine::ShowResult;
using rewards::VideoAdsManager;

using Log = std::shared_ptr<std::vector<std::string>>;

class FakeRewardPanel : public engine::Component, public rewards::FreeSuppliesRequester {};

class FakeTimer : public engine::Component, public rewards::SkipTimeRequester {
 public:
  explicit FakeTimer(Log log) : log_(std::move(log)) {}
  void SkipTime() override { log_->push_back("skip time"); }

 private:
  Log log_;
};

class FakeOffers : public engine::Component, public rewards::MissionRewardRequester {
 public:
  explicit FakeOffers(Log log) : log_(std::move(log)) {}
  bool secretReward = false;
  bool refillHealth = false;
  void OnVideoFinished() override {
    if (secretReward) {
      secretReward = false;
      log_->push_back("bonus");
    }
    if (refillHealth) {
      refillHealth = false;
      log_->push_back("revive");
    }
  }

 private:
  Log log_;
};

class FakeShop : public engine::Component, public rewards::SuppliesShopView {
 public:
  int refreshes = 0;
  void RefreshOwnedCounts() override { ++refreshes; }
};

class RewardedVideoTest : public ::testing::Test {
 protected:
  RewardedVideoTest() {
    auto provider = std::make_unique<engine::ScriptedAdProvider>();
    ads = provider.get();
    engine::AdvertisingService::of(engine).set_provider(std::move(provider));
    manager = &VideoAdsManager::of(engine);
    manager->gameID = "test-game";
    manager->enableTestMode = true;
    runner.step();
  }
  /// Asks for a video for `flag` the way a requester does; answers whether one was ready.
  bool request(bool& flag, engine::Entity* no_video_panel = nullptr) {
    return rewards::ShowRewardedVideo(engine, flag, no_video_panel);
  }
  engine::Entity& object(const char* name) { return engine.create_entity(name); }

  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 5};
  engine::ScriptedAdProvider* ads = nullptr;
  VideoAdsManager* manager = nullptr;
  Log log = std::make_shared<std::vector<std::string>>();
};

TEST_F(RewardedVideoTest, TheServiceStartsWithTheGameSettings) {
  EXPECT_TRUE(ads->is_initialized());
  EXPECT_EQ(ads->game_id(), "test-game");
  EXPECT_TRUE(ads->test_mode());
  EXPECT_TRUE(manager->IsRewardedVideoReady());
}

TEST_F(RewardedVideoTest, WithNoVideoReadyTheRequesterShowsItsPanelAndNothingIsPending) {
  auto& panel = object("NoVideo");
  panel.set_active(false);
  auto& reward = object("Reward").add<FakeRewardPanel>();
  ads->set_ready(false);
  EXPECT_FALSE(request(reward.freeGrenade, &panel));
  EXPECT_TRUE(panel.active());
  EXPECT_FALSE(reward.freeGrenade);
  runner.step(10);
  EXPECT_EQ(ads->show_count(), 0);
}

TEST_F(RewardedVideoTest, AskingTwiceBeforeTheVideoEndsGivesOneReward) {
  auto& reward = object("Reward").add<FakeRewardPanel>();
  ASSERT_TRUE(request(reward.freeGrenade));
  runner.step();
  ASSERT_TRUE(ads->is_showing());
  EXPECT_FALSE(manager->IsRewardedVideoReady()) << "not while a video plays";
  request(reward.freeGrenade);
  ads->finish_show(ShowResult::Finished);
  runner.step(5);
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), 2);
  EXPECT_FALSE(reward.freeGrenade);
  EXPECT_EQ(ads->show_count(), 1);
}

TEST_F(RewardedVideoTest, ASkippedOrFailedVideoGivesNothingAndTheNextFinishedOneDoes) {
  auto& offers = object("Offers").add<FakeOffers>(log);
  for (ShowResult result : {ShowResult::Skipped, ShowResult::Failed}) {
    SCOPED_TRACE(std::string(engine::show_result_name(result)));
    ads->queue_results({result});
    ASSERT_TRUE(request(offers.refillHealth));
    runner.step(3);
    EXPECT_TRUE(offers.refillHealth) << "still pending";
    EXPECT_TRUE(log->empty());
  }
  ads->queue_results({ShowResult::Finished});
  ASSERT_TRUE(request(offers.secretReward));
  runner.step(3);
  EXPECT_EQ(*log, (std::vector<std::string>{"bonus", "revive"})) << "one video serves both";
  EXPECT_FALSE(offers.refillHealth);
  EXPECT_FALSE(offers.secretReward);
}

TEST_F(RewardedVideoTest, AFinishedVideoServesEveryPurposeInOrder) {
  auto& reward = object("Reward").add<FakeRewardPanel>();
  auto& timer = object("Timer").add<FakeTimer>(log);
  auto& offers = object("Offers").add<FakeOffers>(log);
  auto& shop = object("Shop").add<FakeShop>();
  reward.freeAdrenaline = reward.freeGrenade = reward.freeSecondChance = true;
  timer.skipTime = true;
  offers.secretReward = true;
  ads->queue_results({ShowResult::Finished});
  manager->ShowRewardedVideo();
  runner.step(3);
  EXPECT_EQ(keys::kInjection.read(engine.prefs()), 2);
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), 2);
  EXPECT_EQ(keys::kSecondChance.read(engine.prefs()), 2);
  EXPECT_FALSE(reward.freeAdrenaline || reward.freeGrenade || reward.freeSecondChance || timer.skipTime);
  EXPECT_EQ(*log, (std::vector<std::string>{"skip time", "bonus"}));
  EXPECT_EQ(shop.refreshes, 3) << "an open supplies shop shows each new count";

  shop.entity().set_active(false);
  reward.freeGrenade = true;
  ads->queue_results({ShowResult::Finished});
  manager->ShowRewardedVideo();
  runner.step(3);
  EXPECT_EQ(shop.refreshes, 3) << "a closed shop is left alone";
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), 4);
}

TEST_F(RewardedVideoTest, TheReportComesOnALaterFrame) {
  auto& reward = object("Reward").add<FakeRewardPanel>();
  ads->queue_results({ShowResult::Finished});
  ASSERT_TRUE(request(reward.freeSecondChance));
  EXPECT_TRUE(ads->is_showing());
  EXPECT_EQ(keys::kSecondChance.read(engine.prefs()), 0) << "never granted from inside the show call";
  runner.step();
  EXPECT_EQ(keys::kSecondChance.read(engine.prefs()), 2);
}

TEST_F(RewardedVideoTest, ContentThatIsNotAnAdIsNotShownAndTheFlagStays) {
  auto& reward = object("Reward").add<FakeRewardPanel>();
  ads->set_showable(false);
  ASSERT_TRUE(request(reward.freeAdrenaline));
  runner.step(5);
  EXPECT_EQ(ads->show_count(), 0);
  EXPECT_TRUE(reward.freeAdrenaline);
  EXPECT_FALSE(manager->is_show_in_progress());
}

TEST_F(RewardedVideoTest, TheRoutineWaitsForAVideoWithoutALimit) {
  auto& reward = object("Reward").add<FakeRewardPanel>();
  reward.freeGrenade = true;
  ads->set_ready(false);
  manager->ShowRewardedVideo();
  runner.step(600);
  EXPECT_TRUE(manager->is_show_in_progress());
  ads->set_ready(true);
  ads->queue_results({ShowResult::Finished});
  runner.step(3);
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), 2);
}

TEST_F(RewardedVideoTest, OneControllerLivesAcrossScenes) {
  engine.add_scene("Other", [](engine::Engine& e) { e.create_entity("VideoAdsManager").add<VideoAdsManager>(); });
  engine.create_entity("VideoAdsManager (copy)").add<VideoAdsManager>();
  runner.step();
  ASSERT_TRUE(engine.load_scene("Other"));
  runner.step();
  EXPECT_EQ(VideoAdsManager::Instance.get(), manager);
  EXPECT_EQ(engine.find_every<VideoAdsManager>().size(), 1u);
}

TEST(AdvertisingService, AnUnsupportedPlatformIsNeverInitialised) {
  engine::Engine engine;
  auto provider = std::make_unique<engine::ScriptedAdProvider>();
  provider->set_supported(false);
  auto* ads = provider.get();
  engine::AdvertisingService::of(engine).set_provider(std::move(provider));
  VideoAdsManager::of(engine);
  engine::HeadlessRunner(engine).step(2);
  EXPECT_FALSE(ads->is_initialized());
  EXPECT_FALSE(VideoAdsManager::of(engine).IsRewardedVideoReady());
}

// The house clip, through its overlay.
class HouseClipTest : public ::testing::Test {
 protected:
  HouseClipTest() {
    manager = &VideoAdsManager::of(engine);
    runner.step();
  }
  engine::Entity* overlay() {
    auto* o = engine.find_first<rewards::HouseClipOverlay>();
    return o ? &o->entity() : nullptr;
  }
  engine::Button& skip() { return *overlay()->find<rewards::HouseClipOverlay>()->skipButton; }

  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 5};
  VideoAdsManager* manager = nullptr;
};

TEST_F(HouseClipTest, PlaysFiveSecondsOfRealTimeEvenWhilePausedThenRewards) {
  auto& reward = engine.create_entity("Reward").add<FakeRewardPanel>();
  ASSERT_TRUE(manager->IsRewardedVideoReady());
  engine.clock().set_speed(0.0f);
  ASSERT_TRUE(rewards::ShowRewardedVideo(engine, reward.freeGrenade, nullptr));
  runner.step();
  ASSERT_NE(overlay(), nullptr);
  auto& countdown = *overlay()->find<rewards::HouseClipOverlay>()->countdownText;
  EXPECT_EQ(countdown.text, "Reward in 5");
  runner.run_real_seconds(2.0);
  EXPECT_EQ(countdown.text, "Reward in 3");
  EXPECT_FALSE(skip().interactable);
  EXPECT_FALSE(engine::UiSystem::of(engine).click(skip().entity()));
  runner.run_real_seconds(3.1);
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), 2);
  runner.step();
  EXPECT_EQ(overlay(), nullptr);
}

TEST_F(HouseClipTest, SkippingAfterThreeSecondsGivesNothing) {
  auto& reward = engine.create_entity("Reward").add<FakeRewardPanel>();
  ASSERT_TRUE(rewards::ShowRewardedVideo(engine, reward.freeGrenade, nullptr));
  runner.run_real_seconds(3.05);
  ASSERT_TRUE(skip().interactable);
  ASSERT_TRUE(engine::UiSystem::of(engine).click(skip().entity()));
  runner.step(3);
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), 0);
  EXPECT_TRUE(reward.freeGrenade) << "still pending for the next video";
  EXPECT_TRUE(manager->IsRewardedVideoReady());
}

}  // namespace
