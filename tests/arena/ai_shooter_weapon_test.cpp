// The bot's weapon: when a shot may go, its pace, bursts, reloads and grenades, the lofted throw,
// the replays on other clients, and the gun index from the network checked before use.
#include "arena/kv_ai_shooter_weapon.hpp"
#include "arena_fixture.hpp"
#include "engine/physics/physics.hpp"
#include "kit/kv_object_pool.hpp"
#include "weapons/kv_bullet.hpp"
#include "weapons/kv_projectile.hpp"
#include "weapons/weapon_templates.hpp"

#include <cmath>

namespace {

using arena::kv_AIShooterWeapon;
using kit::FireReason;

// One bot body in an offline room, without a roster, so the tests drive the weapon by hand. They
// set its clock, burst count and rounds directly, and each Fire call is then judged by the agent's
// shot counter.
class WeaponFixture : public ::testing::Test {
 protected:
  engine::Engine engine;
  // The fixed seed makes the random choices repeat from run to run. Declared after the engine
  // because it is built from it.
  engine::HeadlessRunner runner{engine, 3, 1.0f / 30.0f};
  kv_AIShooterWeapon* weapon = nullptr;
  arena::kv_AIShooterAgent* agent = nullptr;

  void SetUp() override {
    ASSERT_TRUE(kit::kv_Lobby::StartOfflineMatch(engine, kit::MatchSettings{}, "Tester"));
    // Rounds are taken from this pool by name, so the template has to be registered before the
    // first shot.
    weapons::effect_pool(engine).RegisterTemplate("Bullet", weapons::bullet_template(), 4);
    auto& net = engine::net::service(engine);
    net.register_template("BotTeam1", arena::bot_template(kit::Team::Delta, {100.0f, 2.0f, false}));
    engine::Entity* body = net.spawn("BotTeam1", glm::vec3(0.0f), glm::quat(1, 0, 0, 0), true);
    ASSERT_NE(body, nullptr);
    weapon = body->find<kv_AIShooterWeapon>();
    agent = body->find<arena::kv_AIShooterAgent>();
    // Set by hand, as there is no roster here to name the bot.
    agent->AIName = "Cody";
    runner.step(2);  // the gun is chosen and arrives through the network
    ASSERT_NE(weapon->Weapon(), nullptr);
    // Every test uses the rifle; most shoot at a visible target 20 m ahead.
    weapon->SyncAIWeapon(0);
    agent->SetAimedTarget({0.0f, 1.2f, 20.0f}, true);
  }
  double now() { return engine.clock().game_seconds(); }
  void wait(double seconds) { runner.run_game_seconds(seconds); }
  int shots() const { return agent->ShotsFired(); }
};

TEST_F(WeaponFixture, AShotNeedsSightFacingAGunAndItsTime) {
  struct Case {
    const char* what;
    glm::vec3 target;
    bool sees;
    FireReason reason;
    bool fires;
  };
  // The unseen case uses Forced to show that even a forced shot needs sight. The three cases
  // behind the bot show that facing matters for Normal alone.
  const Case cases[] = {
      {"seen ahead", {0, 1.2f, 20}, true, FireReason::Normal, true},
      {"not seen", {0, 1.2f, 20}, false, FireReason::Forced, false},
      {"behind, normal", {0, 1.2f, -20}, true, FireReason::Normal, false},
      {"behind, forced", {0, 1.2f, -20}, true, FireReason::Forced, true},
      {"behind, on the move", {0, 1.2f, -20}, true, FireReason::OnMove, true},
  };
  for (const Case& c : cases) {
    // Makes the shot due now, so that a refusal can come only from the target or the reason. No
    // frame runs inside the loop, so now() stays the same throughout.
    weapon->attackTime = now();
    agent->SetAimedTarget(c.target, c.sees);
    const int before = shots();
    const double attack_before = weapon->attackTime;
    weapon->Fire(c.reason);
    EXPECT_EQ(shots() - before, c.fires ? 1 : 0) << c.what;
    if (!c.fires) {
      EXPECT_EQ(weapon->attackTime, attack_before) << c.what << ": a refused shot leaves the clock";
    }
  }
  weapon->attackTime = now() + 1.0;
  const int before = shots();
  weapon->Fire(FireReason::Normal);
  EXPECT_EQ(shots(), before) << "not before its time";
}

TEST_F(WeaponFixture, OnTheMoveTheNextShotComesTwoToFiveIntervalsLater) {
  // With a rate of 3 seconds the gap must lie between 2 * 3 = 6 and 5 * 3 = 15. The factor is
  // random, hence the forty tries below.
  weapon->m_AIWeapons[0].AttackRate = 3.0f;
  for (int i = 0; i < 40; ++i) {
    weapon->attackTime = now();
    weapon->FollowingShoots = 0;  // no burst pause in the way
    // Topped up each time, because forty shots would otherwise run the gun dry and start a reload.
    weapon->bullets = 30;
    weapon->Fire(FireReason::OnMove);
    const double gap = weapon->attackTime - now();
    EXPECT_GE(gap, 6.0 - 1e-6);
    EXPECT_LE(gap, 15.0 + 1e-6);
  }
}

TEST_F(WeaponFixture, TheLastRoundStartsAReloadThatTakesAQuarterSecondAndHalfASecondASound) {
  const arena::AIWeapon& rifle = weapon->m_AIWeapons[0];
  weapon->bullets = 1;
  weapon->attackTime = now();
  weapon->Fire(FireReason::Normal);
  EXPECT_FALSE(weapon->canFire);
  // With two reload sounds, for example, this is 0.25 + 2 * 0.5 = 1.25 seconds. The checks fall
  // 0.1 before and 0.1 after that moment.
  const double reload = 0.25 + 0.5 * static_cast<double>(rifle.ReloadAudio.size());
  wait(reload - 0.1);
  // The shot is due again, so the reload is the one thing left to refuse it.
  weapon->attackTime = now();
  const int before = shots();
  weapon->Fire(FireReason::Normal);
  EXPECT_EQ(shots(), before) << "no shot during the reload";
  wait(0.2);
  EXPECT_TRUE(weapon->canFire);
  EXPECT_EQ(weapon->bullets, rifle.Bullets);
}

TEST_F(WeaponFixture, GrenadesNeedTwelveMetresAndSixShotsSinceThePause) {
  struct Case {
    float distance;
    int following;
    bool can_throw;
  };
  // Pairs around each limit: 11.9 fails where 12.0 passes, and 5 shots fail where 6 pass. The
  // first case has plenty of shots, so its distance alone rules the throw out.
  for (const Case& c : {Case{11.9f, 20, false}, Case{12.0f, 5, false}, Case{12.0f, 6, true}, Case{30.0f, 6, true}}) {
    // More than the 400 attacks below, so the supply cannot run out and hide a throw.
    weapon->Grenades = 1000;
    agent->SetAimedTarget({0.0f, 1.2f, c.distance}, true);
    int throws = 0;
    for (int i = 0; i < 400; ++i) {
      // Pace, burst count and rounds are reset before every attack, leaving a throw as the only
      // reason for the shot counter not to move.
      weapon->attackTime = now();
      weapon->FollowingShoots = c.following;
      weapon->bullets = 30;
      // A throw fires no round at once (the grenade leaves the hand later).
      const int before = shots();
      weapon->Fire(FireReason::Normal);
      throws += shots() == before ? 1 : 0;
    }
    if (c.can_throw) {
      // 400 attacks at 14 in 200 give about 28 throws, so the bounds of 10 and 60 leave wide room
      // for chance.
      EXPECT_GT(throws, 10) << c.distance;  // 14 in 200 of the allowed attacks
      EXPECT_LT(throws, 60) << c.distance;
    } else {
      EXPECT_EQ(throws, 0) << c.distance;
    }
  }
}

TEST_F(WeaponFixture, TheLoftedThrowLandsOnItsTargetAndOneOutOfReachGoesFlat) {
  const glm::vec3 g = engine::Physics::of(engine).gravity();
  const glm::vec3 start = weapon->transform().position();
  for (const glm::vec3 target : {glm::vec3(0, 0, 12), glm::vec3(8, 2, 10), glm::vec3(-15, 0, 3)}) {
    const glm::vec3 v = weapon->GetVelocity(target);
    EXPECT_NEAR(glm::length(v), kv_AIShooterWeapon::kThrowSpeed, 1e-3f);
    // Where the arc is when it has covered the horizontal distance.
    const glm::vec2 flat(target.x - start.x, target.z - start.z);
    // Horizontal speed is constant in flight, so distance over speed gives the arrival time.
    // Putting it into start + v * t + g * t * t / 2 gives the point reached, which must be within
    // 5 cm of the target.
    const float t = glm::length(flat) / glm::length(glm::vec2(v.x, v.z));
    const glm::vec3 at = start + v * t + 0.5f * g * t * t;
    EXPECT_NEAR(glm::distance(at, target), 0.0f, 0.05f);
    EXPECT_GT(v.y, 0.0f) << "the high arc";
  }
  const glm::vec3 far = weapon->GetVelocity({0.0f, 0.0f, 500.0f});
  EXPECT_NEAR(far.x, 0.0f, 1e-4f);
  // The fallback adds 0.7 of the throw speed upwards to the full speed forwards, so its length is
  // about 1.22 times kThrowSpeed, unlike the lofted throw, which keeps exactly that speed.
  EXPECT_NEAR(far.y, 0.7f * kv_AIShooterWeapon::kThrowSpeed, 1e-4f);
  EXPECT_NEAR(far.z, kv_AIShooterWeapon::kThrowSpeed, 1e-4f);
  // Without gravity there is nothing to divide by: a straight throw.
  engine::Physics::of(engine).set_gravity(glm::vec3(0.0f));
  const glm::vec3 straight = weapon->GetVelocity({0.0f, 0.0f, 10.0f});
  // A division by zero gravity would show up here as an infinity or a NaN.
  EXPECT_TRUE(std::isfinite(straight.x) && std::isfinite(straight.y) && std::isfinite(straight.z));
  EXPECT_NEAR(glm::length(straight), kv_AIShooterWeapon::kThrowSpeed, 1e-3f);
}

TEST_F(WeaponFixture, ACopysGrenadeDoesNoDamageAndItsRoundsComeFromTheGunsPool) {
  // The first argument marks the grenade as a copy of another client's throw. It runs as a
  // routine, and the grenade exists only after the delay waited for below.
  weapon->start_routine(weapon->ThrowGrenade(true, {0, 5, 5}, {0, 0, 1}));
  wait(0.8);
  std::vector<weapons::kv_Projectile*> grenades = engine.find_every<weapons::kv_Projectile>();
  ASSERT_EQ(grenades.size(), 1u);
  EXPECT_TRUE(grenades[0]->isNetwork);
  EXPECT_EQ(grenades[0]->damage, 0.0f);

  weapon->RpcFire({0, 1.4f, 0.5f}, {0, 1.2f, 20});
  ASSERT_TRUE(weapon->bullet) << "the gun's own round (\"Bullet\"), which the pool has";
  const auto* round = weapon->bullet->find<weapons::kv_Bullet>();
  EXPECT_TRUE(round->isNetwork);
  EXPECT_EQ(round->damage, 0.0f);
  // A round the pool does not have is no crash, just no round.
  weapon->m_AIWeapons[0].BulletName = "Missing";
  weapon->RpcFire({0, 1.4f, 0.5f}, {0, 1.2f, 20});
  // The field is cleared, not left pointing at the round from the previous call.
  EXPECT_FALSE(weapon->bullet);
}

TEST_F(WeaponFixture, AGunIndexFromTheNetworkOutsideTheListChangesNothing) {
  // -1 and 3 sit close to the ends of the list; index 0, chosen in SetUp, must survive each
  // refusal.
  for (int bad : {-1, 3, 1000}) {
    EXPECT_FALSE(weapon->SyncAIWeapon(bad));
    EXPECT_EQ(weapon->WeaponID, 0);
  }
  // Sent by another player the call never reaches the weapon; sent by the body's controller it
  // is checked all the same.
  auto& net = arena_test::offline(engine);
  net.set_room_flags(true, true);
  const engine::net::ActorNumber peer = net.add_stand_in("Peer");
  runner.step();
  // The peer sends 1, which is not among the indices refused above, so it is the sender that stops
  // it. The controller's own call on the next line has the right sender and a bad index.
  net.stand_in_calls(peer, weapon->ViewID(), "SyncAIWeapon", engine::net::CallTarget::all(), {std::int32_t{1}});
  weapon->NetView()->call("SyncAIWeapon", engine::net::CallTarget::all(), {std::int32_t{7}});
  runner.step();
  EXPECT_EQ(weapon->WeaponID, 0);
  EXPECT_EQ(net.bad_input_count(peer), 1);
  // Just the one networked call counts here; the three direct refusals at the top had no sender to
  // be charged to.
  EXPECT_EQ(net.bad_input_count(net.local_actor()), 1);
}

// Stands apart from WeaponFixture, whose SetUp insists on a gun being present.
TEST(WeaponWithoutGunsTest, ABodyWithoutGunsChoosesNoneAndNeverFires) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine, 1);
  ASSERT_TRUE(kit::kv_Lobby::StartOfflineMatch(engine, kit::MatchSettings{}, "Tester"));
  auto& net = engine::net::service(engine);
  net.register_template("Bare", engine::Template("Bare", [](engine::Entity& root) {
    root.add<engine::net::NetObject>();
    root.add<kv_AIShooterWeapon>();
    root.add<arena::kv_AIShooterAgent>();
  }));
  engine::Entity* body = net.spawn("Bare", glm::vec3(0.0f), glm::quat(1, 0, 0, 0), true);
  // The same two frames in which the fixture's bot gets its gun, so a choice would have been made
  // by now.
  runner.step(2);
  auto* w = body->find<kv_AIShooterWeapon>();
  EXPECT_EQ(w->WeaponID, -1);
  body->find<arena::kv_AIShooterAgent>()->SetAimedTarget({0, 1, 10}, true);
  // A visible target and a forced shot meet the other conditions, so the missing gun is what holds
  // fire.
  w->Fire(FireReason::Forced);
  EXPECT_EQ(body->find<arena::kv_AIShooterAgent>()->ShotsFired(), 0);
}

}  // namespace
