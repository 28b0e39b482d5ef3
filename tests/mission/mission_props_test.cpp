// Doors, gates and pickups of a mission: who opens them, that a request made while a gate travels
// is carried out, that occupants are counted, that pickups give once, and the arrow's turn.
#include "campaign/dialogue_controller.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "mission/door_manager.hpp"
#include "mission/fuel_pick.hpp"
#include "mission/gate_control.hpp"
#include "mission/gate_trigger.hpp"
#include "mission/hori_door_manager.hpp"
#include "mission/navigating_arrow.hpp"
#include "mission/sliding_door_leaf.hpp"
#include "mission/supplies_pick_up.hpp"
#include "mission/vert_door_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Exercises the mission's doors, gates, pickups and arrow, mostly by calling their entry points
// directly and reading their public state. Every test makes a fresh Props, creates entities in its
// engine, wires the components by hand and lets the runner advance frames or game seconds between
// calls. Wait lengths are chosen around the travel and rearm times, so changing one of those
// durations means reworking the sums in the tests.
struct Props {
  Props() : runner(engine, 5) {}
  engine::Entity& object(const char* name, engine::Entity* parent = nullptr) { return engine.create_entity(name, parent); }
  // Builds a gate with two leaves and no trigger of its own, so only the test's calls move it.
  // Nothing here assigns leftDoor, so the children must exist before the component looks for them.
  // The time is set after Reset and before the first step, so the gate starts with the test's
  // value.
  mission::GateControl& gate(float time = 1.0f) {
    engine::Entity& g = object("Gate");
    object("Left", &g).transform().local_position = {-1.0f, 1.0f, 0.0f};
    object("Right", &g).transform().local_position = {1.0f, 1.0f, 0.0f};
    auto& c = g.add<mission::GateControl>();
    c.addTrigger = false;
    c.Reset();
    c.time = time;
    runner.step();
    return c;
  }
  // The centre offset of 0.9 is half the height of 1.8, so the capsule stands on the given
  // position instead of being sunk halfway into the ground.
  engine::CapsuleMover& walker(const char* name, glm::vec3 at) {
    engine::Entity& w = object(name);
    w.tag = "Player";
    w.transform().set_position(at);
    return w.add<engine::CapsuleMover>(0.3f, 1.8f, glm::vec3(0.0f, 0.9f, 0.0f));
  }
  // Members are constructed in declaration order, so the engine must stay above the runner that is
  // built from it.
  engine::Engine engine;
  engine::HeadlessRunner runner;
};

TEST(GateControl, ACloseWhileOpeningIsCarriedOutWhenTheDoorsArrive) {
  Props p;
  mission::GateControl& g = p.gate();
  g.Open();
  // Halfway through a travel of 1 s, so the Close below arrives in mid-transition. At 0.5 + 0.7 =
  // 1.2 s the opening is over, and at 2.4 s the kept close has had its own second as well.
  p.runner.run_game_seconds(0.5);
  g.Close();
  EXPECT_TRUE(g.inTransition);
  p.runner.run_game_seconds(0.7);
  EXPECT_TRUE(g.open) << "the opening runs to its end first";
  p.runner.run_game_seconds(1.2);
  EXPECT_FALSE(g.open) << "then the kept request closes it: nobody is left at an open gate";
  EXPECT_EQ(g.leftDoor.get()->transform().local_position, g.closedLeft);
  // Open then close again during one transition: the latest request wins (it stays closed).
  g.Open();
  // The gate is already travelling from the Open above, so this and the next two calls only
  // replace one kept request; they do not queue up.
  g.Close();
  g.Open();
  g.Close();
  p.runner.run_game_seconds(2.5);
  EXPECT_FALSE(g.open);
  // Two transitions came from the first half of the test and two from this one. Had every request
  // been carried out in turn, the count would be 2 + 4 = 6.
  EXPECT_EQ(g.transitions(), 4) << "open, close, then the opening and the kept close";
}

TEST(GateControl, NoTimeMovesTheDoorsAtOnceInsteadOfDividingByZero) {
  // Zero and negative times must both take the immediate path. The checks follow Open with no
  // frame in between, so the leaves have to arrive inside the call itself.
  for (float time : {0.0f, -1.0f}) {
    Props p;
    mission::GateControl& g = p.gate(time);
    g.Open();
    EXPECT_TRUE(g.open) << time;
    EXPECT_FALSE(g.inTransition);
    const glm::vec3 left = g.leftDoor.get()->transform().local_position;
    EXPECT_TRUE(std::isfinite(left.x) && std::isfinite(left.y));
    EXPECT_EQ(left, g.openLeft);
    EXPECT_NEAR(glm::distance(g.openRight, g.closedRight), g.travelDistance, 1e-4f);
  }
}

