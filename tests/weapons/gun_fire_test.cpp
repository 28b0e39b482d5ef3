// The player's guns: the fire clock, taps, pellets, reserves and reloads, the knife's reach, the
// fire-mode switch, ammunition pickups and the empty-gun switch.
#include "gun_range.hpp"

#include "engine/audio/audio.hpp"
#include "engine/log.hpp"
#include "kit/kv_player_interface.hpp"
#include "weapons/kv_weapon_animator.hpp"
#include "kit/kv_weapon_sync.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using weapons::AmmunitionType;
using weapons::GunType;
using weapons_test::GunRange;

// Rounds fired so far, as the class-wide counter sees them.
int shots() { return weapons::kv_Gun::bulletCount.get(); }

TEST(GunRange, RigBuildsTheLoadoutAndDrawsTheFirstSlot) {
  GunRange range;
  range.step(2);
  auto& m = range.manager();
  ASSERT_NE(m.Slot(0), nullptr);
  EXPECT_EQ(m.Slot(0)->GunID, 10);  // the seed's equipped Mini
  EXPECT_TRUE(m.Slot(0)->entity().active_in_tree());
  EXPECT_EQ(m.GetCurrentGunID(), 10);
}

// fire_rate is the period in seconds between rounds. The tap count and the wait below both derive
// from it, so it must match the gun's own rate.
struct TapCase {
  int gun;
  float fire_rate;
};

class PistolTaps : public ::testing::TestWithParam<TapCase> {};

// Tapping every other frame, faster than the fire rate: one round per fire period, never more.
TEST_P(PistolTaps, ExtraTapsWithinTheFirePeriodDoNothing) {
  GunRange range;
  range.step();
  auto& gun = range.draw(GetParam().gun);
  // The tests compare differences of the counter, so rounds counted by an earlier test in the same
  // process don't matter.
  const int before = shots();
  range.input().tap("Fire");
  range.step(2);
  EXPECT_EQ(shots() - before, 1);
  // Taps within the period.
  const int frames_in_period = static_cast<int>(GetParam().fire_rate * 60.0f) - 3;
  for (int f = 0; f + 2 <= frames_in_period; f += 2) {
    range.input().tap("Fire");
    range.step(2);
  }
  EXPECT_EQ(shots() - before, 1);
  // Another full period opens the clock whatever was left of the first. One new tap then gives one
  // round, which shows that the ignored taps weren't queued.
  range.seconds(GetParam().fire_rate);
  range.input().tap("Fire");
  range.step(2);
  EXPECT_EQ(shots() - before, 2);
  EXPECT_EQ(gun.bulletsLeft, gun.bulletsPerClip - 2);
}

INSTANTIATE_TEST_SUITE_P(Pistols, PistolTaps, ::testing::Values(TapCase{5, 0.2f}, TapCase{6, 0.18f}));

class AutomaticGuns : public ::testing::TestWithParam<int> {};

// A clock that kept adding up idle time would owe a minute of rounds and pay them out on the first
// frame. The button is down for one frame, and one round must come of it.
TEST_P(AutomaticGuns, AnIdleMinuteFiresOneRoundNotABacklog) {
  GunRange range;
  range.step();
  range.draw(GetParam());
  range.seconds(60.0);
  const int before = shots();
  range.input().press_button("Fire");
  range.step();
  range.input().release_button("Fire");
  range.step();
  EXPECT_EQ(shots() - before, 1);
}

INSTANTIATE_TEST_SUITE_P(Machineguns, AutomaticGuns, ::testing::Values(1, 2, 10, 11));

struct LongFrameCase {
  int gun;
  const char* button;  // held for machine guns, tapped for pistols
};

class ThreePeriodsInOneFrame : public ::testing::TestWithParam<LongFrameCase> {};

