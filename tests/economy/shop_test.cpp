// The supplies shop in the store's gadgets section: the six packs at the price exactly and one gold
// short, the confirmation that checks the gold again and forgets the choice, a price of nothing,
// the owned texts, and one durable write a purchase.
#include "economy/economy_fixture.hpp"

#include "scenes/main_menu_scene.hpp"

namespace economy_test {
namespace {

using economy::Shop;

// Adds only the way into the gadgets tab; gold, preferences and the store itself come from
// EconomyFixture.
class ShopTest : public EconomyFixture {
 protected:
  // ASSERT_TRUE returns from the function it stands in, so this helper has to be void. A failed
  // tap ends the helper and not the test that called it.
  void open_gadgets(int gold) {
    open_store_with(gold);
    ASSERT_TRUE(tap(scenes::store_names::kGadgetsTab));
  }
};

struct PackCase {
  const char* name;
  const char* item;     ///< the item's button: "Grenade" opens GrenadePacks
  const char* pack;     ///< "BuyMinButton" or "BuyMaxButton"
  // Points at the key whose count must grow. The test writes all three supplies but reads back
  // only this one.
  const keys::IntKey* key;
  int price;
  // How many supplies one purchase adds to the count held before.
  int amount;
};

class Packs : public ShopTest, public ::testing::WithParamInterface<PackCase> {};

// Each pack is played twice within one test, first with the exact price and then with one gold
// less.
TEST_P(Packs, ThePriceExactlyBuysAndOneGoldShortClosesThePopup) {
  const PackCase& p = GetParam();
  for (int short_by : {0, 1}) {
    SCOPED_TRACE(short_by ? "one gold short" : "the price exactly");
    // The framework has already run SetUp once, so every pass tears that down and builds a new
    // fixture. Without this the second pass would start with the supplies and gold left by the
    // first.
    TearDown();
    SetUp();
    open_gadgets(p.price - short_by);
    // Starting from two tells adding apart from overwriting: a small pack must give 3 and a large
    // one 8.
    keys::kGrenade.write(prefs(), 2);
    keys::kInjection.write(prefs(), 2);
    keys::kSecondChance.write(prefs(), 2);
    // Object names are built from the item: "Grenade" gives the button "GrenadeButton", the popup
    // "GrenadePacks" and, inside it, "Card/BuyMaxButton".
    const std::string popup = std::string(p.item) + "Packs";
    ASSERT_TRUE(tap(std::string(p.item) + "Button"));
    ASSERT_TRUE(active(popup));
    // Taken after the setup has written gold and supplies, so the difference below counts the
    // purchase alone.
    const int writes = durable_writes();
    ASSERT_TRUE(tap(child(popup, std::string("Card/") + p.pack)));
    // One gold short must stop before the confirmation: the question never opens, gold and
    // supplies stay as they were, and no choice is left behind for a later Yes.
    if (short_by) {
      EXPECT_FALSE(active(popup));
      EXPECT_FALSE(active("PermissionBuyItem"));
      EXPECT_TRUE(active(scenes::store_names::kNotEnoughGold));
      EXPECT_EQ(gold(), p.price - 1);
      EXPECT_EQ(p.key->read(prefs()), 2);
      EXPECT_EQ(shop().itemSelection, 0);
      continue;
    }
    ASSERT_TRUE(tap("YesItemButton"));
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(p.key->read(prefs()), 2 + p.amount) << "a large pack is six";
    EXPECT_EQ(durable_writes() - writes, 1) << "the gold and the supply in one write";
    EXPECT_EQ(shop().itemSelection, 0);
  }
}

const scenes::BriefingPrices kPrices = scenes::kBriefingPrices;
// Prices come from the scene's own constants, so a changed price moves both the exact and the
// one-short case with it. The amounts, 1 and 6, are fixed here.
INSTANTIATE_TEST_SUITE_P(
    All, Packs,
    ::testing::Values(PackCase{"GrenadeSmall", "Grenade", "BuyMinButton", &keys::kGrenade, kPrices.grenadeMin, 1},
                      PackCase{"GrenadeLarge", "Grenade", "BuyMaxButton", &keys::kGrenade, kPrices.grenadeMax, 6},
                      PackCase{"AdrenalineSmall", "Injection", "BuyMinButton", &keys::kInjection, kPrices.injectionMin, 1},
                      PackCase{"AdrenalineLarge", "Injection", "BuyMaxButton", &keys::kInjection, kPrices.injectionMax, 6},
                      PackCase{"ChanceSmall", "SecondChance", "BuyMinButton", &keys::kSecondChance, kPrices.secondChanceMin, 1},
                      PackCase{"ChanceLarge", "SecondChance", "BuyMaxButton", &keys::kSecondChance, kPrices.secondChanceMax, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the shop's handlers directly instead of tapping, so a Yes can arrive even when no question
// is on screen.
TEST_F(ShopTest, ASecondYesOrAYesAfterTheGoldWentBuysNothing) {
  open_gadgets(1000);
  Shop& s = shop();
  s._GernadeButton();
  s._GernadeBuyMaxButton();
  s._YesPermissionItemButton();
  // With 1000 gold at the start, a choice that survived the first Yes could sell a second pack and
  // leave 12 grenades.
  s._YesPermissionItemButton();
  EXPECT_EQ(keys::kGrenade.read(prefs()), 6) << "one pack for one confirmation";
  EXPECT_EQ(gold(), 1000 - s.gernadePriceMax);

  s._InjectionButton();
  s._InjectionBuyMaxButton();
  // Changes the stored gold after the choice was accepted. Yes has to read the gold again: a check
  // made only at the buy button would leave -1 here.
  keys::kGold.write(prefs(), s.injectionPriceMax - 1);  // spent elsewhere meanwhile
  s._YesPermissionItemButton();
  EXPECT_EQ(keys::kInjection.read(prefs()), 0);
  EXPECT_EQ(gold(), s.injectionPriceMax - 1) << "never below zero";

  s._ChanceBuyMinButton();
  // No must clear the choice itself, since the Yes that follows looks at nothing but what is still
  // selected.
  s._NoPermissionItemButton();
  EXPECT_EQ(s.itemSelection, 0);
  s._YesPermissionItemButton();
  EXPECT_EQ(keys::kSecondChance.read(prefs()), 0);
}

// Any amount of gold covers a price of 0, and a price of -50 would raise 100 gold to 150. Such a
// pack must be refused at the buy button, before anything is selected.
TEST_F(ShopTest, APackPricedAtNothingOrLessIsNotSold) {
  open_gadgets(100);
  for (int price : {0, -50}) {
    SCOPED_TRACE(price);
    shop().gernadePriceMin = price;
    shop()._GernadeBuyMinButton();
    EXPECT_EQ(shop().itemSelection, 0);
    shop()._YesPermissionItemButton();
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(keys::kGrenade.read(prefs()), 0);
  }
}

// Opens the store step by step, so that the counts are already stored when the texts are first
// filled.
TEST_F(ShopTest, TheTextsFollowTheCounts) {
  write_returning_player();
  keys::kInjection.write(prefs(), 3);
  keys::kGrenade.write(prefs(), 1);
  keys::kGold.write(prefs(), 500);
  open_main_menu();
  run_seconds(0.6);
  menu()._StoreButton();
  run_seconds(0.6);
  ASSERT_TRUE(tap(scenes::store_names::kGadgetsTab));
  EXPECT_EQ(shop().ownedInjection->text, "Owned 3 Adrenaline-25");
  EXPECT_EQ(shop().ownedInjection_Video->text, "Owned 3 Adrenaline-25");
  EXPECT_EQ(shop().ownedGrenade->text, "Owned 1 Grenades");
  EXPECT_EQ(shop().ownedChance->text, "Owned 0 Second Chances");
  shop()._InjectionButton();
  EXPECT_EQ(shop().injectionCount->text, "Owned 3 Adrenalines");
  // Buying one small pack takes the count from 3 to 4. The list and the popup then carry the same
  // text, compared whole, with its leading space.
  shop()._InjectionBuyMinButton();
  shop()._YesPermissionItemButton();
  EXPECT_EQ(shop().ownedInjection->text, " Owned 4 Adrenalines");
  EXPECT_EQ(shop().injectionCount->text, " Owned 4 Adrenalines");
  EXPECT_EQ(text_of(object(scenes::store_names::kGold)), std::to_string(500 - shop().injectionPriceMin));
}

}  // namespace
}  // namespace economy_test
