// Rewarded videos: readiness, one purpose per video, the grant of a finished video, skipped and
// failed shows, the single controller, and the game's own house clip.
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

// Drives rewarded videos from request to payout, with a scripted ad provider or the house clip in
// place of a real network. A requester passes a reference to one of its own bool flags; the
// manager shows a video for that flag and, once a finished result is reported, pays what the flag
// stands for and clears it. Payouts are read back from the engine's saved counts, from a log
// shared with the fakes, or from the shop's refresh counter. Results arrive on later frames, so
// tests step the runner before checking them.
class FakeRewardPanel : public engine::Component, public rewards::FreeSuppliesRequester {};

class FakeTimer : public engine::Component, public rewards::SkipTimeRequester {
 public:
  explicit FakeTimer(Log log) : log_(std::move(log)) {}
  void SkipTime() override { log_->push_back("skip time"); }

 private:
  Log log_;
};

// Records which of its two purposes was paid. The log pointer is shared with the fixture, so
// entries remain readable there whatever happens to the component.
class FakeOffers : public engine::Component, public rewards::MissionRewardRequester {
 public:
  explicit FakeOffers(Log log) : log_(std::move(log)) {}
  bool secretReward = false;
  bool refillHealth = false;
  void OnVideoFinished(bool& purpose) override {
    // Both purposes are bools, so only the address tells them apart; comparing values would mix
    // them up when both are set. Each branch also lowers its own flag.
    if (&purpose == &secretReward) {
      secretReward = false;
      log_->push_back("bonus");
    } else if (&purpose == &refillHealth) {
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
  // Counting calls, rather than noting that one happened, lets a test catch a second refresh for
  // the same video.
  void RefreshOwnedCounts() override { ++refreshes; }
};

class RewardedVideoTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before the provider is moved into the service, which owns it from
  // then on. The game id and test mode must be set before the first step, because by its end the
  // provider has been initialised with them.
  RewardedVideoTest() {
    auto provider = std::make_unique<engine::ScriptedAdProvider>();
    ads = provider.get();
    engine::AdvertisingService::of(engine).set_provider(std::move(provider));
    manager = &VideoAdsManager::of(engine);
    manager->gameID = "test-game";
    manager->enableTestMode = true;
    runner.step();
  }
  /// Asks for a video for `flag` of `requester` the way a requester does; answers whether one was ready.
  bool request(engine::Component& requester, bool& flag, engine::Entity* no_video_panel = nullptr) {
    // False means the request was refused. True means only that it was accepted: a video may still
    // fail to show or end without a reward.
    return rewards::ShowRewardedVideo(requester, flag, no_video_panel);
  }
  engine::Entity& object(const char* name) { return engine.create_entity(name); }

  // The engine is declared before the runner that refers to it, so it is built first and destroyed
  // last.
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
  EXPECT_FALSE(request(reward, reward.freeGrenade, &panel));
  EXPECT_TRUE(panel.active());
  EXPECT_FALSE(reward.freeGrenade);
  // Ten more frames would bring out a request that had been kept for later despite the refusal.
  runner.step(10);
  EXPECT_EQ(ads->show_count(), 0);
}

TEST_F(RewardedVideoTest, AskingAgainBeforeTheVideoEndsIsRefusedAndOneRewardIsGiven) {
  auto& reward = object("Reward").add<FakeRewardPanel>();
  ASSERT_TRUE(request(reward, reward.freeGrenade));
  // No result is queued, so the video stays on screen until finish_show is called, which leaves
  // time for the refused requests.
  runner.step();
  ASSERT_TRUE(ads->is_showing());
  EXPECT_FALSE(request(reward, reward.freeGrenade)) << "not while a video plays";
  EXPECT_FALSE(request(reward, reward.freeAdrenaline));
  EXPECT_FALSE(reward.freeAdrenaline);
  ads->finish_show(ShowResult::Finished);
  runner.step(5);
  // One finished video is worth two grenades, so 2 from an empty count means exactly one grant; a
  // second would make it 4.
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), 2);
  EXPECT_EQ(keys::kInjection.read(engine.prefs()), 0);
  EXPECT_FALSE(reward.freeGrenade);
  EXPECT_EQ(ads->show_count(), 1);
}

TEST_F(RewardedVideoTest, AVideoThatIsNotFinishedPaysNothingAndLeavesNothingForTheNextOne) {
  auto& offers = object("Offers").add<FakeOffers>(log);
  auto& reward = object("Reward").add<FakeRewardPanel>();
  // Both outcomes run in the same engine, so the request in the second round also proves that the
  // first left the manager free.
  for (ShowResult result : {ShowResult::Skipped, ShowResult::Failed}) {
    SCOPED_TRACE(std::string(engine::show_result_name(result)));
    ads->queue_results({result});
    ASSERT_TRUE(request(offers, offers.refillHealth));
    runner.step(3);
    EXPECT_FALSE(offers.refillHealth) << "a purpose is cleared with its video";
    EXPECT_TRUE(log->empty());
  }
  ads->queue_results({ShowResult::Finished});
  // A different component asks this time, so a leftover refill from the loop would show up in the
  // log as "revive".
  ASSERT_TRUE(request(reward, reward.freeSecondChance));
  runner.step(3);
  EXPECT_TRUE(log->empty()) << "the skipped refill is not paid by an unrelated video";
  EXPECT_EQ(keys::kSecondChance.read(engine.prefs()), 2);
}

