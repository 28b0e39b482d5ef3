// The region system: which spawn groups are live for the player's region, how the doorway
// triggers move the region, and what a scene with too few groups gets.
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/physics.hpp"
#include "mission/region_spawning.hpp"
#include "mission/region_trigger.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

// Builds a scene with a chosen number of spawn groups and checks which are active after the region
// changes, either by a direct update or through a doorway trigger. The region number is static and
// shared by all scenes, and the step in the constructor puts it back to 1. A test that wants
// another region must therefore set it after building the scene. Regions count from 1, while the
// group indices returned by active() count from 0.
class RegionScene {
 public:
  explicit RegionScene(int groups) {
    auto& system = engine.create_entity("RegionSystem");
    spawning = &system.add<mission::RegionSpawning>();
    for (int i = 0; i < groups; ++i) {
      auto& group = engine.create_entity("Group " + std::to_string(i));
      // The groups must be listed before the step below, because the first update happens there.
      spawning->spawnRegions.emplace_back(&group);
    }
    runner.step();  // start: region 1
  }

  // The tag decides how the trigger moves the region. The door has no collider, so tests call
  // PlayerEntered directly unless they add one.
  mission::RegionTrigger& trigger(const std::string& tag) {
    auto& door = engine.create_entity("Door " + tag);
    door.tag = tag;
    auto& t = door.add<mission::RegionTrigger>();
    t.regionSpawn = spawning;
    return t;
  }

  // Indices come out in ascending order, so they can be compared directly with a literal list.
  std::vector<int> active() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < spawning->spawnRegions.size(); ++i)
      if (spawning->spawnRegions[i]->active()) out.push_back(static_cast<int>(i));
    return out;
  }

  // The engine must stay above the runner, whose initializer uses it.
  engine::Engine engine;
  engine::HeadlessRunner runner{engine};
  mission::RegionSpawning* spawning = nullptr;
};

struct RegionCase {
  const char* name;
  int groups;
  int region;
  std::vector<int> active;
};

// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

class RegionGroups : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionGroups, OwnRegionEmptyNeighboursFilled) {
  RegionScene scene(GetParam().groups);
  // Setting the number alone switches no groups; the explicit update below applies it.
  mission::RegionSpawning::regionNumber = GetParam().region;
  scene.spawning->UpdateRegionSpawn();
  EXPECT_EQ(scene.active(), GetParam().active);
}