// A frame as long as three fire periods would allow three rounds, but the magazine holds two and
// the reserve nothing. The gun must check the magazine for each round inside the frame, or
// bulletsLeft would end at -1.
TEST_P(ThreePeriodsInOneFrame, TwoRoundsAreSpentAndTheMagazineStopsAtZero) {
  GunRange::Options options;
  GunRange range(options);
  range.step();
  auto& gun = range.draw(GetParam().gun);
  gun.bulletsLeft = 2;
  gun.numberOfClips = 0;
  range.step();
  engine::HeadlessRunner slow(range.engine, 3, gun.Info.FireRate * 3.0f);
  const int before = shots();
  range.input().press_button("Fire");
  slow.step();
  EXPECT_EQ(shots() - before, 2);
  EXPECT_EQ(gun.bulletsLeft, 0);
  slow.step(2);
  EXPECT_EQ(shots() - before, 2);
}

INSTANTIATE_TEST_SUITE_P(Guns, ThreePeriodsInOneFrame,
                         ::testing::Values(LongFrameCase{1, "Fire"}, LongFrameCase{10, "Fire"},
                                           LongFrameCase{5, "Fire"}));

class Shotguns : public ::testing::TestWithParam<int> {};

// The counter goes up once for each pellet, while the magazine loses one round for each shot. With
// 10 pellets, two shots make 20 counted, two rounds gone and 20 Fired records in the sync log.
TEST_P(Shotguns, EveryShotIsAllItsPelletsForOneRound) {
  GunRange range;
  range.step();
  auto& gun = range.draw(GetParam());
  auto* sync = range.rig.rig->find<kit::kv_WeaponSync>();
  sync->Clear();
  const int before = shots();
  for (int shot = 1; shot <= 2; ++shot) {
    range.input().tap("Fire");
    range.step(2);
    EXPECT_EQ(shots() - before, shot * gun.pelletsPerShot);
    EXPECT_EQ(gun.bulletsLeft, gun.bulletsPerClip - shot);
    range.seconds(gun.Info.FireRate + 0.05);
  }
  EXPECT_EQ(sync->CountOf(kit::kv_WeaponSync::Record::Kind::Fired), 2 * gun.pelletsPerShot);
  // Pins the number itself, because the checks above scale with it and would pass with another.
  EXPECT_EQ(gun.pelletsPerShot, 10);
}

INSTANTIATE_TEST_SUITE_P(Pellets, Shotguns, ::testing::Values(3, 4));

struct ReloadCase {
  const char* name;
  AmmunitionType ammo;
  int left;             // rounds in the magazine before the reload
  int reserve_after_setup;
  int reserve_after_reload;
};

class Reloads : public ::testing::TestWithParam<ReloadCase> {};

// A rifle set up with 5 magazines of 30.
TEST_P(Reloads, TheReserveCountsAsTheAmmunitionTypeSays) {
  GunRange::Options options;
  options.ammo = GetParam().ammo;
  GunRange range(options);
  auto& gun = range.gun(1);
  gun.numberOfClips = 5;
  // Clearing the flag makes Initialized() run its setup again: 5 magazines of 30 become 150 loose
  // rounds for Bullets and stay 5 for Clips. The draw below calls Initialized() once more, and the
  // expected totals hold only if that call converts nothing.
  gun.isInitialized = false;
  gun.Initialized();
  EXPECT_EQ(gun.numberOfClips, GetParam().reserve_after_setup);
  range.step();
  range.draw(1);
  // Ten of 30 rounds are left, so 20 are missing. Loose rounds go from 150 to 130; a magazine
  // costs one of the 5, and the ten old rounds don't return to the reserve.
  gun.bulletsLeft = GetParam().left;
  range.input().tap("R");
  range.step();
  // The key press requests the reload, which starts after a delay of 0.2 s, the first term of the
  // wait below.
  EXPECT_TRUE(gun.reloadPending());
  range.seconds(0.2 + gun.Info.ReloadTime + 0.1);
  EXPECT_FALSE(gun.isReloading);
  EXPECT_EQ(gun.bulletsLeft, 30);
  EXPECT_EQ(gun.numberOfClips, GetParam().reserve_after_reload);
  EXPECT_TRUE(gun.CanFire);
}