TEST(GateTrigger, TheGateStaysOpenWhileAnyoneIsInsideAndClosesForTheLast) {
  Props p;
  // With a time of zero the gate opens and closes at once, so the open flag shows what the trigger
  // decided without waiting for a travel.
  mission::GateControl& g = p.gate(0.0f);
  auto& trigger = p.object("Trigger").add<mission::GateTrigger>();
  trigger.gate = &g;
  auto& a = p.walker("A", {0, 0, 0});
  auto& b = p.walker("B", {0, 0, 1});
  p.runner.step();
  trigger.on_trigger_enter(a);
  trigger.on_trigger_enter(b);
  trigger.on_trigger_enter(b);  // a repeated report counts once
  EXPECT_EQ(trigger.occupants(), 2);
  trigger.on_trigger_exit(a);
  EXPECT_TRUE(g.open) << "B is still inside";
  p.engine.destroy(b.entity());  // B dies inside: no exit will come
  // Nobody calls on_trigger_exit for B, so the trigger has to notice the dead occupant by itself
  // during these frames and then close the gate.
  p.runner.step(2);
  EXPECT_EQ(trigger.occupants(), 0);
  EXPECT_FALSE(g.open);
}

TEST(GateControl, ItsOwnTriggerOpensForAWalkerAndClosesWhenHeHasGone) {
  Props p;
  engine::Entity& ground = p.object("Ground");
  // The box is 1 thick and centred at -0.5, so its top lies at y = 0, and it reaches 20 units each
  // way, which puts it under the gate at z = 10 too.
  ground.add<engine::BoxCollider>(glm::vec3(40.0f, 1.0f, 40.0f), glm::vec3(0.0f, -0.5f, 0.0f));
  engine::Entity& gate = p.object("Gate");
  gate.transform().set_position({0.0f, 0.0f, 10.0f});
  p.object("Left", &gate).transform().local_position = {-1.0f, 1.0f, 0.0f};
  p.object("Right", &gate).transform().local_position = {1.0f, 1.0f, 0.0f};
  // addTrigger keeps its default here, unlike in Props::gate, because the gate's own trigger is
  // what is being tested.
  auto& g = gate.add<mission::GateControl>();
  g.Reset();
  auto& walker = p.walker("Player", {4.0f, 0.0f, 4.0f});
  for (int f = 0; f < 60 && !g.open && !g.inTransition; ++f) {
    // Each frame moves 0.1 forward plus 2% of the way left to the gate. From (4, 0, 4) the first
    // move is (-0.08, 0, 0.22), which curves the walker in toward the opening.
    walker.move(glm::vec3(0.0f, 0.0f, 0.1f) + (glm::vec3(0.0f, 0.0f, 10.0f) - walker.entity().transform().position()) * 0.02f);
    p.runner.step();
  }
  EXPECT_TRUE(g.open || g.inTransition) << "the ground under the gate does not count, the walker does";
  // 80 moves of 0.15 take the walker 12 units back, and the wait after them leaves time for the
  // closing travel.
  for (int f = 0; f < 80; ++f) {
    walker.move(glm::vec3(0.0f, 0.0f, -0.15f));
    p.runner.step();
  }
  p.runner.run_game_seconds(2.5);
  EXPECT_FALSE(g.open);
}

TEST(SlidingDoors, AnOpenLeafIsNotOpenedAgainAndATwinDoorRearmsAfterFiveSeconds) {
  Props p;
  auto& leaf = p.object("Leaf").add<mission::SlidingDoorLeaf>();
  auto& vert = p.object("Vertical").add<mission::VertDoorManager>();
  vert.door1 = &leaf;
  p.runner.step();
  EXPECT_TRUE(vert.Enter());
  p.runner.run_game_seconds(0.4);
  EXPECT_FALSE(vert.Enter()) << "a leaf on its way open is left alone";
  // No call closes the leaf: it has to return by itself within the 4.9 s since Enter.
  p.runner.run_game_seconds(4.5);
  EXPECT_FALSE(leaf.doorState);
  EXPECT_EQ(leaf.transform().local_position, leaf.closedPosition);

  auto& l1 = p.object("L1").add<mission::SlidingDoorLeaf>();
  auto& l2 = p.object("L2").add<mission::SlidingDoorLeaf>();
  auto& twin = p.object("Twin").add<mission::HoriDoorManager>();
  twin.door1 = &l1;
  twin.door2 = &l2;
  p.runner.step();
  twin.PlayerEntered();
  EXPECT_TRUE(l1.doorState && l2.doorState);
  // At 4.7 s the leaves have shut but the twin door is not yet rearmed, which is the gap under
  // test. Another 0.5 s makes 5.2 s, just past the limit.
  p.runner.run_game_seconds(4.7);
  EXPECT_FALSE(l1.doorState);
  twin.PlayerEntered();
  EXPECT_FALSE(l1.doorState) << "re-entered within 5 s";
  p.runner.run_game_seconds(0.5);
  twin.PlayerEntered();
  EXPECT_TRUE(l1.doorState);

  auto& quick = p.object("Quick").add<mission::SlidingDoorLeaf>();
  quick.easingTime = 0.0f;
  p.runner.step();
  quick.Open();
  p.runner.step();
  EXPECT_EQ(quick.transform().local_position, quick.openPosition) << "no easing time: there at once";
}