// The group at index region - 1 is the player's own and stays off. For region 2 of four, group 1
// is off while 0 and 2 are on. Region 1 has no group before its own and gets the next two, 1 and
// 2.
INSTANTIATE_TEST_SUITE_P(Table, RegionGroups,
                         ::testing::Values(RegionCase{"FirstOfFour", 4, 1, {1, 2}},
                                           RegionCase{"SecondOfFour", 4, 2, {0, 2}},
                                           RegionCase{"ThirdOfFour", 4, 3, {1, 3}},
                                           RegionCase{"LastOfFourOnlyGroupTwo", 4, 4, {2}},
                                           RegionCase{"LastOfThree", 3, 3, {1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegionSpawning, StartsInRegionOne) {
  // A leftover value from an earlier mission, set before the scene exists, so that the start has
  // something to overwrite.
  mission::RegionSpawning::regionNumber = 3;
  RegionScene scene(4);
  EXPECT_EQ(mission::RegionSpawning::regionNumber.get(), 1);
  EXPECT_EQ(scene.active(), (std::vector<int>{1, 2}));
}

// The length of the expected list also sets how many times the door is entered.
struct EntryCase {
  const char* name;
  const char* tag;
  int start_region;
  std::vector<int> regions_after_each_entry;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class RegionTriggers : public ::testing::TestWithParam<EntryCase> {};

TEST_P(RegionTriggers, EachEntryMovesTheRegion) {
  RegionScene scene(4);
  auto& door = scene.trigger(GetParam().tag);
  mission::RegionSpawning::regionNumber = GetParam().start_region;
  std::vector<int> regions;
  for (std::size_t i = 0; i < GetParam().regions_after_each_entry.size(); ++i) {
    door.PlayerEntered();
    regions.push_back(mission::RegionSpawning::regionNumber);
  }
  EXPECT_EQ(regions, GetParam().regions_after_each_entry);
  EXPECT_EQ(door.triggerCount, static_cast<int>(regions.size()));
}

// An untagged door steps one region forward and then back, as in 3, 4, 3. The tagged doors go to
// fixed regions whatever the start: R2 alternates between 1 and 2, and R3 between 3 and 1.
INSTANTIATE_TEST_SUITE_P(Table, RegionTriggers,
                         ::testing::Values(EntryCase{"PlainForwardAndBack", "Untagged", 1, {2, 1, 2, 1}},
                                           EntryCase{"PlainFromThree", "Untagged", 3, {4, 3}},
                                           EntryCase{"R2", "R2", 3, {1, 2, 1}},
                                           EntryCase{"R3", "R3", 2, {3, 1, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegionTrigger, PlainTriggerFromRegionOneAndBackWithFourGroups) {
  RegionScene scene(4);
  auto& door = scene.trigger("Untagged");
  door.PlayerEntered();
  EXPECT_EQ(mission::RegionSpawning::regionNumber.get(), 2);
  // The test makes no update call here, so the trigger must refresh the groups itself.
  EXPECT_EQ(scene.active(), (std::vector<int>{0, 2}));
  door.PlayerEntered();
  EXPECT_EQ(mission::RegionSpawning::regionNumber.get(), 1);
  EXPECT_EQ(scene.active(), (std::vector<int>{1, 2}));
}

TEST(RegionTrigger, OnlyThePlayerWalkingInCounts) {
  RegionScene scene(4);
  auto& door = scene.trigger("Untagged");
  door.entity().transform().set_position(glm::vec3(0.0f, 1.0f, 5.0f));
  // The trigger spans x from -1.5 to 1.5 and z from 4.5 to 5.5. Both walkers, at x = -0.8 and 0.8,
  // pass through it on their way from z = 0 to 10.
  door.entity().add<engine::BoxCollider>(glm::vec3(3.0f, 2.0f, 1.0f)).set_is_trigger(true);

  auto make_walker = [&](const char* name, const char* tag, float x) -> engine::CapsuleMover& {
    auto& walker = scene.engine.create_entity(name);
    walker.tag = tag;
    walker.transform().set_position(glm::vec3(x, 0.0f, 0.0f));
    return walker.add<engine::CapsuleMover>(0.3f, 1.8f, glm::vec3(0.0f, 0.9f, 0.0f));
  };
  auto& soldier = make_walker("Soldier", "Enemy", -0.8f);
  auto& player = make_walker("Player", "Player", 0.8f);
  for (int f = 0; f < 40; ++f) {
    soldier.move(glm::vec3(0.0f, 0.0f, 0.25f));
    player.move(glm::vec3(0.0f, 0.0f, 0.25f));
    scene.runner.step();
  }
  // Had the soldier counted too, there would be two entries and the second would have moved the
  // region back to 1.
  EXPECT_EQ(door.triggerCount, 1);
  EXPECT_EQ(mission::RegionSpawning::regionNumber.get(), 2);
}

TEST(RegionSpawning, ARegionOutsideTheGroupsIsLoggedAndChangesNothing) {
  RegionScene scene(4);
  // One value just below the range, one just above and one negative. The groups keep the state
  // that region 1 gave them at the start.
  for (int bad : {0, 5, -3}) {
    engine::log::Capture log;
    mission::RegionSpawning::regionNumber = bad;
    scene.spawning->UpdateRegionSpawn();
    EXPECT_TRUE(log.contains("outside the 4 spawn regions")) << bad;
    EXPECT_EQ(scene.active(), (std::vector<int>{1, 2})) << bad;
  }
}

TEST(RegionSpawning, AGroupTheTableNamesButTheSceneLacksIsSkipped) {
  // The capture must exist before the scene, because the message is logged during the
  // constructor's step.
  engine::log::Capture log;
  RegionScene scene(2);  // region 1 wants groups 1 and 2; there is no group 2
  EXPECT_TRUE(log.contains("needs spawn group 2, but there are only 2"));
  EXPECT_EQ(scene.active(), (std::vector<int>{1}));
}

TEST(RegionSpawning, NoGroupsAtAllIsLoggedNotACrash) {
  // Region 1 is itself out of range when there are no groups, so the start alone must produce the
  // message.
  engine::log::Capture log;
  RegionScene scene(0);
  EXPECT_TRUE(log.contains("outside the 0 spawn regions"));
}

TEST(RegionTrigger, WithoutARegionSystemItStillCountsAndSaysSo) {
  RegionScene scene(4);
  auto& door = scene.trigger("R3");
  door.regionSpawn.reset();
  engine::log::Capture log;
  door.PlayerEntered();
  EXPECT_TRUE(log.contains("no region system"));
  EXPECT_EQ(mission::RegionSpawning::regionNumber.get(), 3);
  // Region 3 would have groups 1 and 3 on. With no system to tell, the number moves but the groups
  // stay as region 1 left them.
  EXPECT_EQ(scene.active(), (std::vector<int>{1, 2}));
}

}  // namespace