// What one finished video must leave behind: the three saved supply counts and the entries in the
// shared log. Each row either raises one count to 2 or adds one log entry.
struct PurposeCase {
  const char* name;
  int grenades, injections, second_chances;
  std::vector<std::string> log;
};

class EachPurpose : public RewardedVideoTest, public ::testing::WithParamInterface<PurposeCase> {};

TEST_P(EachPurpose, AFinishedVideoPaysItsOwnPurposeOnly) {
  const PurposeCase& p = GetParam();
  auto& reward = object("Reward").add<FakeRewardPanel>();
  auto& timer = object("Timer").add<FakeTimer>(log);
  auto& offers = object("Offers").add<FakeOffers>(log);
  auto& shop = object("Shop").add<FakeShop>();
  const std::string name = p.name;
  // The three arrays run in parallel: index i gives a flag, the component that owns it and the
  // case name that selects it. A new purpose needs an entry in each, and a higher loop bound.
  bool* flags[] = {&reward.freeAdrenaline, &reward.freeGrenade, &reward.freeSecondChance, &timer.skipTime,
                   &offers.secretReward, &offers.refillHealth};
  engine::Component* owners[] = {&reward, &reward, &reward, &timer, &offers, &offers};
  const char* names[] = {"adrenaline", "grenade", "second_chance", "skip_time", "bonus", "refill"};
  // Every other flag is already set, as if left from before: none of them may be paid.
  for (bool* f : flags) *f = true;
  for (int i = 0; i < 6; ++i) {
    if (names[i] != name) continue;
    *flags[i] = false;
    ads->queue_results({ShowResult::Finished});
    // The manager receives the flag by reference and has to pay by that flag's identity, since the
    // other five are raised as well.
    ASSERT_TRUE(manager->ShowRewardedVideo(*owners[i], *flags[i]));
    runner.step(3);
    EXPECT_FALSE(*flags[i]);
  }
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), p.grenades);
  EXPECT_EQ(keys::kInjection.read(engine.prefs()), p.injections);
  EXPECT_EQ(keys::kSecondChance.read(engine.prefs()), p.second_chances);
  EXPECT_EQ(*log, p.log);
  // The shop refreshes once when a supply was granted: the grenade row sums to 2, so 1 is
  // expected, while the bonus row sums to 0 and expects none.
  EXPECT_EQ(shop.refreshes, p.grenades + p.injections + p.second_chances > 0 ? 1 : 0);
}

// GoogleTest builds test names from these strings and accepts only letters, digits and
// underscores, hence "second_chance" without a space.
INSTANTIATE_TEST_SUITE_P(
    Purposes, EachPurpose,
    ::testing::Values(PurposeCase{"adrenaline", 0, 2, 0, {}}, PurposeCase{"grenade", 2, 0, 0, {}},
                      PurposeCase{"second_chance", 0, 0, 2, {}}, PurposeCase{"skip_time", 0, 0, 0, {"skip time"}},
                      PurposeCase{"bonus", 0, 0, 0, {"bonus"}}, PurposeCase{"refill", 0, 0, 0, {"revive"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedVideoTest, AClosedShopIsNotRefreshedAndAGoneRequesterIsPaidNothing) {
  auto& reward = object("Reward").add<FakeRewardPanel>();
  auto& shop = object("Shop").add<FakeShop>();
  // Only the refresh depends on the shop being active; the grenades are still saved.
  shop.entity().set_active(false);
  ads->queue_results({ShowResult::Finished});
  ASSERT_TRUE(request(reward, reward.freeGrenade));
  runner.step(3);
  EXPECT_EQ(shop.refreshes, 0);
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), 2);

  auto& other = object("Other").add<FakeRewardPanel>();
  ASSERT_TRUE(request(other, other.freeGrenade));
  runner.step();
  ASSERT_TRUE(ads->is_showing());
  // The requester goes while its video is playing, and a frame passes before the result arrives,
  // so the payout finds its owner gone. The count stays at the 2 from the first video.
  engine.destroy(other.entity());
  runner.step();
  ads->finish_show(ShowResult::Finished);
  runner.step(2);
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), 2) << "nobody is left to pay";
}