INSTANTIATE_TEST_SUITE_P(Ammunition, Reloads,
                         ::testing::Values(ReloadCase{"LooseRoundsMoveOnlyWhatIsMissing", AmmunitionType::Bullets, 10,
                                                      150, 130},
                                           ReloadCase{"MagazinesCostOneAndFillIt", AmmunitionType::Clips, 10, 5, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

class InterruptedReloads : public ::testing::TestWithParam<AmmunitionType> {};

// Switching away in the middle of a reload and back finishes it without charging twice.
TEST_P(InterruptedReloads, ResumeWhenDrawnAgainAndChargeOnce) {
  GunRange::Options options;
  options.ammo = GetParam();
  options.equipped.shotgun = 1;
  GunRange range(options);
  range.step(2);
  auto& m = range.manager();
  weapons::kv_Gun& gun = *m.Slot(0);
  range.seconds(1.0);
  gun.bulletsLeft = 40;
  const int reserve = gun.numberOfClips;
  range.input().tap("R");
  // This gets past the 0.2 s delay and one second into the reload. The assertion below stops the
  // test if there is no running reload to interrupt.
  range.seconds(0.2 + 1.0);
  ASSERT_TRUE(gun.isReloading);
  range.input().tap("2");
  range.seconds(m.SwichTime + 0.5);
  EXPECT_EQ(m.m_Current, 1);
  EXPECT_TRUE(gun.inReloadMode);
  EXPECT_FALSE(gun.isReloading);
  range.input().tap("1");
  range.seconds(m.SwichTime + 1.0 + 0.2 + gun.Info.ReloadTime + 0.2);
  EXPECT_EQ(m.m_Current, 0);
  EXPECT_FALSE(gun.inReloadMode);
  EXPECT_FALSE(gun.isReloading);
  EXPECT_EQ(gun.bulletsLeft, gun.bulletsPerClip);
  // A magazine costs one whatever was left in the gun. Loose rounds cost what was missing: with a
  // magazine of 100 and 40 left, the reserve falls by 60.
  const int expected = GetParam() == AmmunitionType::Clips ? reserve - 1 : reserve - (gun.bulletsPerClip - 40);
  EXPECT_EQ(gun.numberOfClips, expected);
}

INSTANTIATE_TEST_SUITE_P(Ammunition, InterruptedReloads,
                         ::testing::Values(AmmunitionType::Clips, AmmunitionType::Bullets));

TEST(Reload, TwoTapsWithinTheDelayStartOneReload) {
  GunRange::Options options;
  options.ammo = AmmunitionType::Clips;
  GunRange range(options);
  range.step();
  auto& gun = range.draw(1);
  auto* animator = gun.entity().find<weapons::kv_WeaponAnimator>();
  gun.bulletsLeft = 3;
  const int reserve = gun.numberOfClips;
  const int reloads = animator->reloads;
  // The two requests use different names, R and Reload, and come two frames apart, well inside the
  // 0.2 s delay.
  range.input().tap("R");
  range.step(2);
  range.input().tap("Reload");
  range.step(2);
  range.seconds(0.2 + gun.Info.ReloadTime + 0.2);
  EXPECT_EQ(animator->reloads - reloads, 1);
  EXPECT_EQ(gun.numberOfClips, reserve - 1);
  EXPECT_EQ(gun.bulletsLeft, 30);
}

TEST(Reload, AReloadWithAnEmptyReserveOnlyMakesTheGunReadyAgain) {
  GunRange range;
  range.step();
  auto& gun = range.draw(5);
  gun.bulletsLeft = 4;
  gun.numberOfClips = 0;
  // Called directly, not through the key, so the empty reserve is met in the reload itself. After
  // the delay isReloading must be off and CanFire on, with the 4 rounds untouched.
  gun.Reload(0.2f);
  range.seconds(0.3);
  EXPECT_FALSE(gun.isReloading);
  EXPECT_TRUE(gun.CanFire);
  EXPECT_EQ(gun.bulletsLeft, 4);
}

class ShotgunReloads : public ::testing::TestWithParam<int> {};

// Shells go in one by one; a tap on fire with shells loaded ends the reload and fires.
TEST_P(ShotgunReloads, FireDuringTheReloadCancelsItAndShoots) {
  GunRange range;
  range.step();
  auto& gun = range.draw(GetParam());
  range.seconds(1.0);
  gun.bulletsLeft = 2;
  const int reserve = gun.numberOfClips;
  range.input().tap("R");
  // One shell goes in per ReloadTime, so at 1.5 times that the first is in and the second is not:
  // 2 + 1 = 3 rounds, still reloading.
  range.seconds(0.2 + gun.Info.ReloadTime * 1.5);
  ASSERT_TRUE(gun.isReloading);
  ASSERT_EQ(gun.bulletsLeft, 3);
  const int before = shots();
  range.input().tap("Fire");
  range.step(2);
  EXPECT_FALSE(gun.isReloading);
  EXPECT_EQ(shots() - before, gun.pelletsPerShot);
  // The shot takes one of the 3 rounds. The reserve has paid for the one shell that went in, so
  // shells not yet loaded cost nothing.
  EXPECT_EQ(gun.bulletsLeft, 2);
  EXPECT_EQ(gun.numberOfClips, reserve - 1);
  range.seconds(3.0);
  EXPECT_EQ(gun.bulletsLeft, 2) << "the cancelled reload does not carry on";
}

INSTANTIATE_TEST_SUITE_P(Shotguns, ShotgunReloads, ::testing::Values(3, 4));

struct KnifeCase {
  float distance;
  bool hits;
};

class KnifeReach : public ::testing::TestWithParam<KnifeCase> {};

TEST_P(KnifeReach, StrikesOnlyWithinItsRange) {
  GunRange range;
  auto dummy = range.add_dummy({0.0f, 0.0f, GetParam().distance});
  range.step();
  auto& knife = range.draw(7);
  range.aim_at({0.0f, 1.2f, GetParam().distance});
  range.step();
  range.input().tap("Fire");
  range.step(2);
  EXPECT_EQ(dummy->hits, 0) << "the hit box takes the strike half a second later";
  range.seconds(0.6);
  EXPECT_EQ(dummy->hits, GetParam().hits ? 1 : 0);
  // damages holds the value as passed in, before the box's multiplier, so it can be compared with
  // the knife's Damage directly.
  if (GetParam().hits) EXPECT_FLOAT_EQ(dummy->damages.front(), static_cast<float>(knife.Info.Damage));
  EXPECT_EQ(knife.bulletsLeft, knife.bulletsPerClip) << "a knife spends nothing";
}

INSTANTIATE_TEST_SUITE_P(Distances, KnifeReach,
                         ::testing::Values(KnifeCase{1.2f, true}, KnifeCase{1.8f, true}, KnifeCase{2.6f, false},
                                           KnifeCase{6.0f, false}));

struct FireModeCase {
  const char* name;
  bool can_auto, can_semi, can_single;
  GunType from, to;
};

class FireModeSwitch : public ::testing::TestWithParam<FireModeCase> {};

// The key goes from automatic to burst to single and round again, leaving out modes the gun
// doesn't allow: without CanAuto, single goes on to burst. With just CanSingle set, both starting
// modes end at Pistol.
TEST_P(FireModeSwitch, TheKeyRewritesTheTableEntry) {
  GunRange range;
  range.step();
  auto& gun = range.draw(1);
  gun.CanAuto = GetParam().can_auto;
  gun.CanSemi = GetParam().can_semi;
  gun.CanSingle = GetParam().can_single;
  gun.Info.Type = GetParam().from;
  range.input().tap("B");
  range.step();
  EXPECT_EQ(gun.Info.Type, GetParam().to);
  EXPECT_EQ(kit::kv_GameSettings::Instance().GetGunInfo(1).Type, GetParam().to);
  // The sound plays once for the press, even in the case where the mode stays Pistol.
  EXPECT_EQ(engine::Audio::of(range.engine).play_count("switch_fire_mode"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FireModeSwitch,
    ::testing::Values(FireModeCase{"OnlySingleMovesBurstToPistol", false, false, true, GunType::Burst, GunType::Pistol},
                      FireModeCase{"OnlySingleLeavesPistol", false, false, true, GunType::Pistol, GunType::Pistol},
                      FireModeCase{"AutoToBurst", true, true, true, GunType::Machinegun, GunType::Burst},
                      FireModeCase{"BurstToSingle", true, true, true, GunType::Burst, GunType::Pistol},
                      FireModeCase{"SingleToAuto", true, true, true, GunType::Pistol, GunType::Machinegun},
                      FireModeCase{"SingleToBurstWithoutAuto", false, true, true, GunType::Pistol, GunType::Burst}),
    [](const auto& info) { return std::string(info.param.name); });

// One tap gives rounds at 0, 1 and 2 lags. One is out right after the tap, the burst is complete
// 0.05 s past the second lag, and the last half second shows that it stops there.
TEST(FireModeSwitch, ABurstTapFiresItsRoundsSpacedByTheLag) {
  GunRange range;
  range.step();
  auto& gun = range.draw(6);
  range.input().tap("B");
  range.step();
  ASSERT_EQ(gun.Info.Type, GunType::Burst);
  range.seconds(0.5);
  const int before = shots();
  range.input().tap("Fire");
  range.step(2);
  EXPECT_EQ(shots() - before, 1);
  range.seconds(gun.lagBetweenShots * 2 + 0.05);
  EXPECT_EQ(shots() - before, gun.roundsPerBurst);
  range.seconds(0.5);
  EXPECT_EQ(shots() - before, gun.roundsPerBurst);
  EXPECT_FALSE(gun.isBursting);
}

struct PickupCase {
  const char* name;
  AmmunitionType ammo;
  int reserve;
  int clips_picked;
  int expected;
};

class AmmoPickups : public ::testing::TestWithParam<PickupCase> {};

// The kit brings 5 loose rounds and some magazines, for a gun of 30 rounds to a magazine. For
// Clips, 9 + 5 is cut to 10, and 2 + 3 gives 5 with the loose rounds adding nothing. For Bullets
// the cap of 10 isn't applied: 200 + 5 + 2 * 30 = 265.
TEST_P(AmmoPickups, MagazinesNeverRaiseTheReserveAboveItsCap) {
  GunRange::Options options;
  options.ammo = GetParam().ammo;
  GunRange range(options);
  range.step();
  auto& gun = range.draw(1);
  gun.maxNumberOfClips = 10;
  gun.numberOfClips = GetParam().reserve;
  // The reserve is read straight after this with no frame in between, so the gun has to handle the
  // event inside raise().
  kit::kv_EventHub::of(range.engine).AmmoKit.raise(5, GetParam().clips_picked, 1);
  EXPECT_EQ(gun.numberOfClips, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reserves, AmmoPickups,
    ::testing::Values(PickupCase{"BelowTheCapFillsToIt", AmmunitionType::Clips, 9, 5, 10},
                      PickupCase{"AtTheCapStays", AmmunitionType::Clips, 10, 5, 10},
                      PickupCase{"FarBelowAddsAll", AmmunitionType::Clips, 2, 3, 5},
                      PickupCase{"LooseRoundsHaveNoCap", AmmunitionType::Bullets, 200, 2, 200 + 5 + 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AmmoPickup, LooseRoundsAreAnnouncedAtTheLeft) {
  GunRange range;
  range.step();
  auto& gun = range.draw(1);
  kit::kv_EventHub::of(range.engine).AmmoKit.raise(0, 2, 1);
  auto* ui = kit::kv_PlayerInterface::Find(range.engine);
  ASSERT_NE(ui, nullptr);
  ASSERT_FALSE(ui->LeftMessages().empty());
  EXPECT_EQ(ui->LeftMessages().back().text, "+60 " + gun.Info.Name + " Bullets");
  auto& knife = range.draw(7);
  const int reserve = knife.numberOfClips;
  kit::kv_EventHub::of(range.engine).AmmoKit.raise(30, 2, 1);
  EXPECT_EQ(knife.numberOfClips, reserve);
}

TEST(DryFire, AnEmptyTapClicksExceptForTheKnife) {
  GunRange range;
  range.step();
  auto& gun = range.draw(5);
  gun.bulletsLeft = 0;
  gun.numberOfClips = 0;
  auto& audio = engine::Audio::of(range.engine);
  range.input().tap("Fire");
  range.step(2);
  EXPECT_EQ(audio.play_count("dry_fire"), 1u);
  range.draw(7);
  range.input().tap("Fire");
  range.step(2);
  // play_count adds up over the whole test, so 1 here means that the knife's tap added no click.
  EXPECT_EQ(audio.play_count("dry_fire"), 1u);
}

struct DrySwitchCase {
  const char* name;
  weapons_test::Equipped equipped;
  int slot;           // the slot whose gun runs dry
  int expected_slot;  // the slot drawn afterwards
};

class EmptyGunSwitch : public ::testing::TestWithParam<DrySwitchCase> {};

// A gun that runs completely dry switches away once in its life; refilled and emptied again it
// stays.
TEST_P(EmptyGunSwitch, SwitchesOnceAndNeverAgain) {
  GunRange::Options options;
  options.equipped = GetParam().equipped;
  GunRange range(options);
  range.step(2);
  auto& m = range.manager();
  if (GetParam().slot != 0) {
    range.input().tap(std::to_string(GetParam().slot + 1));
    range.seconds(m.SwichTime + 0.2);
  }
  ASSERT_EQ(m.m_Current, GetParam().slot);
  weapons::kv_Gun& gun = *m.Slot(GetParam().slot);
  gun.bulletsLeft = 0;
  gun.numberOfClips = 0;
  range.step();
  range.seconds(m.SwichTime + 0.2);
  EXPECT_EQ(m.m_Current, GetParam().expected_slot);
  // When the gun is expected to stay, there was no switch to come back from, so the second half
  // doesn't apply.
  if (GetParam().expected_slot == GetParam().slot) return;

  range.input().tap(std::to_string(GetParam().slot + 1));
  range.seconds(m.SwichTime + 0.2);
  ASSERT_EQ(m.m_Current, GetParam().slot);
  gun.bulletsLeft = gun.bulletsPerClip;
  // A few frames with a full magazine let the gun run as loaded before it is emptied again;
  // otherwise the second emptying would look like the first one going on.
  range.step(5);
  gun.bulletsLeft = 0;
  gun.numberOfClips = 0;
  range.seconds(m.SwichTime + 0.5);
  EXPECT_EQ(m.m_Current, GetParam().slot);
}

// An empty slot 0 gives way to slot 1 if the loadout has a secondary, else to slot 2. An empty
// slot 1 goes back to slot 0.
INSTANTIATE_TEST_SUITE_P(
    Slots, EmptyGunSwitch,
    ::testing::Values(DrySwitchCase{"PrimaryTwoGoesToTheSecondary", {2, 0, 1, 0, 1, 0}, 0, 1},
                      DrySwitchCase{"PrimaryWithoutSecondaryGoesToTheSupport", {0, 1, 0, 0, 1, 0}, 0, 2},
                      DrySwitchCase{"SecondaryGoesBackToThePrimary", {1, 0, 1, 0, 1, 0}, 1, 0},
                      DrySwitchCase{"SniperGoesBackToThePrimary", {1, 0, 0, 2, 1, 0}, 1, 0},
                      DrySwitchCase{"TheSupportStays", {1, 0, 1, 0, 1, 0}, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoFire, AnUnknownGunTypeFiresNothingAndSaysSo) {
  GunRange range;
  auto dummy = range.add_dummy({0.0f, 0.0f, 8.0f});
  kit::kv_GameSettings::Instance().AutoFire = true;
  range.step();
  auto& gun = range.draw(1);
  // A value outside the listed modes must be logged and spend no round, not fall back to a known
  // mode. Auto fire is on and the dummy stands in the line of aim, so no button is needed.
  gun.Info.Type = static_cast<GunType>(42);
  range.aim_at({0.0f, 1.0f, 8.0f});
  engine::log::Capture log;
  const int before = shots();
  range.seconds(1.5);
  EXPECT_EQ(shots(), before);
  EXPECT_TRUE(log.contains("Unknown gun type"));
}

}  // namespace
