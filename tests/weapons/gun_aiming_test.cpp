// The gun's per-frame work that does not fire: aiming, the spread, the state report, the target
// highlight and the auto-fire sensor.
#include "gun_range.hpp"

#include "kit/kv_auto_fire.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_player_sync.hpp"
#include "core/combat_rules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using weapons::GunType;
using weapons::PlayerFPState;
using weapons_test::GunRange;

// The counter belongs to the class and not to one gun, so tests compare it with a value read
// beforehand and never with zero.
int shots() { return weapons::kv_Gun::bulletCount.get(); }

// Aiming sets both the base and the maximum to 0.01, which leaves the spread no room to grow when
// the round goes. The check at the hip comes first, to show that the small value comes from
// aiming.
TEST(Aiming, ASniperRoundFiredWhileAimingCarriesSpreadOneHundredth) {
  GunRange range;
  range.step();
  auto& gun = range.draw(8);
  range.seconds(0.5);
  EXPECT_GT(gun.spread, 1.0f);
  range.input().press_button("Aim");
  range.step();
  EXPECT_TRUE(gun.isAimed);
  EXPECT_FLOAT_EQ(gun.baseSpread, 0.01f);
  EXPECT_FLOAT_EQ(gun.maxSpread, 0.01f);
  range.input().tap("Fire");
  range.step();
  EXPECT_FLOAT_EQ(gun.BulletSettings.Spread, 0.01f);
  EXPECT_FLOAT_EQ(gun.BulletSettings.MaxSpread, 0.01f);
}

// 1 + 10 x 0.2 after ten firing frames; twenty idle frames of 0.5 bring it back to the base.
TEST(Spread, GrowsPerFiringFrameAndShrinksPerIdleFrame) {
  GunRange range;
  range.step();
  auto& gun = range.draw(1);
  gun.DefaultSpreat = 1.0f;
  gun.DefaultMaxSpread = 4.0f;
  gun.spreadPerSecond = 0.2f;
  gun.decreaseSpreadPerSec = 0.5f;
  gun.bulletsLeft = 30;
  // Idle frames let the spread settle on the new base before the firing frames are counted.
  range.step(5);
  ASSERT_FLOAT_EQ(gun.spread, 1.0f);
  range.input().press_button("Fire");
  range.step(10);
  // 3.0 is below the maximum of 4, so the cap plays no part in the result.
  EXPECT_NEAR(gun.spread, 3.0f, 1e-4f);
  range.input().release_button("Fire");
  // The way from 3.0 down to 1.0 takes only four frames of 0.5. The other sixteen show that the
  // spread stops at the base.
  range.step(20);
  EXPECT_FLOAT_EQ(gun.spread, 1.0f);
}

// The floor goes from 1.0 to 0.5 and the growth from 0.2 to 0.1 a frame, so ten firing frames give
// 0.5 + 10 x 0.1 = 1.5. Standing, the same frames would give 3.0.
TEST(Spread, CrouchingHalvesTheFloorAndTheGrowth) {
  GunRange range;
  range.step();
  auto& gun = range.draw(1);
  gun.DefaultSpreat = 1.0f;
  gun.DefaultMaxSpread = 4.0f;
  gun.spreadPerSecond = 0.2f;
  gun.decreaseSpreadPerSec = 0.5f;
  range.motion->crouching = true;
  range.step(5);
  EXPECT_FLOAT_EQ(gun.spread, 0.5f);
  range.input().press_button("Fire");
  range.step(10);
  EXPECT_NEAR(gun.spread, 1.5f, 1e-4f);
}

struct FovCase {
  const char* name;
  bool block;
};

class AimFieldOfView : public ::testing::TestWithParam<FovCase> {};

