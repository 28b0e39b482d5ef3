// The weapon store in the real main menu: buying (the price exactly, one gold short, the pending
// purchase and its confirmation), the saves behind a purchase and what a failed one keeps,
// equipping within a loadout group, the position rules, the full view's figures and the featured
// tiles of owned weapons.
#include "economy/economy_fixture.hpp"

#include "economy/store_figures.hpp"
#include "engine/ui/image.hpp"
#include "scenes/store_panel.hpp"
#include "core/gun_set.hpp"
#include "core/weapon_catalogue.hpp"

namespace economy_test {
namespace {

using weapons::WeaponKind;
using weapons::WeaponRef;

// The helpers read the saved catalogue and not the store's copy on screen, so a test sees what
// would survive a restart.
class StoreTest : public EconomyFixture {
 protected:
  bool shows(const char* name) { return active(name); }
  bool owned(int position) { return saved_record(position).buy; }
  // Finds the record by kind and index instead of store position. The result is dereferenced
  // unchecked, so the reference must exist in the catalogue.
  bool equipped(WeaponRef ref) { return weapons::find_record(saved_catalogue().weapons, ref)->equiped; }
  // Leaves a record as a purchase does, bought and with a price of 0. It edits the saved
  // catalogue, so call it before the store opens, or call Refresh afterwards.
  void own(std::initializer_list<WeaponRef> refs) {
    edit_catalogue([&](weapons::WeaponAbstract& c) {
      for (const WeaponRef& r : refs) {
        weapons::find_record(c.weapons, r)->buy = true;
        weapons::find_record(c.weapons, r)->price = 0;
      }
    });
  }
};

struct PurchaseCase {
  const char* name;
  // Added to the rifle's price to give the gold held: 0 is exactly enough, -1 is one short.
  int gold_over_price;
  bool bought;
};

class Purchase : public StoreTest, public ::testing::WithParamInterface<PurchaseCase> {};

// Both outcomes share one body. Whatever differs is expressed through p.bought, so the two cases
// check the same texts, records and buttons.
TEST_P(Purchase, TheExactPriceBuysAndOneGoldShortSaysSo) {
  const PurchaseCase& p = GetParam();
  // Opened with no gold because the price is only known once the store has loaded its catalogue.
  // The gold is written afterwards, so the buy button has to read the current amount.
  open_store_with(0);
  const int price = store()._weapons.weapons.rifleWeapons[0].price;
  // With a price of 0 the short case would write -1 gold and prove nothing.
  ASSERT_GT(price, 0);
  keys::kGold.write(prefs(), price + p.gold_over_price);
  ASSERT_TRUE(tap("BuyButton1"));
  EXPECT_EQ(shows(scenes::store_names::kPermission), p.bought);
  EXPECT_EQ(shows(scenes::store_names::kNotEnoughGold), !p.bought);
  if (p.bought) {
    EXPECT_EQ(text_of(child(scenes::store_names::kPermission, "Card/Body")),
              "You really want to invest " + std::to_string(price) + " Gold");
    ASSERT_TRUE(tap("YesButton"));
  } else {
    // rfind with position 0 only matches at the very start, so this tests the beginning of the
    // text and leaves the rest free.
    EXPECT_EQ(text_of(child(scenes::store_names::kNotEnoughGold, "Card/Body")).rfind("You need 1 more gold.", 0), 0u);
    ASSERT_TRUE(tap("CloseNotEnoughGoldButton"));
  }
  // A purchase at the exact price ends at 0 gold; a refused one still holds price - 1.
  EXPECT_EQ(gold(), p.bought ? p.gold_over_price : price - 1);
  const weapons::Weapons rifle = saved_record(1);
  EXPECT_EQ(rifle.buy, p.bought);
  // Buying also sets the saved price to 0, while a refusal leaves it as it was.
  EXPECT_EQ(rifle.price, p.bought ? 0 : price);
  EXPECT_FALSE(rifle.equiped) << "a bought gun is not equipped by itself";
  EXPECT_EQ(shows("EquipButton1"), p.bought);
  EXPECT_EQ(shows("BuyButton1"), !p.bought);
  // Neither way out may leave a purchase waiting: Yes uses it up, and the refusal never creates
  // one.
  EXPECT_FALSE(store().has_pending_purchase());
}

INSTANTIATE_TEST_SUITE_P(Gold, Purchase,
                         ::testing::Values(PurchaseCase{"ExactlyThePrice", 0, true},
                                           PurchaseCase{"OneGoldShort", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two counters are compared to tell the writes apart: both the catalogue and the gold add to
// durable_writes, but only the catalogue save adds to file_saves, hence 2 and 1.
TEST_F(StoreTest, APurchaseIsTwoDurableWritesAndAStoreOpeningNone) {
  open_menu_with(5000);
  const int before_open = durable_writes();
  menu()._StoreButton();
  run_seconds(0.6);
  EXPECT_EQ(durable_writes(), before_open) << "opening the store writes nothing";
  const int before = durable_writes();
  const int saves = file_saves;
  store()._BuyButton(2);
  store()._YesPermission();
  EXPECT_EQ(durable_writes() - before, 2) << "the catalogue, then the gold";
  EXPECT_EQ(file_saves - saves, 1);
}

// Position 1 is the first rifle and position 7 the second sniper. The handlers are called directly
// so that a second request and a second Yes can arrive out of turn.
TEST_F(StoreTest, YesBuysOnlyThePendingWeaponOnceAndNeverBelowZero) {
  open_store_with(1000);
  const int rifle = store()._weapons.weapons.rifleWeapons[0].price;
  const int sniper = store()._weapons.weapons.sniperWeapons[1].price;
  // The sniper must cost more than the 1000 gold held, or asking for it would be a valid new
  // purchase and the test would lose its point.
  ASSERT_GT(sniper, 1000);
  store()._BuyButton(1);
  ASSERT_TRUE(store().has_pending_purchase());
  // An unaffordable weapon asked for while the question is open changes nothing pending.
  store()._BuyButton(7);
  // Still buys the rifle: the refused request for position 7 neither replaced nor cleared the
  // pending weapon.
  store()._YesPermission();
  EXPECT_EQ(gold(), 1000 - rifle);
  EXPECT_TRUE(owned(1));
  EXPECT_FALSE(owned(7));
  // Counted after the first Yes, so the second one must not even write the same values again.
  const int writes = durable_writes();
  store()._YesPermission();
  EXPECT_EQ(gold(), 1000 - rifle) << "a second Yes buys nothing";
  EXPECT_EQ(durable_writes(), writes);
}

// Affording the gun when the question opened is not enough. Yes compares the price with the gold
// again, and on failure saves neither the catalogue nor the gold.
TEST_F(StoreTest, GoldSpentWhileTheQuestionIsOpenStopsThePurchase) {
  open_store_with(2000);
  store()._BuyButton(3);
  ASSERT_TRUE(store().has_pending_purchase());
  keys::kGold.write(prefs(), 10);  // spent in the gadgets section meanwhile
  store()._YesPermission();
  EXPECT_EQ(gold(), 10);
  EXPECT_FALSE(owned(3));
  EXPECT_TRUE(shows(scenes::store_names::kNotEnoughGold));
}

TEST_F(StoreTest, NoForgetsThePurchase) {
  open_store_with(2000);
  store()._BuyButton(2);
  store()._NoPermission();
  EXPECT_FALSE(store().has_pending_purchase());
  // A Yes after No finds nothing pending, even though 2000 gold would have paid for the gun.
  store()._YesPermission();
  EXPECT_EQ(gold(), 2000);
  EXPECT_FALSE(owned(2));
}

// The catalogue is saved before the gold is taken, so a failed save can stop the purchase while
// the gold is still whole. Taking the gold first could cost the player gold without giving the
// gun.
TEST_F(StoreTest, AFailedCatalogueSaveTakesNoGold) {
  open_store_with(2000);
  // Set after the store has opened, so that only the purchase meets the failure.
  fail_saves = true;
  store()._BuyButton(2);
  store()._YesPermission();
  EXPECT_EQ(gold(), 2000);
  EXPECT_FALSE(owned(2));
  // Position 2 is rifleWeapons[1]. The store's own copy must be put back as well, or the tile
  // would show a gun that the file does not hold.
  EXPECT_FALSE(store()._weapons.weapons.rifleWeapons[1].buy) << "the screen shows what the file holds";
  EXPECT_TRUE(shows("FailurePanel"));
}

// The other half of the order: the catalogue save has succeeded and only the gold write fails. The
// gun is then kept and not taken back, so the error falls in the player's favour.
TEST_F(StoreTest, AFailedGoldWriteAfterTheSaveKeepsBothTheGunAndTheGold) {
  open_store_with(2000);
  // Fails the preference writes but not the catalogue file, which is why the gun is still saved.
  counting().fail_writes = true;
  store()._BuyButton(2);
  store()._YesPermission();
  counting().fail_writes = false;
  EXPECT_TRUE(owned(2)) << "the gun is the player's";
  EXPECT_EQ(gold(), 2000) << "and no gold went missing";
}

// A button position and whether pressing buy there must open a purchase.
struct RuleCase {
  int position;
  bool buys;
};

// Gold is plentiful, so a refusal comes from the position. Position 15 is refused because its
// button opens the full view instead, and -1 and 22 lie just beyond the ends of the list.
TEST_F(StoreTest, OnlyTheListPositionsForSaleBuy) {
  const RuleCase cases[] = {{0, false}, {8, false}, {11, false}, {15, false}, {19, false}, {-1, false}, {22, false},
                            {1, true},  {4, true},  {12, true},  {16, true},  {20, true},  {21, true}};
  open_store_with(100000);
  // Takes away the two guns the player is given, so positions 0 and 8 cannot be refused merely for
  // being owned.
  edit_catalogue([](weapons::WeaponAbstract& c) {
    c.weapons.miniWeapons[0].buy = c.weapons.pistolWeapons[0].buy = false;  // as if never given
  });
  // The catalogue was edited behind an open store, which keeps its own copy until it is refreshed.
  store().Refresh();
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.position);
    store()._BuyButton(c.position);
    EXPECT_EQ(store().has_pending_purchase(), c.buys);
    // Clears an accepted purchase before the next position. Otherwise has_pending_purchase would
    // still be true when a refused position is checked.
    store()._NoPermission();
  }
  // The purchase button in the full view is a second way to buy and must refuse the same two guns.
  for (int position : {0, 8}) {
    store()._OpenFullSpecsButton(position);
    store()._PurchaseButton();
    EXPECT_FALSE(store().has_pending_purchase()) << position;
  }
}

// Button 15 in the secondary tab and position 4 stand for the same shotgun. The button only opens
// the view; the purchase is then made and saved under position 4.
TEST_F(StoreTest, TheFirstShotgunsCategoryButtonOpensItsFullViewWhereItIsBought) {
  open_store_with(5000);
  ASSERT_TRUE(tap("SecondaryTab"));
  ASSERT_TRUE(tap("BuyButton15"));
  EXPECT_TRUE(shows(scenes::store_names::kFullView));
  EXPECT_EQ(store()._currentWeapon, 4);
  ASSERT_TRUE(tap("PurchaseButton"));
  EXPECT_FALSE(shows(scenes::store_names::kFullView)) << "the view makes way for the question";
  ASSERT_TRUE(tap("YesButton"));
  EXPECT_TRUE(owned(4));
  EXPECT_EQ(keys::kShotWeapon0.read(prefs()), 1) << "bought for good: never rented";
}

// One gun to equip, the guns that must end up unequipped, and those of other groups that must stay
// equipped.
struct EquipCase {
  const char* name;
  WeaponRef chosen;
  std::vector<WeaponRef> cleared;
  std::vector<WeaponRef> kept;
};

class Equip : public StoreTest, public ::testing::WithParamInterface<EquipCase> {};

TEST_P(Equip, OneGunOfTheGroupIsEquippedAndTheOtherGroupsAreLeftAlone) {
  const EquipCase& p = GetParam();
  // The catalogue is edited before the store opens, so the store loads the prepared state and
  // offers an equip button for the chosen gun.
  open_menu_with(0);
  // Everything owned; a pistol, a rifle and a shotgun equipped first.
  edit_catalogue([](weapons::WeaponAbstract& c) {
    for (WeaponKind k : {WeaponKind::Melee, WeaponKind::Pistol, WeaponKind::Rifle, WeaponKind::Mini, WeaponKind::ShotGun,
                         WeaponKind::Sniper})
      for (weapons::Weapons& w : weapons::records_of(c.weapons, k)) w.buy = true;
    // Both pistols are marked at once, so the melee case shows that the whole group is cleared and
    // not just the first equipped gun found.
    c.weapons.pistolWeapons[0].equiped = c.weapons.pistolWeapons[1].equiped = true;
    c.weapons.shotWeapons[0].equiped = true;
    c.weapons.rifleWeapons[1].equiped = true;
  });
  menu()._StoreButton();
  run_seconds(0.6);
  // Turns kind and index into the number used in button names: the second sniper is position 7, so
  // "EquipButton7" is tapped. A weapon without a position must not be listed as chosen.
  const int position = *economy::position_of(p.chosen);
  ASSERT_TRUE(tap("EquipButton" + std::to_string(position)));
  EXPECT_TRUE(equipped(p.chosen));
  EXPECT_TRUE(shows(("Equipped" + std::to_string(position)).c_str()));
  for (const WeaponRef& r : p.cleared) EXPECT_FALSE(equipped(r)) << static_cast<int>(r.kind) << r.index;
  for (const WeaponRef& r : p.kept) EXPECT_TRUE(equipped(r)) << static_cast<int>(r.kind) << r.index;
}

// The cases cover three groups: melee with pistols, shotguns with snipers, and rifles with
// miniguns. Each keeps a gun from another group equipped, to show that clearing stops at the
// group's edge.
INSTANTIATE_TEST_SUITE_P(
    Groups, Equip,
    ::testing::Values(EquipCase{"MeleeUnequipsBothPistols",
                                {WeaponKind::Melee, 0},
                                {{WeaponKind::Pistol, 0}, {WeaponKind::Pistol, 1}},
                                {{WeaponKind::ShotGun, 0}, {WeaponKind::Rifle, 1}}},
                      EquipCase{"SniperUnequipsTheShotgunsAndTheOtherSniper",
                                {WeaponKind::Sniper, 1},
                                {{WeaponKind::ShotGun, 0}, {WeaponKind::ShotGun, 1}, {WeaponKind::Sniper, 0}},
                                {{WeaponKind::Rifle, 1}}},
                      EquipCase{"MinigunUnequipsTheRifles",
                                {WeaponKind::Mini, 1},
                                {{WeaponKind::Rifle, 0}, {WeaponKind::Rifle, 1}, {WeaponKind::Mini, 0}},
                                {{WeaponKind::ShotGun, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Position 2 is an unowned rifle in the same group as the minigun that ships equipped. Ownership
// must be checked before the group is cleared, or the refusal would leave the player without a
// primary gun.
TEST_F(StoreTest, AGunNotOwnedIsNeverEquipped) {
  open_store_with(0);
  const int writes = durable_writes();
  store()._EquipButton(2);
  EXPECT_FALSE(equipped({WeaponKind::Rifle, 1}));
  EXPECT_TRUE(equipped({WeaponKind::Mini, 0})) << "the primary group keeps its gun";
  EXPECT_EQ(durable_writes(), writes);
}

struct FigureCase {
  int position;
  const char* name;
  float damage, range, mobility, accuracy, magazine;
};

// The texts show whole numbers, while the bars divide by fixed maxima: 200 for damage, 120 for
// range and 300 for the magazine. Breaker S6 fills 120 / 200 = 0.6, 15 / 120 = 0.125 and 6 / 300 =
// 0.02.
TEST_F(StoreTest, TheFullViewShowsEachGunsRealFigures) {
  // Damage of one trigger pull (every pellet), range, mobility from the weight, accuracy, magazine.
  const FigureCase cases[] = {
      {0, "Squall M100", 14, 60, 57, 45, 100}, {1, "Halyard R30", 22, 70, 90, 75, 30},
      {4, "Breaker S6", 120, 15, 88, 30, 6},   {7, "Meridian L5", 120, 118, 73, 115, 5},
      {9, "Kestrel P15", 24, 45, 109, 75, 15}, {10, "Gutter Knife", 60, 2, 117, 100, 0},
  };
  open_store_with(0);
  for (const FigureCase& c : cases) {
    SCOPED_TRACE(c.name);
    store()._OpenFullSpecsButton(c.position);
    EXPECT_EQ(text_of(object("WeaponName")), c.name);
    EXPECT_EQ(text_of(object("DAMAGEAmount")), std::to_string(static_cast<int>(c.damage)));
    EXPECT_EQ(text_of(object("RANGEAmount")), std::to_string(static_cast<int>(c.range)));
    EXPECT_EQ(text_of(object("MOBILITYAmount")), std::to_string(static_cast<int>(c.mobility)));
    EXPECT_EQ(text_of(object("ACCURACYAmount")), std::to_string(static_cast<int>(c.accuracy)));
    EXPECT_EQ(text_of(object("MAGAZINEAmount")), std::to_string(static_cast<int>(c.magazine)));
    // The damage bar is capped at full, so a gun above 200 damage would still show 1.
    EXPECT_FLOAT_EQ(store().damageFillBar->fill_amount(), std::min(c.damage / 200.0f, 1.0f));
    EXPECT_FLOAT_EQ(store().rangeFillBar->fill_amount(), c.range / 120.0f);
    EXPECT_FLOAT_EQ(store().ammoFillBar->fill_amount(), c.magazine / 300.0f);
    // Previews are indexed by store position, so weaponModels must keep the same order as the
    // store.
    EXPECT_TRUE(store().weaponModels[static_cast<std::size_t>(c.position)]->active()) << "its own preview";
  }
}

// The catalogue stores its own copy of each gun's figures. This recomputes them from the gun's
// profile, so changing a gun without updating the shipped catalogue fails here under that weapon's
// name.
TEST_F(StoreTest, TheShippedCatalogueDescribesTheGunSetTruthfully) {
  open_menu_with(0);
  // Kept in a local because store_record gives back a pointer into it that is used throughout the
  // loop body.
  const weapons::WeaponAbstract c = saved_catalogue();
  for (int p = 0; p < economy::kStoreWeaponCount; ++p) {
    const weapons::Weapons& w = *economy::store_record(c, p);
    SCOPED_TRACE(w.Name);
    const weapons::GunProfile* gun = weapons::find_gun_profile(w.id);
    // Has to be an ASSERT, as the lines below dereference the profile.
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->info.Name, w.Name);
    const economy::StoreFigures f = economy::figures_of(*gun);
    EXPECT_EQ(w.damage, f.damage);
    EXPECT_EQ(w.range, f.range);
    EXPECT_EQ(w.mobility, f.mobility);
    EXPECT_EQ(w.accuracy, f.accuracy);
    EXPECT_EQ(w.ammo_Capacity, f.magazine);
  }
}

// Going left from 0 lands on 10, and right from there returns to 0. The reward button shows only
// while the weapon's day lies after the last claim: with 6 claimed, the day 6 knife loses it and
// the day 7 shotgun keeps it.
TEST_F(StoreTest, TheViewWrapsAroundAndShowsTheDailyRewardWhileItIsToCome) {
  open_store_with(0);
  store()._OpenFullSpecsButton(0);
  store()._LeftButton();
  EXPECT_EQ(store()._currentWeapon, 10);
  EXPECT_TRUE(shows("CollectDailyRewardButton")) << "the knife comes on day 6";
  store()._RightButton();
  EXPECT_EQ(store()._currentWeapon, 0);
  EXPECT_FALSE(shows("CollectDailyRewardButton"));
  keys::kLastClaim.write(prefs(), 6);
  // The view is opened again after the claim is written, so that the button is worked out from the
  // new value.
  store()._OpenFullSpecsButton(10);
  EXPECT_FALSE(shows("CollectDailyRewardButton"));
  store()._OpenFullSpecsButton(5);
  EXPECT_TRUE(shows("CollectDailyRewardButton")) << "the second shotgun still comes on day 7";
}

TEST_F(StoreTest, OwnedWeaponsLeaveTheFeaturedCarousels) {
  open_menu_with(0);
  // Done before the store opens, because the carousels must be built without the owned weapons.
  own({{WeaponKind::Rifle, 0}, {WeaponKind::ShotGun, 1}});
  menu()._StoreButton();
  run_seconds(0.6);
  step();
  // The first rifle: large tile 1 and small tile 8; the second shotgun: 6, 4 and the first offer.
  for (const char* gone : {"Large1", "Small8", "Large6", "Small4", "WeaponOffer1"})
    EXPECT_EQ(find_any(gone), nullptr) << gone;
  for (const char* kept : {"Large0", "Small0", "WeaponOffer2"}) EXPECT_NE(find_any(kept), nullptr) << kept;
  // Pages are made for the tiles that remain: without Large1 and Large6 the large carousel no
  // longer needs this one.
  EXPECT_EQ(find_any("LargeFeatured")->find_child("Pages/Page1"), nullptr);
}

// Tile 0 is owned and equipped, so it shows both marks and hides its price. Tile 2 is not owned,
// so it shows price and buy button and hides the equip button.
TEST_F(StoreTest, EachTileShowsItsPriceOrOwnedOrEquipped) {
  open_store_with(0);
  EXPECT_TRUE(child("Tile0", "Equipped0").active()) << "the first minigun ships equipped";
  EXPECT_TRUE(child("Tile0", "Owned").active());
  EXPECT_FALSE(child("Tile0", "Price").active());
  EXPECT_TRUE(child("Tile2", "Price").active());
  EXPECT_EQ(text_of(child("Tile2", "Price")), std::to_string(store()._weapons.weapons.rifleWeapons[1].price));
  EXPECT_EQ(text_of(child("Tile2", "Name")), "Bastion R30");
  EXPECT_TRUE(child("Tile2", "BuyButton2").active());
  EXPECT_FALSE(child("Tile2", "EquipButton2").active());
}

}  // namespace
}  // namespace economy_test
