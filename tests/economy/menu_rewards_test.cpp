// The menu's offers, rating prompt, weapon promotion, free-supply buttons and countdown widgets.
#include "economy/economy_fixture.hpp"

#include "economy/iacp.hpp"
#include "economy/main_menu_reward.hpp"
#include "economy/popup_offer.hpp"
#include "economy/rate_us.hpp"
#include "economy/update_time.hpp"
#include "economy/video_time.hpp"
#include "engine/advertising.hpp"
#include "core/link_settings.hpp"
#include "engine/fake_device.hpp"
#include "scenes/offers_panel.hpp"

#include <set>

namespace economy_test {
namespace {

// Drives the menu and store scenes through their widgets and checks what the player would see,
// along with the saved keys behind it. Most tests open a scene, tap buttons or call handlers, let
// frames run where something has to happen over time, then read active states, texts and prefs.
// The accessors look their component up in the live scene and dereference it unchecked, so a scene
// must be open before they are used. The countdown tests at the end need no scene and build a bare
// engine instead.
class MenuRewardsTest : public EconomyFixture {
 protected:
  economy::PopupOffer& offers() { return *object(scenes::offers_names::kPopup).find<economy::PopupOffer>(); }
  economy::RateUs& rate() { return *object(scenes::offers_names::kRatePrompt).find<economy::RateUs>(); }
};

TEST_F(MenuRewardsTest, TwoOffersAlwaysDifferAndOneOfferIsShownAlone) {
  open_menu_with(0);
  economy::PopupOffer& popup = offers();
  // The pair is drawn anew when the popup is activated, so switching it off and on gives a fresh
  // draw. Forty rounds make a draw that allows equal indices very likely to show itself.
  for (int i = 0; i < 40; ++i) {
    popup.entity().set_active(false);
    popup.entity().set_active(true);
    EXPECT_NE(popup.index_1, popup.index_2);
    EXPECT_LT(popup.index_1, economy::PopupOffer::kMappedOffers);
    EXPECT_LT(popup.index_2, economy::PopupOffer::kMappedOffers);
  }
  // With a single offer no differing pair exists, so the draw has to settle on index 0 rather than
  // look for a second one.
  popup.offers.resize(1);
  popup.entity().set_active(false);
  popup.entity().set_active(true);
  EXPECT_EQ(popup.index_1, 0);
  EXPECT_EQ(text_of(*object("Offer1").find_child("Offer")), popup.offers[0]);
}

TEST_F(MenuRewardsTest, OffersPastTheEighthAreNeverDrawn) {
  open_menu_with(0);
  economy::PopupOffer& popup = offers();
  popup.offers.resize(12, "another offer");
  std::set<int> drawn;
  for (int i = 0; i < 200; ++i) {
    popup.entity().set_active(false);
    popup.entity().set_active(true);
    drawn.insert(popup.index_1);
    drawn.insert(popup.index_2);
  }
  // The set is ordered, so its last element is the highest index drawn. Equality with 7 says two
  // things: nothing from the four added offers came up, and the eighth offer did come up in the
  // 200 openings.
  EXPECT_EQ(*drawn.rbegin(), 7);
}

TEST_F(MenuRewardsTest, TheFirstCloseShowsTheSecondOfferAndAnOfferOpensItsWeapon) {
  open_menu_with(0);
  economy::PopupOffer& popup = offers();
  popup.entity().set_active(true);
  // The count decides what a close does. From 0, the first close moves on to the second offer and
  // stores 1; the next one shuts the popup and returns the count to 0, ready for another opening.
  keys::kPopupCount.write(prefs(), 0);
  popup._CloseOffer();
  EXPECT_TRUE(popup.entity().active());
  EXPECT_TRUE(active("Offer2"));
  EXPECT_EQ(keys::kPopupCount.read(prefs()), 1);
  popup._CloseOffer();
  EXPECT_FALSE(popup.entity().active());
  EXPECT_EQ(keys::kPopupCount.read(prefs()), 0);

  popup.entity().set_active(true);
  // The draw is random, so the index is set by hand after activation; set earlier, it would be
  // overwritten by the draw.
  popup.index_1 = 3;  // the first sniper rifle, store position 6
  popup._OfferButton_1();
  EXPECT_FALSE(popup.entity().active());
  EXPECT_TRUE(active("FullSpecification"));
  EXPECT_EQ(store()._currentWeapon, 6);
  EXPECT_EQ(last_event("OffersClick")->params, (engine::AnalyticsParams{{"count", 1}}));
}

struct StarCase {
  int stars;
  bool store_button;
};

// The prompt stays open through all rows, so each tap must also undo what the previous one showed.
// The switch lies between 3 and 4 stars, and the filled stars run from the first up to the one
// tapped, star s sitting at index s - 1.
TEST_F(MenuRewardsTest, FourStarsOfferTheStoreAndThreeTheFeedback) {
  const StarCase cases[] = {{1, false}, {3, false}, {4, true}, {5, true}};
  open_menu_with(0);
  ASSERT_TRUE(tap("RateButton"));
  for (const StarCase& c : cases) {
    SCOPED_TRACE(c.stars);
    ASSERT_TRUE(tap("StarButton" + std::to_string(c.stars)));
    EXPECT_EQ(active("RateNowButton"), c.store_button);
    EXPECT_EQ(active("Good"), c.store_button);
    EXPECT_EQ(active("FeedbackButton"), !c.store_button);
    EXPECT_EQ(active("Bad"), !c.store_button);
    EXPECT_TRUE(active("LaterButton"));
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(rate().filledStars[static_cast<std::size_t>(s - 1)]->active(), s <= c.stars);
  }
}

TEST_F(MenuRewardsTest, RatingOpensTheStorePageOrAMailAndNeedsTheNetwork) {
  open_menu_with(0);
  device().set_network_reachability(engine::NetworkReachability::NotReachable);
  ASSERT_TRUE(tap("RateButton"));
  ASSERT_TRUE(tap("StarButton5"));
  ASSERT_TRUE(tap("RateNowButton"));
  EXPECT_TRUE(active("NoInternetPanel"));
  EXPECT_EQ(keys::kISRATED.read(prefs()), 0) << "nothing rated without the network";
  EXPECT_TRUE(device().opened_urls().empty());
  // The notice is closed before the second attempt, which starts again from the rate button.
  ASSERT_TRUE(tap("CloseNoInternetButton"));

  device().set_network_reachability(engine::NetworkReachability::ViaLocalArea);
  ASSERT_TRUE(tap("RateButton"));
  ASSERT_TRUE(tap("StarButton5"));
  ASSERT_TRUE(tap("RateNowButton"));
  EXPECT_EQ(keys::kISRATED.read(prefs()), 1);
  ASSERT_TRUE(tap("RateButton"));
  ASSERT_TRUE(tap("StarButton2"));
  ASSERT_TRUE(tap("FeedbackButton"));
  EXPECT_FALSE(active(scenes::offers_names::kRatePrompt));
  const economy::RateUs& r = rate();
  const core::LinkSettings links;  // the defaults
  EXPECT_EQ(r.storePageAddress, links.ratePage);
  // The whole list is compared in order, so it also proves that neither the offline attempt nor a
  // star tap opened a page.
  EXPECT_EQ(device().opened_urls(),
            (std::vector<std::string>{links.ratePage, links.feedback + "?subject=Graylock%20Operative"}));
}

// In these rows button 0 shows when the rifle is not owned, button 1 when the pistol is not, and
// buttons 2 and 3 both when the sniper is not.
struct PromotionCase {
  const char* name;
  bool rifle, pistol, sniper;
  std::vector<bool> shown;  ///< buttons 0 to 3 as they come round
};

TEST_F(MenuRewardsTest, EachPromotionFollowsItsOwnClassesFirstWeapon) {
  const PromotionCase cases[] = {
      {"OnlyThePistolOwned", false, true, false, {true, false, true, true}},
      {"RifleAndSniperOwned", true, true, true, {false, false, false, false}},
      {"PistolNotOwned", true, false, false, {false, true, true, true}},
  };
  open_store_with(0);
  ASSERT_TRUE(tap(scenes::store_names::kGadgetsTab));
  economy::IACP& promotion = *object("Promotion").find<economy::IACP>();
  for (const PromotionCase& c : cases) {
    SCOPED_TRACE(c.name);
    edit_catalogue([&](weapons::WeaponAbstract& w) {
      w.weapons.rifleWeapons[0].buy = c.rifle;
      w.weapons.pistolWeapons[0].buy = c.pistol;
      w.weapons.sniperWeapons[0].buy = c.sniper;
    });
    // Ownership is held in flags on the promotion, so they are read again after each catalogue
    // edit and before any turn.
    promotion.ReadOwnership();
    EXPECT_EQ(promotion.rifle, c.rifle);
    EXPECT_EQ(promotion.pistol, c.pistol);
    EXPECT_EQ(promotion.sniper, c.sniper);
    // Starting from the last index makes the first turn wrap round to button 0, so turn b lands on
    // button b.
    promotion.gameIndex = 3;
    for (int b = 0; b < 4; ++b) {
      promotion.Turn();
      EXPECT_EQ(promotion.buttons[static_cast<std::size_t>(b)]->active(), c.shown[static_cast<std::size_t>(b)]) << b;
    }
  }
}

TEST_F(MenuRewardsTest, AFreeSupplyVideoPaysItsSupplyAndTheButtonsWaitFiveMinutes) {
  auto provider = std::make_unique<engine::ScriptedAdProvider>();
  // The reference is taken before the provider is moved into the service. Moving the pointer does
  // not move the object, so the test can still script the ad that the service now owns.
  engine::ScriptedAdProvider& ads = *provider;
  engine::AdvertisingService::of(engine()).set_provider(std::move(provider));
  open_store_with(0);
  ASSERT_TRUE(tap(scenes::store_names::kGadgetsTab));
  ASSERT_TRUE(tap("FreeGrenadeButton"));
  // A frame passes between the tap and the end of the ad, and more after it, before the reward is
  // read.
  step();
  ads.finish_show(engine::ShowResult::Finished);
  step(3);
  EXPECT_EQ(keys::kGrenade.read(prefs()), 2);
  EXPECT_EQ(keys::kInjection.read(prefs()), 0);
  EXPECT_EQ(shop().ownedGrenade->text, "Owned 2 Grenades") << "the shop shows the new count";
  EXPECT_FALSE(tap("FreeInjectionButton")) << "the buttons wait";
  run_seconds(1.0);
  EXPECT_EQ(text_of(child("FreeVideos", "Wait")).substr(0, 2), "4:");
  // The last moments of the five minutes (the widget's own test counts all of them).
  object("MainMenuReward").find<economy::VideoTime>()->timeLeft = 0.2f;
  run_seconds(0.5);
  EXPECT_TRUE(tap("FreeInjectionButton"));
}

// The three timers start with different times left, so state shared between widgets would show as
// a wrong rate or a wrong value. After 5 seconds they hold 55, 25 and 5; after 11 the ten-second
// one has stopped while the sixty-second one still has 49 to go.
TEST(CountdownWidgets, EachBarCountsItsOwnTime) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine, 1);
  auto& a = engine.create_entity("A").add<economy::UpdateTime>();
  auto& b = engine.create_entity("B").add<economy::UpdateTime>();
  auto& c = engine.create_entity("C").add<economy::UpdateTime>();
  runner.step();
  a.startTimer(60.0f, 60.0f);
  b.startTimer(30.0f, 60.0f);
  c.startTimer(10.0f, 10.0f);
  runner.run_game_seconds(5.0);
  EXPECT_NEAR(a.timeLeft, 55.0f, 0.05f) << "three bars, one second a second each";
  EXPECT_NEAR(b.timeLeft, 25.0f, 0.05f);
  EXPECT_NEAR(c.timeLeft, 5.0f, 0.05f);
  runner.run_game_seconds(6.0);
  EXPECT_TRUE(c.stop);
  EXPECT_FALSE(a.stop);
}

// The saved flag is the whole interface: the widget sets it to 1 when it starts, a 0 written from
// outside begins the five-minute wait, and the end of the wait writes 1 again. The first step must
// come before the 0, or the widget's own start would overwrite it.
TEST(CountdownWidgets, AFlagWrittenZeroStartsTheWaitAndItsEndWritesOne) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine, 1);
  auto& wait = engine.create_entity("Wait").add<economy::VideoTime>();
  auto& shown = engine.create_entity("Text").add<engine::Text>();
  wait.Statictext = &shown;
  runner.step();
  EXPECT_EQ(keys::kVideoAllow.read(engine.prefs()), 1) << "ready when it starts";
  keys::kVideoAllow.write(engine.prefs(), 0);
  runner.run_game_seconds(1.0);
  EXPECT_FALSE(wait.stop);
  EXPECT_EQ(shown.text.substr(0, 2), "4:");
  // Together with the second already run this makes 301 seconds, just past the full 300.
  runner.run_game_seconds(300.0);
  EXPECT_EQ(keys::kVideoAllow.read(engine.prefs()), 1);
  EXPECT_EQ(shown.text, "0:00");
}

}  // namespace
}  // namespace economy_test
