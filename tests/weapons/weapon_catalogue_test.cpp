/*
 * Checks how a loadout group is resolved to one weapon record and how equipping a record changes
 * the catalogue. Every test builds its own in-memory WeaponsType through catalogue_with, so no
 * state passes from one test to the next. The parameterized cases run two searches over the same
 * records and compare each with its own expected answer. The later tests cover the gun id derived
 * from a choice and the effect of equip_in_group inside and outside the target group.
 */
#include "core/weapon_catalogue.hpp"

#include <gtest/gtest.h>

#include <string>

namespace weapons {
namespace {

using K = WeaponKind;
using G = LoadoutGroup;

// Two records in every group (ids: kind * 10 + position), equipped where `equipped` says.
WeaponsType catalogue_with(const std::vector<WeaponRef>& equipped) {
  WeaponsType weapons;
  for (K kind : {K::Melee, K::Pistol, K::Rifle, K::Mini, K::ShotGun, K::Sniper}) {
    for (int i = 0; i < 2; ++i)
      records_of(weapons, kind).push_back(Weapons{.equiped = false, .id = static_cast<int>(kind) * 10 + i});
  }
  // Sets the flag directly instead of going through equip_in_group, so a case can equip several
  // records of one group at once. The lookup result is dereferenced unchecked: refs must use index
  // 0 or 1.
  for (WeaponRef ref : equipped) find_record(weapons, ref)->equiped = true;
  return weapons;
}

struct OrderCase {
  // Becomes the suffix of the generated test name, so it must be unique and hold only characters
  // that googletest accepts there.
  const char* name;
  std::vector<WeaponRef> equipped;
  G group;
  // Expected answers of the two searches; nullopt means that the search finds no equipped record
  // it accepts.
  std::optional<WeaponRef> gun_manager;
  std::optional<WeaponRef> briefing;
};

class LoadoutOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(LoadoutOrderTest, GunManagerAndBriefingPickTheirRecord) {
  const OrderCase& c = GetParam();
  const WeaponsType weapons = catalogue_with(c.equipped);
  // The searches differ only in order. With rifle 1 and mini 0 equipped, the gun manager is
  // expected to give rifle 1, while the briefing gives mini 0, because it looks at first records
  // before second ones.
  EXPECT_EQ(gun_manager_choice(weapons, c.group), c.gun_manager);
  EXPECT_EQ(briefing_choice(weapons, c.group), c.briefing);
}

// The two orders agree whenever the invariant of one equipped record per group holds; the cases
// with two equipped records show where each search looks first.
INSTANTIATE_TEST_SUITE_P(
    Groups, LoadoutOrderTest,
    ::testing::Values(
        OrderCase{"PrimaryRifle", {{K::Rifle, 1}}, G::Primary, WeaponRef{K::Rifle, 1}, WeaponRef{K::Rifle, 1}},
        OrderCase{"PrimaryMini", {{K::Mini, 0}}, G::Primary, WeaponRef{K::Mini, 0}, WeaponRef{K::Mini, 0}},
        OrderCase{"PrimaryLastRifleBeatsMini", {{K::Rifle, 0}, {K::Rifle, 1}, {K::Mini, 0}}, G::Primary,
                  WeaponRef{K::Rifle, 1}, WeaponRef{K::Rifle, 0}},
        OrderCase{"PrimaryBriefingMiniFirstBeforeRifleSecond", {{K::Rifle, 1}, {K::Mini, 0}}, G::Primary,
                  WeaponRef{K::Rifle, 1}, WeaponRef{K::Mini, 0}},
        OrderCase{"PrimaryNone", {}, G::Primary, std::nullopt, std::nullopt},
        OrderCase{"SecondaryShotGun", {{K::ShotGun, 1}}, G::Secondary, WeaponRef{K::ShotGun, 1},
                  WeaponRef{K::ShotGun, 1}},
        OrderCase{"SecondarySniper", {{K::Sniper, 1}}, G::Secondary, WeaponRef{K::Sniper, 1},
                  WeaponRef{K::Sniper, 1}},
        OrderCase{"SecondaryBriefingSniperFirstBeforeShotGunSecond", {{K::ShotGun, 1}, {K::Sniper, 0}}, G::Secondary,
                  WeaponRef{K::ShotGun, 1}, WeaponRef{K::Sniper, 0}},
        OrderCase{"SecondaryNone", {{K::Rifle, 0}}, G::Secondary, std::nullopt, std::nullopt},
        OrderCase{"SupportPistol", {{K::Pistol, 1}}, G::Support, WeaponRef{K::Pistol, 1}, WeaponRef{K::Pistol, 1}},
        OrderCase{"SupportMelee", {{K::Melee, 0}}, G::Support, WeaponRef{K::Melee, 0}, WeaponRef{K::Melee, 0}},
        OrderCase{"SupportGunManagerPrefersMelee", {{K::Melee, 0}, {K::Pistol, 0}}, G::Support,
                  WeaponRef{K::Melee, 0}, WeaponRef{K::Pistol, 0}},
        OrderCase{"SupportBriefingIgnoresSecondMelee", {{K::Melee, 1}}, G::Support, WeaponRef{K::Melee, 1},
                  std::nullopt},
        OrderCase{"SupportNone", {}, G::Support, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeaponCatalogueTest, GunManagerGunIdFallsBackToGun3ForAnEmptySecondary) {
  const WeaponsType weapons = catalogue_with({{K::Mini, 1}, {K::Pistol, 0}});
  EXPECT_EQ(gun_manager_gun_id(weapons, G::Primary), static_cast<int>(K::Mini) * 10 + 1);
  // Neither a shotgun nor a sniper is equipped here, so the id comes from the constant and not
  // from a record.
  EXPECT_EQ(gun_manager_gun_id(weapons, G::Secondary), kDefaultSecondaryGunID);
  EXPECT_EQ(gun_manager_gun_id(weapons, G::Support), static_cast<int>(K::Pistol) * 10);
  // Primary and support have no fallback.
  EXPECT_EQ(gun_manager_gun_id(catalogue_with({}), G::Primary), std::nullopt);
  EXPECT_EQ(gun_manager_gun_id(catalogue_with({}), G::Support), std::nullopt);
}

TEST(WeaponCatalogueTest, EquippingAMiniClearsTheWholePrimaryGroupOnly) {
  // Starts with three equipped primary records across both kinds, so clearing just one record or
  // just the mini list would fail the checks below. The target, mini 0, starts unequipped.
  WeaponsType weapons =
      catalogue_with({{K::Rifle, 0}, {K::Rifle, 1}, {K::Mini, 1}, {K::ShotGun, 0}, {K::Sniper, 1}, {K::Pistol, 1},
                      {K::Melee, 0}});
  // The copy lets the other groups be compared as whole lists, not only by their flags.
  const WeaponsType before = weapons;
  ASSERT_TRUE(equip_in_group(weapons, {K::Mini, 0}));

  EXPECT_FALSE(weapons.rifleWeapons[0].equiped);
  EXPECT_FALSE(weapons.rifleWeapons[1].equiped);
  EXPECT_TRUE(weapons.miniWeapons[0].equiped);
  EXPECT_FALSE(weapons.miniWeapons[1].equiped);
  EXPECT_EQ(weapons.shotWeapons, before.shotWeapons);
  EXPECT_EQ(weapons.sniperWeapons, before.sniperWeapons);
  EXPECT_EQ(weapons.pistolWeapons, before.pistolWeapons);
  EXPECT_EQ(weapons.meleeWeapons, before.meleeWeapons);
  // With one equipped record left in the group, both searches must agree again.
  EXPECT_EQ(gun_manager_choice(weapons, G::Primary), (WeaponRef{K::Mini, 0}));
  EXPECT_EQ(briefing_choice(weapons, G::Primary), (WeaponRef{K::Mini, 0}));
}

TEST(WeaponCatalogueTest, EquippingAMissingRecordChangesNothing) {
  WeaponsType weapons = catalogue_with({{K::Rifle, 0}});
  const WeaponsType before = weapons;
  // Index 5 is past the two rifles. Rifle 0 must stay equipped, so the group may not be cleared
  // before the target is known to exist.
  EXPECT_FALSE(equip_in_group(weapons, {K::Rifle, 5}));
  EXPECT_EQ(weapons, before);
}

}  // namespace
}  // namespace weapons