TEST_F(RewardedVideoTest, TheReportComesOnALaterFrame) {
  auto& reward = object("Reward").add<FakeRewardPanel>();
  ads->queue_results({ShowResult::Finished});
  ASSERT_TRUE(request(reward, reward.freeSecondChance));
  // The show starts within the request itself, yet even a result queued beforehand is held until
  // the next step.
  EXPECT_TRUE(ads->is_showing());
  EXPECT_EQ(keys::kSecondChance.read(engine.prefs()), 0) << "never granted from inside the show call";
  runner.step();
  EXPECT_EQ(keys::kSecondChance.read(engine.prefs()), 2);
}

TEST_F(RewardedVideoTest, ContentThatIsNotAnAdIsNotShownAndNothingStaysPending) {
  auto& reward = object("Reward").add<FakeRewardPanel>();
  // The provider still reports a video as ready, so the request is accepted; the refusal comes at
  // show time, and the flag must then be cleared without any result.
  ads->set_showable(false);
  ASSERT_TRUE(request(reward, reward.freeAdrenaline));
  runner.step(5);
  EXPECT_EQ(ads->show_count(), 0);
  EXPECT_FALSE(reward.freeAdrenaline);
  EXPECT_FALSE(manager->is_show_in_progress());
}

TEST_F(RewardedVideoTest, TheRoutineWaitsForAVideoWithoutALimit) {
  auto& reward = object("Reward").add<FakeRewardPanel>();
  ads->set_ready(false);
  // Goes straight to the manager, because the helper turns a request away when no video is ready,
  // while the manager accepts it and waits.
  ASSERT_TRUE(manager->ShowRewardedVideo(reward, reward.freeGrenade));
  // The request must survive 600 frames of waiting and then be served by the video that becomes
  // ready, without being asked again.
  runner.step(600);
  EXPECT_TRUE(manager->is_show_in_progress());
  ads->set_ready(true);
  ads->queue_results({ShowResult::Finished});
  runner.step(3);
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), 2);
}

TEST_F(RewardedVideoTest, OneControllerLivesAcrossScenes) {
  // Two rivals are tried: a copy in the current scene and another created by the scene loaded
  // next. The first manager must outlive both and the scene change.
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
  // Support is switched off before the service receives the provider, so no initialisation can
  // slip in first.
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
  // No provider is installed here, so the manager falls back on the house clip, which counts as a
  // ready video.
  HouseClipTest() {
    manager = &VideoAdsManager::of(engine);
    runner.step();
  }
  // Looks the overlay up afresh on each call, since it exists only while a clip is on screen; null
  // means it is gone.
  engine::Entity* overlay() {
    auto* o = engine.find_first<rewards::HouseClipOverlay>();
    return o ? &o->entity() : nullptr;
  }
  // Dereferences the overlay without a check, so call it only while a clip is showing.
  engine::Button& skip() { return *overlay()->find<rewards::HouseClipOverlay>()->skipButton; }

  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 5};
  VideoAdsManager* manager = nullptr;
};

TEST_F(HouseClipTest, PlaysFiveSecondsOfRealTimeEvenWhilePausedThenRewards) {
  auto& reward = engine.create_entity("Reward").add<FakeRewardPanel>();
  ASSERT_TRUE(manager->IsRewardedVideoReady());
  // Game time stands still from here on, so the countdown can only advance on real time.
  engine.clock().set_speed(0.0f);
  ASSERT_TRUE(rewards::ShowRewardedVideo(reward, reward.freeGrenade, nullptr));
  runner.step();
  ASSERT_NE(overlay(), nullptr);
  auto& countdown = *overlay()->find<rewards::HouseClipOverlay>()->countdownText;
  EXPECT_EQ(countdown.text, "Reward in 5");
  runner.run_real_seconds(2.0);
  EXPECT_EQ(countdown.text, "Reward in 3");
  EXPECT_FALSE(skip().interactable);
  // The click is refused as well: after two seconds the button is still locked, and it opens only
  // at three.
  EXPECT_FALSE(engine::UiSystem::of(engine).click(skip().entity()));
  // With the two seconds above this makes 5.1, just past the end of the clip.
  runner.run_real_seconds(3.1);
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), 2);
  // The reward is already saved here, but the overlay needs one more frame to disappear.
  runner.step();
  EXPECT_EQ(overlay(), nullptr);
}

TEST_F(HouseClipTest, SkippingAfterThreeSecondsGivesNothing) {
  auto& reward = engine.create_entity("Reward").add<FakeRewardPanel>();
  ASSERT_TRUE(rewards::ShowRewardedVideo(reward, reward.freeGrenade, nullptr));
  // Just past the three seconds at which skipping opens, and well short of the five that earn the
  // reward.
  runner.run_real_seconds(3.05);
  ASSERT_TRUE(skip().interactable);
  ASSERT_TRUE(engine::UiSystem::of(engine).click(skip().entity()));
  runner.step(3);
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(keys::kGrenade.read(engine.prefs()), 0);
  EXPECT_FALSE(reward.freeGrenade) << "nothing left for the next video to pay";
  EXPECT_TRUE(manager->IsRewardedVideoReady());
}

}  // namespace
