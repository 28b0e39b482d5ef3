// The two shotgun rentals: each on its own keys from its claim, over at exactly its end (not at a
// whole hour before it), over when the clock is set back before its start, taken back whatever day
// the ladder is on, checked when the store opens, while it is open and when the gun manager builds
// the loadout; a gun bought with gold is never taken back.
#include "economy/economy_fixture.hpp"

#include "economy/price_table.hpp"
#include "economy/rentals.hpp"
#include "economy/weapon_timer.hpp"
#include "weapons/gun_range.hpp"

namespace economy_test {
namespace {

using economy::Rental;
using economy::RentalState;
using weapons::WeaponKind;

// Follows the two shotgun rentals from claim to take-back, first as plain calls on in-memory keys,
// then through the store scene, and last through the gun rig. A rental is started at a given
// moment, the clock is moved or a later moment passed in, and the remaining time, the catalogue
// record and the tile are checked. The first rental lasts 3600 seconds and the second 10800; those
// lengths also pick the keys read here. The scene tests share a helper that puts the keys and the
// catalogue in the state a claim leaves.
const Rental& first_rental() { return economy::rentals()[0]; }
const Rental& second_rental() { return economy::rentals()[1]; }

// The offset is counted from the start of the rental and may be negative, which stands for a clock
// set back to before the claim.
struct LeftCase {
  const char* name;
  double seconds_after_start;
  bool over;
};

class SecondRentalEnd : public ::testing::TestWithParam<LeftCase> {};

TEST_P(SecondRentalEnd, EndsAtItsEndAndNotAtAWholeHourBefore) {
  auto prefs = engine::make_memory_prefs();
  const engine::WallSeconds start = 1799143200.0;
  economy::start_rental(*prefs, second_rental(), start);
  const auto left = economy::rental_remaining(*prefs, second_rental(), start + GetParam().seconds_after_start);
  ASSERT_TRUE(left.has_value());
  // Zero or less means over, so the rental has ended at exactly 10800 seconds. One second before
  // the start, a plain end minus now would give 10801 and look like time left; the start has to be
  // checked as well.
  EXPECT_EQ(*left <= 0.0, GetParam().over) << *left;
}

INSTANTIATE_TEST_SUITE_P(Moments, SecondRentalEnd,
                         ::testing::Values(LeftCase{"TwoHoursLeft", 3600.0, false}, LeftCase{"OneHourLeft", 7200.0, false},
                                           LeftCase{"OneSecondLeft", 10799.0, false}, LeftCase{"AtItsEnd", 10800.0, true},
                                           LeftCase{"Afterwards", 11000.0, true},
                                           LeftCase{"ClockSetBackBeforeItsStart", -1.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first rental is left expired and the shared moment stale before the second starts four days
// later. One minute in, the second must have 10800 - 60 = 10740 seconds left, whatever the other
// keys hold.
TEST(Rentals, EachRunsOnItsOwnKeysSoAnAbandonedFirstNeverEndsTheSecond) {
  auto prefs = engine::make_memory_prefs();
  const engine::WallSeconds t = 1799143200.0;
  economy::start_rental(*prefs, first_rental(), t);
  // The first was never taken back (an older version's keys say so), and the shared moment is old.
  keys::kWeaponNextTime.write(*prefs, "2027-01-05 11:00:00 +00:00");
  economy::start_rental(*prefs, second_rental(), t + 4 * 86400.0);
  const auto left = economy::rental_remaining(*prefs, second_rental(), t + 4 * 86400.0 + 60.0);
  ASSERT_TRUE(left.has_value());
  EXPECT_DOUBLE_EQ(*left, 10800.0 - 60.0) << "the second starts from its own claim";
  EXPECT_LE(*economy::rental_remaining(*prefs, first_rental(), t + 4 * 86400.0), 0.0);
}

// An owned shotgun with no moments of its own gets a full rental from now instead of being taken
// as expired. The second gun is not owned, so a single rental starts. The pointer comparison
// requires the settlement to refer to the table's own entries, not to copies.
TEST(Rentals, ARentalFromAnOlderVersionWithoutItsOwnMomentsStartsNow) {
  auto prefs = engine::make_memory_prefs();
  keys::kLastClaim.write(*prefs, 4);  // day 3 claimed, the store never opened since
  weapons::WeaponAbstract catalogue;
  catalogue.weapons.shotWeapons = {weapons::Weapons{.Name = "A", .buy = true}, weapons::Weapons{.Name = "B"}};
  const economy::Settlement s = economy::settle_catalogue(catalogue, *prefs, 1799143200.0);
  ASSERT_EQ(s.started.size(), 1u);
  EXPECT_EQ(s.started[0], &first_rental());
  EXPECT_TRUE(s.taken_back.empty());
  EXPECT_TRUE(catalogue.weapons.shotWeapons[0].buy);
}

class RentalStoreTest : public EconomyFixture {
 protected:
  /// The first shotgun lent by a day-3 claim `hours_ago` hours ago, and equipped.
  void lend_first(double hours_ago, int last_claim = 3) {
    // A negative number of hours puts the start in the future, which is how the set-back clock is
    // played out.
    const engine::WallSeconds start = engine().wall_clock().now() - hours_ago * 3600.0;
    economy::start_rental(prefs(), first_rental(), start);
    keys::kLastClaim.write(prefs(), last_claim);
    edit_catalogue([](weapons::WeaponAbstract& c) {
      c.weapons.shotWeapons[0].buy = true;
      // A lent gun carries price 0, so taking it back has to restore the list price too, or the
      // gun would return to the store for nothing.
      c.weapons.shotWeapons[0].price = 0;
      weapons::equip_in_group(c.weapons, {WeaponKind::ShotGun, 0});
    });
  }
  std::string tile_time(int position) { return text_of(child("Tile" + std::to_string(position), "Time")); }
};

// The same shotgun has two tiles, 4 among all weapons and 15 on the secondary tab, and both must
// show the time. After 0.6 seconds 3599.4 remain, shown rounded down as 0:59:59.
TEST_F(RentalStoreTest, TheTileCountsDownAndTheGunGoesBackTheMomentItIsOver) {
  write_returning_player();
  open_main_menu();
  lend_first(0.0);
  menu()._StoreButton();
  run_seconds(0.6);
  EXPECT_EQ(tile_time(4), "CAN USE TILL: 0:59:59");
  ASSERT_TRUE(tap("SecondaryTab"));
  EXPECT_EQ(tile_time(15), "CAN USE TILL: 0:59:59");
  EXPECT_TRUE(child("Tile15", "Equipped15").active());

  // The store stays open while the hour passes, so the take-back has to come from the running
  // frames and not from an opening. The value 2 marks the rental as taken back, and its end key is
  // removed.
  hours_later(1.0);
  step(2);
  const weapons::Weapons shotgun = saved_record(4);
  EXPECT_FALSE(shotgun.buy);
  EXPECT_FALSE(shotgun.equiped);
  EXPECT_EQ(shotgun.price, economy::list_price(4)) << "back on sale";
  EXPECT_EQ(keys::RewardTime(3600).read(prefs()), 2);
  EXPECT_FALSE(keys::RentalEnd(3600).exists(prefs()));
  EXPECT_EQ(tile_time(15), "");
  EXPECT_TRUE(child("Tile15", "BuyButton15").active());
}

struct TakeBackCase {
  const char* name;
  double hours_ago;
  int last_claim;
  bool taken_back;
};

class TakeBack : public RentalStoreTest, public ::testing::WithParamInterface<TakeBackCase> {};

// Half an hour into the one-hour rental the gun stays; after 2 or 30 hours it goes, even though
// day four was claimed in the last case. Where it goes, the owned sniper rifle is equipped in its
// place; where it stays, the rifle must not push it out.
TEST_P(TakeBack, TheStoreOpeningTakesBackARentalThatIsOverOnWhateverDay) {
  const TakeBackCase& p = GetParam();
  write_returning_player();
  open_main_menu();
  lend_first(p.hours_ago, p.last_claim);
  // A sniper rifle owned: it takes the shotgun's place in the loadout.
  edit_catalogue([](weapons::WeaponAbstract& c) { c.weapons.sniperWeapons[0].buy = true; });
  menu()._StoreButton();
  run_seconds(0.6);
  const weapons::WeaponAbstract c = saved_catalogue();
  EXPECT_EQ(c.weapons.shotWeapons[0].buy, !p.taken_back);
  EXPECT_EQ(c.weapons.sniperWeapons[0].equiped, p.taken_back) << "the group's owned default";
  EXPECT_EQ(keys::RewardTime(3600).read(prefs()), p.taken_back ? 2 : 0);
  // A later opening leaves it alone.
  menu().EnablePanel(frontend::MainMenuManager::kHomePanel);
  run_seconds(0.6);
  // Counted after the first opening has settled everything, so a further save would mean that
  // settling repeats work already done.
  const int saves = file_saves;
  menu()._StoreButton();
  run_seconds(0.6);
  EXPECT_EQ(file_saves, saves);
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeBack,
                         ::testing::Values(TakeBackCase{"RunningOnDayThree", 0.5, 3, false},
                                           TakeBackCase{"OverOnDayThree", 2.0, 3, true},
                                           TakeBackCase{"OverAfterDayFourWasClaimed", 30.0, 4, true},
                                           TakeBackCase{"ClockSetBackBeforeItsStart", -2.0, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rental set up here is five hours old and would long be over. The purchase key must win
// against it: the gun stays, with no time and no reward badge on its tile.
TEST_F(RentalStoreTest, AShotgunBoughtWithGoldIsNeverRentedNorTakenBack) {
  write_returning_player();
  open_main_menu();
  keys::kShotWeapon0.write(prefs(), 1);
  lend_first(5.0);
  menu()._StoreButton();
  run_seconds(0.6);
  EXPECT_TRUE(saved_record(4).buy);
  EXPECT_EQ(tile_time(4), "");
  EXPECT_FALSE(child("Tile4", "DailyRewardButton4").active()) << "no daily reward to come";
}

TEST_F(RentalStoreTest, AShotgunOwnedBeforeItsDayIsNotLentSoNeverTakenBack) {
  // Carried over from an older install: owned, but never bought in this store.
  write_returning_player();
  keys::kDailyBonus.write(prefs(), 7);
  keys::kLastClaim.write(prefs(), 6);
  keys::kLastReward.write(prefs(), static_cast<int>(engine().wall_clock().now() - 86400.0));
  // Ownership is set before the menu opens, so the later claim meets a gun that is already owned.
  edit_catalogue([](weapons::WeaponAbstract& c) { c.weapons.shotWeapons[1].buy = true; });
  open_main_menu();
  run_seconds(0.6);
  hours_later(301.0 / 3600.0);
  step(2);
  ASSERT_TRUE(tap("ClaimButton"));
  EXPECT_EQ(economy::rental_state(prefs(), second_rental()), RentalState::Bought) << "kept for good";
  // Five hours exceed the second rental's three, so a rental started by mistake at the claim would
  // be over when the store opens.
  hours_later(5.0);
  menu()._StoreButton();
  run_seconds(0.6);
  EXPECT_TRUE(saved_record(5).buy);
}

// With nothing lent or bought, both shotgun tiles carry the badge.
TEST_F(RentalStoreTest, TheDailyRewardBadgeShowsUntilTheGunIsLent) {
  write_returning_player();
  open_main_menu();
  menu()._StoreButton();
  run_seconds(0.6);
  EXPECT_TRUE(child("Tile4", "DailyRewardButton4").active());
  EXPECT_TRUE(child("Tile5", "DailyRewardButton5").active());
}

// The rig is held back by the options and built only once the clock and the rental are in place,
// because the loadout is decided while it is built. The rental began four hours ago and lasts
// three, so the equipped shotgun must give way to the default secondary.
TEST(RentalLoadout, TheGunManagerNeverCarriesARentalThatIsOver) {
  weapons_test::GunRange::Options options;
  options.with_rig = false;
  options.equipped = {0, 1, 2, 0, 1, 0};  // the second shotgun
  weapons_test::GunRange range(options);
  range.engine.wall_clock().set_now(1799143200.0);
  economy::start_rental(range.engine.prefs(), second_rental(), 1799143200.0 - 4 * 3600.0);
  range.engine.begin_batch();
  range.rig = weapons::build_gun_rig(*range.camera, weapons::GunRigOptions{});
  range.engine.end_batch();
  range.step();
  ASSERT_NE(range.manager().Slot(1), nullptr);
  EXPECT_EQ(range.manager().Slot(1)->GunID, weapons::kDefaultSecondaryGunID) << "not the Warden S8 (4)";
  // Loading the catalogue afresh shows that the take-back was saved and not merely applied to the
  // rig's loadout.
  const weapons::WeaponAbstract c = weapons::load_weapon_catalogue(core::GameServices::of(range.engine).data_files(),
                                                                   range.engine.prefs(), range.engine.resources());
  EXPECT_FALSE(c.weapons.shotWeapons[1].buy);
}

}  // namespace
}  // namespace economy_test
