// The gun manager: the loadout from the catalogue, switching, the quick grenade from the saved
// count, and picking up guns.
#include "gun_range.hpp"

#include "engine/log.hpp"
#include "kit/kv_gun_pickup.hpp"
#include "kit/kv_loadout_display.hpp"
#include "kit/kv_pick_up_manager.hpp"
#include "weapons/kv_projectile.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using weapons_test::Equipped;
using weapons_test::GunRange;

struct LoadoutCase {
  const char* name;
  Equipped equipped;
  std::array<int, 4> ids;
  bool has_secondary;
};

class Loadouts : public ::testing::TestWithParam<LoadoutCase> {};

// A rifle wins slot 0 over a Mini, and a melee weapon wins slot 2 over a pistol: {1, 2, 2, 0, 1,
// 0} gives guns 1, 4, 5 and 0. With neither shotgun nor sniper equipped, slot 1 still holds gun 3
// while HasSecondary() is false, so a filled slot 1 doesn't prove a secondary.
TEST_P(Loadouts, TheCatalogueChoosesTheFourSlots) {
  GunRange::Options options;
  options.equipped = GetParam().equipped;
  options.grenades = 4;
  GunRange range(options);
  range.step();
  auto& m = range.manager();
  for (int slot = 0; slot < 4; ++slot) {
    ASSERT_NE(m.Slot(slot), nullptr) << slot;
    EXPECT_EQ(m.Slot(slot)->GunID, GetParam().ids[static_cast<std::size_t>(slot)]) << slot;
  }
  EXPECT_EQ(m.HasSecondary(), GetParam().has_secondary);
  EXPECT_EQ(m.Slot(3)->bulletsPerClip, 4) << "the grenade's magazine is the saved count";
  auto* display = kit::kv_LoadoutDisplay::Find(range.engine);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->slots[0].gunId, GetParam().ids[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogues, Loadouts,
    ::testing::Values(LoadoutCase{"RifleTwoPistolOneNoSecondary", {2, 0, 0, 0, 1, 0}, {2, 3, 5, 0}, false},
                      LoadoutCase{"MeleeWinsOverAPistol", {1, 0, 0, 0, 1, 1}, {1, 3, 7, 0}, false},
                      LoadoutCase{"MiniSniperPistolTwo", {0, 1, 0, 2, 2, 0}, {10, 9, 6, 0}, true},
                      LoadoutCase{"RifleOverMini", {1, 2, 2, 0, 1, 0}, {1, 4, 5, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Loadout, AnIdentifierWithoutAGunLeavesItsSlotEmpty) {
  GunRange::Options options;
  // The range skips its own rig, so that the log capture is running before the test builds one
  // from a shorter list of guns.
  options.with_rig = false;
  options.equipped = {2, 0, 1, 0, 1, 0};
  GunRange range(options);
  engine::log::Capture log;
  weapons::GunRigOptions rig_options;
  rig_options.gunIds = {0, 2, 5, 7};  // no shotgun 3
  range.engine.begin_batch();
  range.rig = weapons::build_gun_rig(*range.camera, rig_options);
  range.engine.end_batch();
  range.step();
  EXPECT_TRUE(log.contains("Gun: 3 has not been added on this player list."));
  EXPECT_EQ(range.manager().Slot(1), nullptr);
  EXPECT_EQ(range.manager().Slot(0)->GunID, 2);
  range.input().tap("2");
  range.step(3);
  EXPECT_EQ(range.manager().m_Current, 0) << "the keys never select an empty slot";
}

TEST(Loadout, AnUnreadableCatalogueLeavesThePlayerUnarmedWithoutACrash) {
  GunRange::Options options;
  options.with_rig = false;
  GunRange range(options);
  // No stored catalogue, no backup and no shipped resource to seed one from.
  for (const auto& entry : std::filesystem::directory_iterator(range.data_dir)) std::filesystem::remove_all(entry.path());
  // The constructor has already saved a catalogue, which is why the folder was emptied first. This
  // path doesn't exist, so the resources can't supply one either.
  range.engine.set_resources(engine::TextResources(range.data_dir / "no-content"));
  engine::log::Capture log;
  range.engine.begin_batch();
  range.rig = weapons::build_gun_rig(*range.camera);
  range.engine.end_batch();
  range.step(3);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(range.manager().Slot(slot), nullptr);
  EXPECT_EQ(range.manager().GetCurrentGunID(), -1);
  EXPECT_TRUE(log.contains("could not load the weapon catalogue"));
}

struct CycleCase {
  const char* name;
  bool secondary;
  std::array<int, 4> next;
  std::array<int, 4> previous;
};

class SlotCycle : public ::testing::TestWithParam<CycleCase> {};

// Each table is indexed by the slot being left. With a secondary the order is 0, 1, 2, 3 and round
// again. Without one the only destinations are 0 and 2: next takes 0 and 1 to 2, and 2 and 3 to 0.
// The number keys still reach slots 1 and 3, which is how the loop gets to each start.
TEST_P(SlotCycle, NextAndPreviousFollowTheTable) {
  GunRange::Options options;
  options.equipped = GetParam().secondary ? Equipped{1, 0, 1, 0, 1, 0} : Equipped{1, 0, 0, 0, 1, 0};
  GunRange range(options);
  range.step(2);
  auto& m = range.manager();
  for (int from = 0; from < 4; ++from) {
    for (int direction = 0; direction < 2; ++direction) {
      range.input().tap(std::to_string(from + 1));
      range.seconds(m.SwichTime + 0.1);
      ASSERT_EQ(m.m_Current, from);
      weapons::kv_Gun* leaving = m.Slot(from);
      // The call returns the new slot at once, but the change takes SwichTime. CanSwich is false
      // until then, so each pass waits a little longer than that before it goes on.
      const int to = direction == 0 ? m.SwitchNext() : m.SwitchPrevious();
      const auto& table = direction == 0 ? GetParam().next : GetParam().previous;
      EXPECT_EQ(to, table[static_cast<std::size_t>(from)]) << from << (direction == 0 ? " next" : " previous");
      EXPECT_FALSE(m.CanSwich);
      EXPECT_FALSE(leaving->CanFire) << "the gun left is put away";
      range.seconds(m.SwichTime + 0.1);
      EXPECT_TRUE(m.CanSwich);
      EXPECT_TRUE(m.Slot(to)->entity().active_in_tree());
      if (to != from) EXPECT_FALSE(leaving->entity().active_in_tree());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Loadouts, SlotCycle,
                         ::testing::Values(CycleCase{"WithSecondary", true, {1, 2, 3, 0}, {3, 0, 1, 2}},
                                           CycleCase{"WithoutSecondary", false, {2, 2, 0, 0}, {2, 0, 0, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Switching, TheScrollWheelCyclesAndRaisesTheChangeOfWeapon) {
  GunRange range;
  range.step(2);
  int changed = -1;
  kit::kv_EventHub::of(range.engine).ChangeWeapon.subscribe([&](int id) { changed = id; });
  // The default loadout has no secondary, so one step forward from slot 0 lands on slot 2, as in
  // the cycle table above.
  range.input().add_axis_delta("Mouse ScrollWheel", 1.0f);
  range.step();
  EXPECT_EQ(range.manager().m_Current, 2);
  range.seconds(range.manager().SwichTime + 0.1);
  EXPECT_EQ(changed, range.manager().Slot(2)->GunID);
}

// With "Grenade" 2 a tap throws one grenade; a second tap inside the 3-second lock throws
// nothing until the lock lifts.
TEST(QuickGrenade, OneGrenadePerTapAndThreeSecondsBetweenThem) {
  GunRange::Options options;
  options.grenades = 2;
  GunRange range(options);
  range.step(2);
  range.seconds(1.5);
  auto& m = range.manager();
  // Counts the projectiles that exist at the moment of the call, not those thrown in total.
  auto thrown = [&] { return range.engine.find_every<weapons::kv_Projectile>().size(); };
  const int previous = m.m_Current;

  range.input().tap("Grenade");
  range.step(2);
  EXPECT_TRUE(m.isFastFire);
  EXPECT_EQ(m.m_Current, 3);
  EXPECT_EQ(range.engine.prefs().get_int("Grenade"), 1);
  range.seconds(1.2);
  EXPECT_EQ(thrown(), 1u);
  range.seconds(0.4);
  EXPECT_FALSE(m.isFastFire);
  EXPECT_EQ(m.m_Current, previous) << "back to the gun used before";
  EXPECT_TRUE(m.CanSwich);

  // Inside the lock (about 2 s after the first tap).
  range.input().tap("Grenade");
  range.seconds(0.8);
  EXPECT_EQ(range.engine.prefs().get_int("Grenade"), 1);
  EXPECT_FALSE(m.isFastFire);
  range.seconds(0.6);
  EXPECT_EQ(range.engine.prefs().get_int("Grenade"), 0) << "the request waits for the lock to lift";
  EXPECT_TRUE(m.isFastFire);
  range.seconds(2.0);
  EXPECT_EQ(range.engine.prefs().get_int("Grenade"), 0);
  range.input().tap("Grenade");
  range.seconds(4.0);
  EXPECT_FALSE(m.isFastFire) << "no grenade left: the action raises nothing";
}

TEST(QuickGrenade, TheThrownGrenadeGoesOffAfterItsFuse) {
  GunRange range;
  auto dummy = range.add_dummy({1.5f, 0.0f, 2.5f});
  range.add_box("Wall", {0.0f, 2.0f, 7.0f}, {10.0f, 4.0f, 0.5f}, "Concrete");
  range.step(2);
  range.seconds(1.5);
  range.aim_at({0.0f, 1.5f, 6.0f});
  range.input().tap("Grenade");
  range.seconds(6.0);
  // The body and head boxes share one hit count, so 1 means that the blast struck the soldier once
  // and not once for each box.
  ASSERT_EQ(dummy->hits, 1);
  EXPECT_GT(dummy->damages.front(), 0.0f);
}

TEST(PickUp, AGunAlreadyHeldOnlyAddsAmmunition) {
  GunRange range;
  range.step(2);
  auto& m = range.manager();
  weapons::kv_Gun& held = *m.Slot(2);  // the pistol
  const int reserve = held.numberOfClips;
  int changes = 0;
  kit::kv_EventHub::of(range.engine).ChangeWeapon.subscribe([&](int) { ++changes; });
  kit::GunPickupEvent e;
  e.ID = held.GunID;
  e.Clips = 2;
  e.Bullets = 4;
  kit::kv_EventHub::of(range.engine).GunPickup.raise(e);
  // With loose rounds, each magazine is turned into its rounds and the 4 single ones are added on
  // top.
  EXPECT_EQ(held.numberOfClips, reserve + 4 + 2 * held.bulletsPerClip);
  EXPECT_TRUE(m.CanSwich);
  range.seconds(3.0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(m.m_Current, 0);
}

TEST(PickUp, WithEveryslotFullTheActiveGunIsDroppedWithItsAmmunition) {
  GunRange range;
  range.step(2);
  auto& m = range.manager();
  weapons::kv_Gun& old = *m.Slot(0);  // minigun 10
  old.numberOfClips = 150;
  old.bulletsLeft = 17;
  kit::GunPickupEvent e;
  e.ID = 1;
  e.Clips = 3;
  e.Bullets = 30;
  kit::kv_EventHub::of(range.engine).GunPickup.raise(e);
  EXPECT_FALSE(m.CanSwich);
  EXPECT_EQ(m.Slot(0)->GunID, 1);
  range.seconds(m.PickUpTime + 0.1);
  EXPECT_TRUE(m.CanSwich);
  EXPECT_TRUE(m.Slot(0)->entity().active_in_tree());
  EXPECT_FALSE(old.entity().active_in_tree());
  // The reserve comes from the magazines alone, 3 * 30 = 90. The event's 30 Bullets are not part
  // of it, unlike for a gun already held.
  EXPECT_EQ(m.Slot(0)->numberOfClips, 3 * 30) << "three magazines of loose rounds";

  const auto pickups = range.engine.find_every<kit::kv_GunPickup>();
  ASSERT_EQ(pickups.size(), 1u);
  EXPECT_EQ(pickups[0]->GunID, 10);
  // The pickup carries whole magazines: 150 loose rounds at 100 to a magazine make 1, and the
  // other 50 are not carried. The 17 rounds from the magazine travel apart as Bullets.
  EXPECT_EQ(pickups[0]->Clips, 150 / 100);
  EXPECT_EQ(pickups[0]->Bullets, 17);
  EXPECT_LT(glm::distance(pickups[0]->transform().position(), m.TrowPoint->transform().position()), 1.0f);
}

TEST(PickUp, ADroppedGunCanBeWalkedOverAndPickedUpAgain) {
  GunRange range;
  range.step(2);
  auto& m = range.manager();
  auto& pum = *kit::kv_PickUpManager::Find(range.engine);
  // The pickup lies where the player stands, so it is collected without any input. One pickup at
  // the end means that gun 2 was taken and gun 10 put down.
  pum.SpawnPickup(2, 2, 30, {0.0f, 0.5f, 0.0f});
  range.seconds(2.0 + m.PickUpTime);
  EXPECT_EQ(m.Slot(0)->GunID, 2);
  EXPECT_EQ(range.engine.find_every<kit::kv_GunPickup>().size(), 1u) << "the minigun lies there now";
}

TEST(PickUp, WithoutAPickUpManagerThePickupIsRefused) {
  GunRange range;
  range.step(2);
  // Destroying the entity removes the manager from the scene, and the reset below clears the
  // reference that the gun manager holds to it.
  range.engine.destroy(kit::kv_PickUpManager::Find(range.engine)->entity());
  range.step();
  range.manager().PUM.reset();
  engine::log::Capture log;
  kit::GunPickupEvent e;
  e.ID = 1;
  kit::kv_EventHub::of(range.engine).GunPickup.raise(e);
  EXPECT_TRUE(log.contains("Need a 'Pick Up Manager' in scene!"));
  EXPECT_EQ(range.manager().Slot(0)->GunID, 10);
}

TEST(PickUp, DyingDropsTheCurrentGunInWholeMagazines) {
  GunRange range;
  range.step(2);
  auto& m = range.manager();
  m.Slot(0)->numberOfClips = 250;
  m.Slot(0)->bulletsLeft = 9;
  // 250 rounds at 100 to a magazine give 2 whole ones, and the 50 left over are not carried. The 9
  // in the magazine go along as Bullets.
  m.ThrwoCurrent(true);
  const auto pickups = range.engine.find_every<kit::kv_GunPickup>();
  ASSERT_EQ(pickups.size(), 1u);
  EXPECT_EQ(pickups[0]->Clips, 2);
  EXPECT_EQ(pickups[0]->Bullets, 9);
}

}  // namespace