// Aiming does two things, moving the gun and narrowing the view, and BlockAimFoV stops only the
// second. The gun's position is therefore checked in both cases, and the view against either its
// old value or AimFog.
TEST_P(AimFieldOfView, BlockingLeavesTheViewToSomeoneElse) {
  GunRange range;
  range.step();
  auto& gun = range.draw(1);
  gun.BlockAimFoV = GetParam().block;
  auto& camera = *range.camera->find<engine::Camera>();
  const float before = camera.field_of_view();
  range.input().press_button("Aim");
  // Gun and view glide to their targets over several frames, so the test waits a second and
  // compares with a tolerance.
  range.seconds(1.0);
  EXPECT_LT(glm::distance(gun.transform().local_position, gun.AimPosition), 0.01f) << "the gun moves either way";
  if (GetParam().block) EXPECT_FLOAT_EQ(camera.field_of_view(), before);
  else EXPECT_NEAR(camera.field_of_view(), gun.AimFog, 0.5f);
  range.input().release_button("Aim");
  range.seconds(1.0);
  EXPECT_LT(glm::distance(gun.transform().local_position, gun.DefaultPos), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Block, AimFieldOfView, ::testing::Values(FovCase{"Free", false}, FovCase{"Blocked", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Aiming, WhileReloadingTheGunStaysAtTheHip) {
  GunRange range;
  range.step();
  auto& gun = range.draw(1);
  // A clip that is not full gives the reload something to do.
  gun.bulletsLeft = 5;
  range.input().tap("R");
  range.seconds(0.4);
  // The reload must be under way before Aim is pressed, or the gun would be free to rise.
  ASSERT_TRUE(gun.isReloading);
  range.input().press_button("Aim");
  range.seconds(1.0);
  EXPECT_LT(glm::distance(gun.transform().local_position, gun.DefaultPos), 0.01f);
  // Also proves that the reload is still running after the 1.4 seconds, so the position above was
  // that of a reloading gun.
  EXPECT_EQ(range.rig.rig->find<kit::kv_PlayerSync>()->FPState, PlayerFPState::Reloading);
}

TEST(Aiming, PuttingTheGunAwayReturnsTheFieldOfView) {
  GunRange range;
  range.step();
  auto& gun = range.draw(8);
  auto& camera = *range.camera->find<engine::Camera>();
  range.input().press_button("Aim");
  range.seconds(1.0);
  // The view must be at least 10 degrees narrower first, or its return would show nothing.
  ASSERT_LT(camera.field_of_view(), gun.DefaultFog - 10.0f);
  // No frame runs between this and the checks, so switching the gun off must itself restore the
  // view and end the aiming.
  gun.entity().set_active(false);
  EXPECT_FLOAT_EQ(camera.field_of_view(), gun.DefaultFog);
  EXPECT_FALSE(gun.isAimed);
}

// What the player does in one case, and the single state that must come out of it.
struct StateCase {
  const char* name;
  bool fire, aim, reload, run;
  PlayerFPState expected;
};

class StateReport : public ::testing::TestWithParam<StateCase> {};

// The same state must appear in two places, on the gun and on the player sync it reports to.
TEST_P(StateReport, TellsThePlayerSyncWhatTheGunDoes) {
  GunRange range;
  range.step();
  auto& gun = range.draw(1);
  kit::kv_GameSettings::Instance().CanFireWhileRunning = true;
  range.motion->running = GetParam().run;
  if (GetParam().reload) {
    gun.bulletsLeft = 5;
    gun.Reload(0.0f);
  }
  if (GetParam().fire) range.input().press_button("Fire");
  if (GetParam().aim) range.input().press_button("Aim");
  range.step(2);
  EXPECT_EQ(range.rig.rig->find<kit::kv_PlayerSync>()->FPState, GetParam().expected);
  EXPECT_EQ(gun.FPState, GetParam().expected);
}

// Two cases hold Aim together with something stronger: reloading wins over aiming, and so does
// running. Firing and aiming together have a state of their own.
INSTANTIATE_TEST_SUITE_P(
    States, StateReport,
    ::testing::Values(StateCase{"Idle", false, false, false, false, PlayerFPState::Idle},
                      StateCase{"Firing", true, false, false, false, PlayerFPState::Firing},
                      StateCase{"FireAiming", true, true, false, false, PlayerFPState::FireAiming},
                      StateCase{"Aiming", false, true, false, false, PlayerFPState::Aiming},
                      StateCase{"Reloading", false, true, true, false, PlayerFPState::Reloading},
                      StateCase{"Running", false, false, false, true, PlayerFPState::Running},
                      StateCase{"RunningCannotAim", false, true, false, true, PlayerFPState::Running}),
    [](const auto& info) { return std::string(info.param.name); });

// Fire stays held through both halves and the player keeps running, so the setting is the only
// thing that changes between no shots and some.
TEST(Running, NoFireWhileRunningUnlessTheSettingsAllowIt) {
  GunRange range;
  range.step();
  range.draw(1);
  range.motion->running = true;
  const int before = shots();
  range.input().press_button("Fire");
  range.step(10);
  EXPECT_EQ(shots(), before);
  kit::kv_GameSettings::Instance().CanFireWhileRunning = true;
  range.step(10);
  EXPECT_GT(shots(), before);
}

// `enemy` is what the local player should take the bot for, given both teams.
struct OutlineCase {
  const char* name;
  kit::Team local;
  kit::Team bot;
  bool enemy;
};

class TargetHighlight : public ::testing::TestWithParam<OutlineCase> {};

// Aims first at the bot and then at a wall 8 to its side. The second half checks that the
// highlight does not stay on a target the aim has left.
TEST_P(TargetHighlight, OutlinesEnemiesRedAndFriendsGreenAndClearsOnAWall) {
  GunRange range;
  kit::kv_GameSettings::Instance().LocalTeam = GetParam().local;
  auto bot = range.add_bot({0.0f, 0.0f, 6.0f}, GetParam().bot);
  range.add_box("Wall", {8.0f, 2.0f, 6.0f}, {1.0f, 4.0f, 4.0f}, "Concrete");
  range.step();
  range.draw(1);
  range.aim_at({0.0f, 1.2f, 6.0f});
  range.step();
  auto* skinned = bot.mesh->find<engine::SkinnedMeshView>();
  auto* crosshair = kit::kv_Crosshair::Find(range.engine);
  const glm::vec4 expected = *weapons::parse_html_color(GetParam().enemy ? "#B90000" : "#0CB900");
  // The bot's mesh has two materials to check, and both must carry the outline.
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(skinned->material_at(i)->get_float("_Outline"), 0.00001f);
    EXPECT_EQ(skinned->material_at(i)->get_color("_OutlineColor"), expected);
  }
  EXPECT_EQ(crosshair->enemyTargeted, GetParam().enemy);

  range.aim_at({8.0f, 1.2f, 6.0f});
  range.step();
  for (std::size_t i = 0; i < 2; ++i) {
    // Cleared means a width of zero and opaque black, not just a missing colour.
    EXPECT_FLOAT_EQ(skinned->material_at(i)->get_float("_Outline"), 0.0f);
    EXPECT_EQ(skinned->material_at(i)->get_color("_OutlineColor"), glm::vec4(0, 0, 0, 1));
  }
  EXPECT_FALSE(crosshair->enemyTargeted);
}

// A local player with no team counts a Recon bot as a friend, just as Delta counts Delta. The four
// cases cover friend and enemy for Delta and for a player who is not Delta.
INSTANTIATE_TEST_SUITE_P(
    Teams, TargetHighlight,
    ::testing::Values(OutlineCase{"NotDeltaSeesReconAsFriend", kit::Team::None, kit::Team::Recon, false},
                      OutlineCase{"NotDeltaSeesDeltaAsEnemy", kit::Team::Recon, kit::Team::Delta, true},
                      OutlineCase{"DeltaSeesDeltaAsFriend", kit::Team::Delta, kit::Team::Delta, false},
                      OutlineCase{"DeltaSeesReconAsEnemy", kit::Team::Delta, kit::Team::Recon, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct AutoFireCase {
  const char* name;
  int gun;
  float distance;
  bool fires;
};

class AutoFire : public ::testing::TestWithParam<AutoFireCase> {};

// The aim must rest on a target about a second before the gun fires by itself.
TEST_P(AutoFire, FiresAfterTheChargeOnlyAtTargetsInReach) {
  // The dummy is on the line of aim in every case, so only the gun and the distance decide whether
  // it fires.
  GunRange range;
  kit::kv_GameSettings::Instance().AutoFire = true;
  auto dummy = range.add_dummy({0.0f, 0.0f, GetParam().distance});
  range.step();
  auto& gun = range.draw(GetParam().gun);
  range.aim_at({0.0f, 1.2f, GetParam().distance});
  range.step();
  const int before = shots();
  const int knife_strikes = dummy->hits;
  // 0.8 seconds is short of the charge of about one second, so nothing may have happened yet, even
  // in reach. The 1.2 that follow bring the total to 2.0, well past it.
  range.seconds(0.8);
  EXPECT_EQ(shots(), before);
  EXPECT_EQ(dummy->hits, knife_strikes);
  range.seconds(1.2);
  // The knife is judged by the dummy's hits and the other guns by the shot counter.
  if (GetParam().gun == 7) {
    EXPECT_EQ(dummy->hits > 0, GetParam().fires);
  } else {
    EXPECT_EQ(shots() > before, GetParam().fires);
  }
  if (GetParam().gun == 0) EXPECT_EQ(gun.bulletsLeft, gun.bulletsPerClip) << "a grenade never goes by itself";
}

// The distances lie on either side of each gun's reach: 20 and 60 for the rifle's 50, 1.6 and 4
// for the knife's 3. The sniper still fires at 60, where the rifle does not.
INSTANTIATE_TEST_SUITE_P(Guns, AutoFire,
                         ::testing::Values(AutoFireCase{"RifleWithinFifty", 1, 20.0f, true},
                                           AutoFireCase{"RifleBeyondFifty", 1, 60.0f, false},
                                           AutoFireCase{"SniperBeyondFifty", 8, 60.0f, true},
                                           AutoFireCase{"KnifeWithinThree", 7, 1.6f, true},
                                           AutoFireCase{"KnifeBeyondThree", 7, 4.0f, false},
                                           AutoFireCase{"GrenadeNever", 0, 5.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoFire, TheFirstShotComesAboutOneSecondAfterTheAimRests) {
  GunRange range;
  kit::kv_GameSettings::Instance().AutoFire = true;
  range.add_dummy({0.0f, 0.0f, 15.0f});
  range.step();
  range.draw(1);
  range.aim_at({0.0f, 1.2f, 15.0f});
  const int before = shots();
  const double start = range.engine.clock().game_seconds();
  // The limit of 600 ends the wait with a failure if no shot ever comes.
  ASSERT_TRUE(range.runner.run_until([&] { return shots() > before; }, 600));
  EXPECT_NEAR(range.engine.clock().game_seconds() - start, 1.0, 0.1);
  // Then every frame, limited by the gun's clock.
  range.seconds(1.0);
  // The first shot plus about ten in the second after it; anything from 9 to 13 passes, as frames
  // and the fire interval do not line up exactly.
  EXPECT_NEAR(shots() - before, 1 + 10, 2);
}

}  // namespace
