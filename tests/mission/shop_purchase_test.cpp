// The in-mission supplies shop: choosing a pack checks the gold, confirming pays and adds the
// pack, closing lets time run again.
#include "gameplay_bench.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using mission::GameplayShop;
using mission_test::Bench;
namespace keys = core::keys;

// Drives the shop through its button handlers on a test bench, then compares the saved gold and
// stock, the panels, the text lines and the game speed. Starting amounts go into the prefs, and
// bench.start(0) then brings up the controller and the shop. A purchase takes two calls: a choose
// handler, which opens the permission panel if the gold suffices, and then the Yes handler, which
// pays. The table covers packs and prices; the later tests cover panel text, closing, declining
// and repeated confirmation.
struct PackCase {
  const char* name;
  void (GameplayShop::*choose)();
  int gold_before;
  bool affordable;
  int grenades_after;
  int injections_after;
  int gold_after;
  const char* grenade_line;    // the grenade panel's stock line afterwards ("" untouched)
  const char* injection_line;  // the injection panel's stock line afterwards
};

class Packs : public ::testing::TestWithParam<PackCase> {};

TEST_P(Packs, ChoosingAndConfirmingAPack) {
  const PackCase& p = GetParam();
  Bench bench;
  keys::kGold.write(bench.prefs(), p.gold_before);
  keys::kGrenade.write(bench.prefs(), 2);
  keys::kInjection.write(bench.prefs(), 1);
  mission::GameplayController& c = bench.start(0);
  GameplayShop& shop = *bench.shop;
  (shop.*p.choose)();
  // The two are exact opposites: a choice either asks for confirmation or shows the no-gold text.
  EXPECT_EQ(shop.permissionBuyItem->active(), p.affordable);
  EXPECT_EQ(shop.noGoldText->entity().active(), !p.affordable);
  if (p.affordable) shop._YesPermissionItemButton();
  // Holds for both kinds of row: confirming closes the panel, and an unaffordable choice never
  // opened it.
  EXPECT_FALSE(shop.permissionBuyItem->active());
  // Both stocks are checked in every row, so a pack that lands on the wrong item shows up too.
  EXPECT_EQ(bench.key(keys::kGrenade), p.grenades_after);
  EXPECT_EQ(bench.key(keys::kInjection), p.injections_after);
  EXPECT_EQ(bench.key(keys::kGold), p.gold_after);
  EXPECT_EQ(shop.grenadeCount->text, p.grenade_line);
  EXPECT_EQ(shop.injectionCount->text, p.injection_line);
  // The HUD counters follow at once.
  EXPECT_EQ(bench.text_of(c.grenadeText), std::to_string(p.grenades_after));
  EXPECT_EQ(bench.text_of(c.injectionText), std::to_string(p.injections_after));
}

// The rows give the prices by subtraction: the large grenade pack takes 200 gold to 75, so it
// costs 125, and takes 2 grenades to 8. The refused rows sit one gold below a price, 99 against
// 100 and 24 against 25. The injection line after a purchase begins with a space, and the
// comparison is exact.
INSTANTIATE_TEST_SUITE_P(
    Table, Packs,
    ::testing::Values(
        PackCase{"ExactlyTheSmallGrenadePrice", &GameplayShop::_GernadeBuyMinButton, 25, true, 3, 1, 0,
                 "You Have 3 Grenades", ""},
        PackCase{"LargeGrenadePack", &GameplayShop::_GernadeBuyMaxButton, 200, true, 8, 1, 75, "You Have 8 Grenades", ""},
        PackCase{"SmallInjectionPack", &GameplayShop::_InjectionBuyMinButton, 20, true, 2, 2, 0, "",
                 " You Have 2 Adrenalines"},
        PackCase{"LargeInjectionPack", &GameplayShop::_InjectionBuyMaxButton, 100, true, 2, 7, 0, "",
                 " You Have 7 Adrenalines"},
        PackCase{"TooLittleForTheLargeInjectionPack", &GameplayShop::_InjectionBuyMaxButton, 99, false, 2, 1, 99, "",
                 ""},
        PackCase{"TooLittleForTheSmallGrenadePack", &GameplayShop::_GernadeBuyMinButton, 24, false, 2, 1, 24, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShopPanels, OpeningShowsTheOwnedStock) {
  Bench bench;
  keys::kGrenade.write(bench.prefs(), 4);
  keys::kInjection.write(bench.prefs(), 0);
  bench.start(0);
  GameplayShop& shop = *bench.shop;
  // The stock lines are read only after their panels have been opened.
  shop._GernadeButton();
  shop._InjectionButton();
  EXPECT_EQ(shop.grenadeCount->text, "You Have 4 Grenades");
  EXPECT_EQ(shop.injectionCount->text, "You Have 0 Adrenalines");
  EXPECT_TRUE(shop.gernadeBuy->active());
  EXPECT_TRUE(shop.injectionBuy->active());
}

TEST(ShopPanels, ClosingRestoresTimeEvenWithoutAPurchase) {
  // Each cross button gets a fresh bench, so the second pass doesn't inherit a speed already
  // restored.
  for (auto close : {&GameplayShop::_CrossGernadeButton, &GameplayShop::_CrossInjectionButton}) {
    Bench bench;
    keys::kGold.write(bench.prefs(), 500);
    mission::GameplayController& c = bench.start(0);
    c._GrenadeButton();  // no grenades: the shop opens
    c._InjectionButton();
    // Stops here if time isn't frozen; otherwise the later check for speed 1 would prove nothing.
    ASSERT_EQ(bench.speed(), 0.0f);
    GameplayShop& shop = *bench.shop;
    shop._GernadeBuyMinButton();
    // Declining after an affordable choice must close the question and leave all 500 gold.
    shop._NoPermissionItemButton();
    EXPECT_FALSE(shop.permissionBuyItem->active());
    EXPECT_EQ(bench.key(keys::kGold), 500);
    (shop.*close)();
    EXPECT_EQ(bench.speed(), 1.0f);
    EXPECT_FALSE(shop.noGoldText->entity().active());
    EXPECT_FALSE((close == &GameplayShop::_CrossGernadeButton ? shop.gernadeBuy : shop.injectionBuy)->active());
  }
}

TEST(ShopPanels, TimeStaysFrozenAfterAPurchaseUntilTheShopCloses) {
  Bench bench;
  keys::kGold.write(bench.prefs(), 500);
  mission::GameplayController& c = bench.start(0);
  c._GrenadeButton();
  bench.shop->_GernadeBuyMaxButton();
  bench.shop->_YesPermissionItemButton();
  EXPECT_EQ(bench.speed(), 0.0f);
  // The stock starts at none, so the large pack's six grenades are the whole count.
  EXPECT_EQ(bench.key(keys::kGrenade), 6);
}

TEST(ShopPanels, ASecondConfirmationWithoutANewChoiceBuysNothing) {
  Bench bench;
  keys::kGold.write(bench.prefs(), 30);
  bench.start(0);
  GameplayShop& shop = *bench.shop;
  shop._GernadeBuyMinButton();
  shop._YesPermissionItemButton();
  shop._YesPermissionItemButton();
  // One small pack is paid for: 30 - 25 = 5 gold, and the grenades go from 0 to 1. The second Yes
  // must leave both there.
  EXPECT_EQ(bench.key(keys::kGold), 5);
  EXPECT_EQ(bench.key(keys::kGrenade), 1);
}

}  // namespace
