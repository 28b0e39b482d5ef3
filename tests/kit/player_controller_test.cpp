// The first-person controller on flat ground, ramps and steps: speeds and states, crouching,
// jumping, looking with the saved sensitivities, the running field of view, head bob and footsteps.
#include "engine/audio/audio.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/prefs.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_player_controller.hpp"
#include "mission/player_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using kit::kv_PlayerController;
using kit::PlayerState;

// Drives a first-person player through a headless engine with simulated input and measures where
// it ends up. The fixture lays a large floor, spawn builds the player and lets it settle, and box
// adds the obstacles. Tests then set axes or buttons, run frames or game seconds, and compare
// position and controller state with the expected values. The player and controller pointers are
// null until spawn has run, so position and the speed helper may be used only after it.
// Parameterised suites cover gaits, ramps, steps and look sensitivity.
class ControllerScene : public ::testing::Test {
 protected:
  ControllerScene() {
    engine::Entity& floor = engine.create_entity("Floor");
    // WalkingBobsTheHeadAndStepsSoundOfTheSurface expects the metal footstep clips because of this
    // tag.
    floor.tag = "Metal";
    // The box is 1 thick and centred half a unit down, so its top lies at y = 0, the height the
    // tests expect of a standing player.
    floor.add<engine::BoxCollider>(glm::vec3(200, 1, 200), glm::vec3(0, -0.5f, 0));
  }

  kv_PlayerController& spawn(glm::vec3 at = {0, 0, 0}, float yaw = 0.0f) {
    player = &mission::build_player(engine, at, yaw);
    controller = player->find<kv_PlayerController>();
    runner.step(10);  // settle onto the floor
    return *controller;
  }

  // Adds a solid box given by its full size and centre, so a box resting on the floor needs its
  // centre at half its height. The angles are in degrees.
  engine::Entity& box(const char* name, glm::vec3 size, glm::vec3 center, glm::vec3 euler = glm::vec3(0.0f)) {
    engine::Entity& o = engine.create_entity(name);
    o.tag = "Concrete";
    o.transform().set_position(center);
    o.transform().set_euler_angles(euler);
    o.add<engine::BoxCollider>(size);
    return o;
  }

  engine::Input& input() { return engine::Input::of(engine); }
  glm::vec3 position() const { return player->transform().position(); }
  // Averages speed from the straight horizontal distance between two positions, so height changes
  // do not count and a curved path would read too low. At 4.5 m/s over 0.5 s the player covers
  // 2.25 m.
  float horizontal_speed_over(double seconds) {
    const glm::vec3 a = position();
    runner.run_game_seconds(seconds);
    const glm::vec3 b = position();
    return glm::length(glm::vec2(b.x - a.x, b.z - a.z)) / static_cast<float>(seconds);
  }

  // Must stay above runner, which is initialised with a reference to it; members are built in the
  // order they are declared.
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 11};
  engine::Entity* player = nullptr;
  kv_PlayerController* controller = nullptr;
};

TEST_F(ControllerScene, StandsStillOnTheFloor) {
  spawn();
  EXPECT_TRUE(controller->IsGrounded());
  EXPECT_EQ(controller->State(), PlayerState::Idle);
  EXPECT_NEAR(position().y, 0.0f, 0.03f);
  runner.run_game_seconds(1.0);
  EXPECT_NEAR(position().y, 0.0f, 0.03f);
  EXPECT_FLOAT_EQ(controller->MoveSpeed(), 0.0f);
}

struct GaitCase {
  const char* name;
  glm::vec2 move;
  std::vector<const char*> held;
  float speed;
  PlayerState state;
  float capsule_height;
  float eye_height;
  float run_fov;
};

class Gaits : public ControllerScene, public ::testing::WithParamInterface<GaitCase> {};