TEST(DoorManager, TheUnlockButtonWorksOnlyWhileThePlayerIsAtTheDoor) {
  Props p;
  engine::Entity& door = p.object("Door");
  auto& twin = door.add<mission::HoriDoorManager>();
  auto& l1 = p.object("L1", &door).add<mission::SlidingDoorLeaf>();
  twin.door1 = &l1;
  auto& lock = door.add<mission::DoorManager>();
  // The two components point at each other: the door consults the lock when the player enters, and
  // the lock opens the door once it is released. Only door1 is set, so the door must also work
  // with a single leaf.
  lock.doorObject = &twin;
  twin.doorManager = &lock;
  engine::Entity& button = p.object("Unlock");
  lock.UIButton = &button;
  p.runner.step();
  twin.PlayerEntered();
  EXPECT_FALSE(l1.doorState) << "locked";
  lock.PlayerAtDoor();
  EXPECT_TRUE(button.active());
  lock.PlayerLeft();
  EXPECT_FALSE(button.active());
  // Hiding the button is not enough. The press handler must itself refuse when the player is no
  // longer at the door.
  lock.OnUnlockPress();
  EXPECT_FALSE(lock.unlocked()) << "pressed after the player left";
  lock.PlayerAtDoor();
  lock.OnUnlockPress();
  EXPECT_TRUE(lock.unlocked());
  // The successful press opens the leaf as well, without a further PlayerEntered.
  EXPECT_TRUE(l1.doorState);
}

TEST(FuelPick, ReenteredWithinHalfASecondItCompletesTheObjectiveOnce) {
  Props p;
  engine::Entity& d = p.object("Dialogue");
  auto& dialogue = d.add<campaign::DialogueController>();
  auto& pick = p.object("Fuel").add<mission::FuelPick>();
  pick.dialogue = &dialogue;
  p.runner.step();
  // The objective number is static, so the test compares against its value before the pickup
  // rather than a fixed number.
  const int objective = campaign::DialogueController::objectiveNumber.get();
  EXPECT_TRUE(pick.PlayerReached());
  p.runner.run_game_seconds(0.2);
  EXPECT_FALSE(pick.PlayerReached());
  // The third visit comes 0.8 s after the first, past the half second, and must still be refused.
  p.runner.run_game_seconds(0.6);
  EXPECT_FALSE(pick.PlayerReached());
  EXPECT_EQ(mission::FuelPick::pickBomb.get(), 1);
  EXPECT_EQ(campaign::DialogueController::objectiveNumber.get(), objective + 1);
  EXPECT_FALSE(pick.entity().active());
  engine::Engine next;  // a new mission starts from none
  EXPECT_EQ(mission::FuelPick::pickBomb.get(), 0);
}

TEST(SuppliesPickUp, ACrateGivesOneSupplyOnce) {
  Props p;
  core::keys::kSupplies.write(p.engine.prefs(), 2);
  auto& crate = p.object("Crate").add<mission::SuppliesPickUp>();
  p.runner.step();
  EXPECT_TRUE(crate.PlayerTouched());
  // No frame runs between the two touches, so the crate must remember the first one at once.
  EXPECT_FALSE(crate.PlayerTouched());
  EXPECT_EQ(core::keys::kSupplies.read(p.engine.prefs()), 3);
  EXPECT_FALSE(crate.entity().active());
}

// Yaw in degrees from the forward vector: 0 along +z, positive toward +x. The range of -180 to 180
// keeps directions just either side of north close together, as -10 and 10 instead of 350 and 10.
float yaw_of(const engine::Entity& e) {
  const glm::vec3 f = e.transform().forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

TEST(NavigatingArrow, TurnsTheShortWayAcrossNorthAndHidesWithoutATarget) {
  Props p;
  engine::Entity& arrow = p.object("Arrow");
  engine::Entity& mesh = p.object("Mesh", &arrow);
  auto& nav = arrow.add<mission::NavigatingArrow>();
  p.runner.step(2);
  EXPECT_FALSE(mesh.active()) << "no object tagged StartingPoint";
  engine::Entity& start = p.object("Start");
  start.tag = "StartingPoint";
  // Ten units away at a bearing of -10 degrees, about (-1.74, 0, 9.85). The arrow starts at +10,
  // so the short way is 20 degrees through north and the long way is 340.
  start.transform().set_position({std::sin(glm::radians(-10.0f)) * 10.0f, 0.0f, std::cos(glm::radians(-10.0f)) * 10.0f});
  arrow.transform().set_euler_angles({0.0f, 10.0f, 0.0f});
  p.runner.step(3);
  EXPECT_TRUE(mesh.active());
  for (int f = 0; f < 150; ++f) {
    p.runner.step();
    const float yaw = yaw_of(arrow);
    // Checked on every frame, because the final angle is the same whichever way the arrow turned.
    EXPECT_TRUE(yaw <= 10.5f && yaw >= -10.5f) << "swung the long way round: " << yaw;
  }
  EXPECT_NEAR(yaw_of(arrow), -10.0f, 1.0f);
  p.engine.destroy(start);
  p.runner.step(2);
  EXPECT_FALSE(mesh.active());
  EXPECT_EQ(nav.targetToLookAt.get(), nullptr);
}

}  // namespace