TEST_P(Gaits, SpeedStateBodyAndView) {
  const GaitCase& c = GetParam();
  spawn();
  input().set_axis("Horizontal", c.move.x);
  input().set_axis("Vertical", c.move.y);
  for (const char* button : c.held) input().press_button(button);
  // Gives speed, body height and the widened view a second to reach their steady values before
  // they are measured.
  runner.run_game_seconds(1.0);
  // The fixed 0.01 keeps a margin for the standing cases, where one percent of zero would leave
  // none. For a walk at 4.5 the margin is 0.055.
  EXPECT_NEAR(horizontal_speed_over(0.5), c.speed, c.speed * 0.01f + 0.01f);
  EXPECT_EQ(controller->State(), c.state);
  EXPECT_EQ(controller->IsRunning(), c.state == PlayerState::Running);
  EXPECT_EQ(controller->IsCrouching(), c.state == PlayerState::Crouching);
  EXPECT_FLOAT_EQ(player->find<engine::CapsuleMover>()->height(), c.capsule_height);
  EXPECT_NEAR(controller->EyeHeight(), c.eye_height, 1e-4f);
  EXPECT_NEAR(controller->RunFov(), c.run_fov, 1e-4f);
  EXPECT_TRUE(controller->IsGrounded());
}

// The diagonal walk has an input of length 1.41 yet expects 4.5, not 6.4, so the move vector must
// be limited to length 1. Running needs forward input: sideways with Run held stays a walk with no
// added field of view. Crouch wins when both buttons are held.
INSTANTIATE_TEST_SUITE_P(
    Flat, Gaits,
    ::testing::Values(GaitCase{"Idle", {0, 0}, {}, 0.0f, PlayerState::Idle, 1.8f, 1.65f, 0.0f},
                      GaitCase{"Walk", {0, 1}, {}, 4.5f, PlayerState::Walking, 1.8f, 1.65f, 0.0f},
                      GaitCase{"WalkDiagonal", {1, 1}, {}, 4.5f, PlayerState::Walking, 1.8f, 1.65f, 0.0f},
                      GaitCase{"Run", {0, 1}, {"Run"}, 7.0f, PlayerState::Running, 1.8f, 1.65f, 8.0f},
                      GaitCase{"RunSidewaysIsAWalk", {1, 0}, {"Run"}, 4.5f, PlayerState::Walking, 1.8f, 1.65f, 0.0f},
                      GaitCase{"Crouch", {0, 1}, {"Crouch"}, 2.0f, PlayerState::Crouching, 1.2f, 1.0f, 0.0f},
                      GaitCase{"CrouchBeatsRun", {0, 1}, {"Crouch", "Run"}, 2.0f, PlayerState::Crouching, 1.2f, 1.0f, 0.0f},
                      GaitCase{"CrouchStill", {0, 0}, {"Crouch"}, 0.0f, PlayerState::Crouching, 1.2f, 1.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerScene, TheRunningFieldOfViewComesAndGoes) {
  spawn();
  input().set_axis("Vertical", 1.0f);
  input().press_button("Run");
  // Two frames are few enough to catch the view while it is still widening, which shows that it
  // eases in and does not jump.
  runner.step();
  runner.step();
  const float early = controller->RunFov();
  EXPECT_GT(early, 0.0f);
  EXPECT_LT(early, controller->RunFovAmount);
  runner.run_game_seconds(0.5);
  EXPECT_FLOAT_EQ(controller->RunFov(), controller->RunFovAmount);
  input().release_button("Run");
  runner.run_game_seconds(0.5);
  EXPECT_FLOAT_EQ(controller->RunFov(), 0.0f);
}

TEST_F(ControllerScene, AJumpRisesAboutOnePointOneMetresAndLands) {
  spawn();
  input().tap("Jump");
  float highest = 0.0f;
  bool left_ground = false;
  for (int i = 0; i < 120; ++i) {
    runner.step();
    highest = std::max(highest, position().y);
    // Latches the moment in the air, because by the end of the loop the player must be standing on
    // the ground again.
    left_ground = left_ground || !controller->IsGrounded();
  }
  EXPECT_TRUE(left_ground);
  EXPECT_NEAR(highest, 1.1f, 0.03f);
  EXPECT_TRUE(controller->IsGrounded());
  EXPECT_NEAR(position().y, 0.0f, 0.03f);
}

TEST_F(ControllerScene, NoJumpInTheAirAndACeilingStopsTheRise) {
  spawn();
  // Added once the player is standing beneath it. It leaves 0.5 of headroom, less than half of the
  // 1.1 a free jump reaches, so the limit of 0.55 fails if the head passes through.
  box("Ceiling", {6, 0.2f, 6}, {0, 2.4f, 0});
  input().tap("Jump");
  float highest = 0.0f;
  for (int i = 0; i < 90; ++i) {
    if (i == 10) input().tap("Jump");  // in the air: ignored
    runner.step();
    highest = std::max(highest, position().y);
  }
  // Head (1.8 tall) under a ceiling whose underside is at 2.3.
  EXPECT_LT(highest, 0.55f);
  EXPECT_TRUE(controller->IsGrounded());
}

TEST_F(ControllerScene, ACrouchedPlayerStaysDownUnderLowCover) {
  spawn();
  input().press_button("Crouch");
  // The crouch has to take hold before the roof appears: at 1.2 tall the player fits under 1.4,
  // while at 1.8 it would be created inside the box.
  runner.step(5);
  box("Low roof", {4, 0.2f, 4}, {0, 1.5f, 0});  // underside at 1.4: too low to stand
  input().release_button("Crouch");
  runner.step(10);
  EXPECT_TRUE(controller->IsCrouching());
  // The roof ends at z = 2, so at the crouching speed of 2 m/s the player is clear of it after a
  // little over a second and has time left to stand up.
  input().set_axis("Vertical", 1.0f);
  runner.run_game_seconds(2.0);  // walks out from under it
  EXPECT_FALSE(controller->IsCrouching());
  EXPECT_FLOAT_EQ(player->find<engine::CapsuleMover>()->height(), controller->StandHeight);
}

TEST_F(ControllerScene, CrouchToggleFlipsOnEachPress) {
  spawn();
  // A tap does not keep the button down, so the crouch seen three frames later comes from the
  // toggle and not from a held button.
  controller->CrouchToggle = true;
  input().tap("Crouch");
  runner.step(3);
  EXPECT_TRUE(controller->IsCrouching());
  input().tap("Crouch");
  runner.step(3);
  EXPECT_FALSE(controller->IsCrouching());
}

// A ramp that rises toward +Z from the floor at z = 2 (its top surface meets the floor there).
struct RampCase {
  const char* name;
  float degrees;
  bool climbs;
};

class Ramps : public ControllerScene, public ::testing::WithParamInterface<RampCase> {};

TEST_P(Ramps, WalkUpOrBeStopped) {
  const RampCase& c = GetParam();
  const float t = glm::radians(c.degrees);
  const float length = 10.0f;
  const float half_thick = 0.1f;
  // Places the tilted box so that the lower edge of its top face falls at y = 0, z = 2, with no
  // lip to climb. Half the length along the slope raises the centre, and the half thickness is
  // taken off along the slope's normal. At 30 degrees this gives y = 2.5 - 0.087 = 2.413 and z = 2
  // + 0.05 + 4.330 = 6.380.
  const glm::vec3 center{0.0f, length * 0.5f * std::sin(t) - half_thick * std::cos(t),
                         2.0f + half_thick * std::sin(t) + length * 0.5f * std::cos(t)};
  // The pitch is negative because a positive turn about X would lower the +Z end.
  box("Ramp", {4, 2 * half_thick, length}, center, {-c.degrees, 0, 0});
  spawn();
  input().set_axis("Vertical", 1.0f);
  std::optional<float> height_at_seven;
  bool always_grounded = true;
  for (int i = 0; i < 240; ++i) {
    runner.step();
    const glm::vec3 p = position();
    // The range leaves out the foot of the ramp and its far end, where contact may change. Even at
    // 30 degrees the top face reaches z = 10.66, so the player is on the slope all through it.
    if (p.z > 3.0f && p.z < 9.0f) always_grounded = always_grounded && controller->IsGrounded();
    // Holds the height above the ramp's surface, not above the floor, on the first frame at or
    // past z = 7. The surface there is (z - 2) * tan(t): at 30 degrees and z = 7 that is 2.89. An
    // empty value means the player never got that far.
    if (!height_at_seven && p.z >= 7.0f) height_at_seven = p.y - (p.z - 2.0f) * std::tan(t);
  }
  if (c.climbs) {
    ASSERT_TRUE(height_at_seven.has_value());
    // The round bottom of the capsule rests on the slope off its axis, a little above the surface.
    const float rest = controller->Radius * (1.0f / std::cos(t) - 1.0f);
    // At 30 degrees 1/cos is 1.155, so the expected gap is about 0.155 of the capsule's radius.
    EXPECT_NEAR(*height_at_seven, rest, 0.03f) << "follows the surface";
    EXPECT_TRUE(always_grounded);
  } else {
    // A slope that is too steep may let the player nudge a little way up its foot, so the limits
    // below allow some movement but no climb.
    EXPECT_FALSE(height_at_seven.has_value());
    EXPECT_LT(position().z, 3.0f);
    EXPECT_LT(position().y, 0.5f);
  }
}

// Together the cases place the controller's slope limit somewhere from 30 up to 60 degrees.
INSTANTIATE_TEST_SUITE_P(Slopes, Ramps,
                         ::testing::Values(RampCase{"Gentle", 15.0f, true}, RampCase{"Steep", 30.0f, true},
                                           RampCase{"TooSteep", 60.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
  const char* name;
  float height;
  bool climbs;
};

class Steps : public ControllerScene, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ClimbOnlyWhatTheStepOffsetAllows) {
  const StepCase& c = GetParam();
  box("Step", {6, c.height, 10}, {0, c.height * 0.5f, 7});  // front face at z = 2
  spawn();
  input().set_axis("Vertical", 1.0f);
  // Two seconds at 4.5 m/s cover about 9 m, which ends on top of the step, as it reaches to z =
  // 12.
  runner.run_game_seconds(2.0);
  if (c.climbs) {
    EXPECT_GT(position().z, 4.0f);
    EXPECT_NEAR(position().y, c.height, 0.03f);
  } else {
    EXPECT_LT(position().z, 2.0f);
    EXPECT_NEAR(position().y, 0.0f, 0.03f);
  }
}

// The cases place the step offset at 0.3 or more and below 0.5.
INSTANTIATE_TEST_SUITE_P(Heights, Steps,
                         ::testing::Values(StepCase{"Stair", 0.2f, true}, StepCase{"Kerb", 0.3f, true},
                                           StepCase{"Crate", 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerScene, AWallStopsTheRun) {
  box("Wall", {10, 3, 0.5f}, {0, 1.5f, 3});
  spawn();
  input().set_axis("Vertical", 1.0f);
  input().press_button("Run");
  runner.run_game_seconds(2.0);
  // The wall's near face is at 2.75, and the player's centre must stay a further 0.3 short of it,
  // at 2.45.
  EXPECT_LT(position().z, 3.0f - 0.25f - 0.3f);
  // Run and full forward are still held here, so MoveSpeed has to report the movement achieved and
  // not the speed asked for.
  EXPECT_LT(controller->MoveSpeed(), 0.5f);
}

// Look sensitivity: the saved keys, the aiming key while the gun aims, and the guard against
// values that would freeze or invert the view.
struct LookCase {
  const char* name;
  std::optional<float> sensitivity;
  std::optional<float> aim;
  bool aiming;
  float expected_yaw;  // after a "Mouse X" delta of 10
};

class Look : public ControllerScene, public ::testing::WithParamInterface<LookCase> {};

TEST_P(Look, MouseTurnsBySensitivity) {
  const LookCase& c = GetParam();
  // Saved before the player is built, so the value is there whenever the controller reads it. A
  // case without a value leaves the key unset, which differs from saving 0.
  if (c.sensitivity) engine.prefs().set_float("vosk.settings.sensitivity", *c.sensitivity);
  if (c.aim) engine.prefs().set_float("vosk.settings.sensitivity.aim", *c.aim);
  spawn();
  // Copies the flag into the lambda, so the query does not depend on the test's parameter
  // reference.
  controller->AimingQuery = [aiming = c.aiming] { return aiming; };
  input().add_axis_delta("Mouse X", 10.0f);
  runner.step(2);
  EXPECT_NEAR(controller->Yaw(), c.expected_yaw, 1e-3f);
  EXPECT_NEAR(player->transform().euler_angles().y, c.expected_yaw, 1e-2f);
}

// Yaw is the mouse delta of 10 times the sensitivity in force, so 30 with nothing saved means a
// default of 3. Aiming without its own key uses a quarter of the normal value: 4 / 4 * 10 = 10. A
// saved aim of -0.5 gives 0.5, a small positive sensitivity of 0.05, so the view still turns the
// right way.
INSTANTIATE_TEST_SUITE_P(
    Keys, Look,
    ::testing::Values(LookCase{"DefaultWhenUnset", std::nullopt, std::nullopt, false, 30.0f},
                      LookCase{"SavedSensitivity", 2.0f, std::nullopt, false, 20.0f},
                      LookCase{"AimingUsesTheAimKey", 2.0f, 0.5f, true, 5.0f},
                      LookCase{"NotAimingIgnoresTheAimKey", 2.0f, 0.5f, false, 20.0f},
                      LookCase{"AimingWithoutAimKeyDerivesIt", 4.0f, std::nullopt, true, 10.0f},
                      LookCase{"NegativeAimKeyNeverInverts", 1.0f, -0.5f, true, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerScene, PitchIsClampedAndLooksUpWithThePointer) {
  spawn();
  input().add_axis_delta("Mouse Y", 10.0f);
  runner.step(2);
  // Upward pitch is negative: 10 times the default sensitivity of 3 gives -30. The forward
  // vector's y is then sin 30 = 0.5, which passes the check against 0.4.
  EXPECT_NEAR(controller->Pitch(), -30.0f, 1e-3f);
  EXPECT_GT(engine::Camera::main(engine)->transform().forward().y, 0.4f);
  // Unclamped this would turn the view by 3000 degrees, so the result can only be the limit
  // itself.
  input().add_axis_delta("Mouse Y", 1000.0f);
  runner.step(2);
  EXPECT_FLOAT_EQ(controller->Pitch(), controller->MinPitch);
  input().add_axis_delta("Mouse Y", -1000.0f);
  runner.step(2);
  EXPECT_FLOAT_EQ(controller->Pitch(), controller->MaxPitch);
}

TEST_F(ControllerScene, AHeldStickTurnsAtItsRate) {
  spawn();
  input().set_axis("Joystick Look X", 1.0f);
  runner.run_game_seconds(1.0);
  // Unlike a mouse delta, an axis keeps its value until it is set again, so it has to be zeroed
  // before the last frames or the view would go on turning.
  input().set_axis("Joystick Look X", 0.0f);
  runner.step(2);
  EXPECT_NEAR(controller->Yaw(), controller->JoystickLookRate, 4.0f);
}

TEST_F(ControllerScene, AFrozenGameNeitherTurnsNorMoves) {
  spawn();
  engine.clock().set_speed(0.0f);
  const glm::vec3 before = position();
  input().set_axis("Vertical", 1.0f);
  input().add_axis_delta("Mouse X", 10.0f);
  // Counts frames and not game seconds, since game time stands still at speed 0.
  runner.step(30);
  // Exact equality is meant: a frozen game may not let the player drift even slightly.
  EXPECT_EQ(position(), before);
  EXPECT_FLOAT_EQ(controller->Yaw(), 0.0f);
}

TEST_F(ControllerScene, ALockedControllerIgnoresInputButStillFalls) {
  // Starts 3 m up, so reaching the floor shows that gravity still acts while the forward input is
  // ignored.
  spawn({0, 3, 0});
  controller->isControlable = false;
  input().set_axis("Vertical", 1.0f);
  runner.run_game_seconds(1.5);
  EXPECT_NEAR(position().y, 0.0f, 0.03f);
  EXPECT_NEAR(position().z, 0.0f, 1e-4f);
}

TEST_F(ControllerScene, TypingInTheChatDoesNotWalk) {
  spawn();
  // The settings are one shared instance that outlives this test's engine. The flag must be
  // cleared again below, or players in later tests of the same run could not walk.
  kit::kv_GameSettings::Instance().ChatOpen = true;
  input().set_axis("Vertical", 1.0f);
  runner.run_game_seconds(0.5);
  EXPECT_NEAR(position().z, 0.0f, 1e-4f);
  kit::kv_GameSettings::Instance().ChatOpen = false;
  runner.run_game_seconds(0.5);
  EXPECT_GT(position().z, 1.0f);
}

TEST_F(ControllerScene, WalkingBobsTheHeadAndStepsSoundOfTheSurface) {
  spawn();
  // Drops the sounds of spawning, so that the recorded clips can be matched one for one with the
  // steps counted from here.
  engine::Audio::of(engine).clear_records();
  const int landed_steps = controller->FootstepCount();  // the landing after spawning is one
  engine::Entity* head = player->find_child("Head");
  ASSERT_NE(head, nullptr);
  input().set_axis("Vertical", 1.0f);
  float lowest = 10.0f;
  float highest = -10.0f;
  for (int i = 0; i < 180; ++i) {
    runner.step();
    lowest = std::min(lowest, head->transform().local_position.y);
    highest = std::max(highest, head->transform().local_position.y);
  }
  // Positions are sampled once a frame and may miss the exact extremes, so 80 percent of the
  // amplitude is enough.
  EXPECT_GT(highest - lowest, controller->headBob.VerticalAmount * 0.8f);
  // The bob dips below the standing eye height and never lifts the head above it.
  EXPECT_LE(highest, controller->StandEyeHeight + 1e-4f);

  // 3 s at 4.5 m/s with a stride of 1.9 m (the first one half a stride in).
  const int steps = controller->FootstepCount() - landed_steps;
  // The distance is 13.5 m. With the first step at 0.95 m, (13.5 - 0.95) / 1.9 = 6.6 allows six
  // more, seven in all; the range accepts one either way.
  EXPECT_GE(steps, 6);
  EXPECT_LE(steps, 8);
  EXPECT_EQ(controller->LastSurface(), "Metal");
  // Calling rfind with position 0 tests for a prefix, as a match can begin nowhere else.
  EXPECT_EQ(controller->LastFootstep().rfind("footstep_metal_", 0), 0u);
  std::size_t heard = 0;
  for (const auto& r : engine::Audio::of(engine).records())
    if (r.clip.rfind("footstep_metal_", 0) == 0) ++heard;
  EXPECT_EQ(heard, static_cast<std::size_t>(steps));

  input().set_axis("Vertical", 0.0f);
  runner.run_game_seconds(1.0);
  EXPECT_NEAR(head->transform().local_position.y, controller->StandEyeHeight, 1e-4f);
  // Compared exactly, so the bob must settle at zero and not merely close in on it.
  EXPECT_EQ(controller->headBob.Offset, glm::vec2(0.0f));
}

TEST_F(ControllerScene, APlatformThrowsThePlayerUp) {
  spawn();
  controller->PlatformJump(10.0f);
  float highest = 0.0f;
  for (int i = 0; i < 90; ++i) {
    runner.step();
    highest = std::max(highest, position().y);
  }
  // The argument of PlatformJump is a launch speed, not a height: the peak is v * v / (2 * g),
  // here 50 / Gravity.
  EXPECT_NEAR(highest, 10.0f * 10.0f / (2.0f * controller->Gravity), 0.05f);
}

TEST(FootstepSettings, UnknownSurfacesUseTheDefaultClips) {
  const auto steps = kit::FootstepSettings::Defaults();
  EXPECT_EQ(steps.ClipsFor("Wood").front(), "footstep_wood_1");
  EXPECT_EQ(steps.ClipsFor("Untagged"), steps.Default);
  // Two empty lists would also compare equal above, so this makes sure that the fallback holds
  // clips.
  EXPECT_FALSE(steps.Default.empty());
}

}  // namespace
