// The level loader: the shipped levels are whole and fair, and a broken file is refused with a
// message that names the file and the place, never a crash.
#include "scenes/level_loader.hpp"

#include "engine/log.hpp"
#include "core/level_table.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace scenes {
namespace {

using nlohmann::json;

// A small valid yard: ground, a wall, a ramp, stairs, a tank, a crate and a lamp; slot 0 (two
// kills) with a patroller and a guard.
json yard() {
  // Each call parses a fresh document, so a test can change its own copy without touching another
  // test. The ground box is centred at y -0.5 and is 1 high, so its top lies at y 0, the height at
  // which the people and props stand. The broken cases address pieces by index, 1 for the wall, 2
  // for the ramp, 3 for the stairs and 4 for the tank, so a new piece belongs at the end of the
  // list.
  return json::parse(R"({
    "format": 1, "name": "yard", "title": "Test yard",
    "look": {"sky_zenith": [0.2, 0.3, 0.5], "sky_horizon": [0.6, 0.6, 0.6], "fog_color": [0.5, 0.5, 0.5],
             "fog_start": 20, "fog_end": 200, "sun_color": [1, 1, 1], "sun_intensity": 1, "sun_yaw": 30,
             "sun_pitch": 45, "ambient_color": [0.4, 0.4, 0.4], "ambient_intensity": 1},
    "materials": {"concrete": {"color": [0.5, 0.5, 0.5], "pattern": "slabs"}, "wood": {"color": [0.5, 0.4, 0.2]}},
    "boundary": {"min": [-20, -20], "max": [20, 20], "height": 8},
    "geometry": [
      {"name": "ground", "shape": "box", "center": [0, -0.5, 0], "size": [40, 1, 40], "surface": "Concrete",
       "material": "concrete", "walkable": true},
      {"name": "wall", "shape": "box", "center": [5, 1.5, 0], "size": [1, 3, 10], "surface": "Concrete",
       "material": "concrete", "walkable": false},
      {"name": "ramp", "shape": "ramp", "center": [-10, 0.5, -10], "size": [3, 1, 4], "surface": "Wood",
       "material": "wood", "walkable": true},
      {"name": "stairs", "shape": "stairs", "center": [10, 0.5, -10], "size": [2, 1, 1.5], "surface": "Wood",
       "material": "wood", "walkable": true},
      {"name": "tank", "shape": "cylinder", "center": [-10, 1, 10], "size": [2, 2, 2], "surface": "Concrete",
       "material": "concrete", "walkable": false}
    ],
    "props": [
      {"type": "crate", "position": [0, 0, 8], "material": "wood"},
      {"type": "lamp", "position": [8, 0, 8], "material": "concrete", "color": [1, 0.7, 0.4], "range": 10}
    ],
    "slots": [
      {"slot": 0, "player": {"position": [-5, 0, 0], "yaw": 90},
       "difficulty": {"reaction_time": 0.9, "spread": 6, "sight_range": 35, "cover_use": 0.1, "flank_chance": 0, "round_damage": 7},
       "soldiers": [
         {"position": [-8, 0, 5], "yaw": 180, "patrol": [[-8, 0, 5], [-8, 0, -5]]},
         {"position": [12, 0, 0], "yaw": 270, "guard": [12, 0, 0]}
       ]}
    ]
  })");
}

// The yard goes through text and back, the same way the broken cases do. If this test fails, the
// failures of the broken cases say little, since they rely on the unchanged yard being accepted.
TEST(LevelLoaderTest, ReadsTheYard) {
  const core::LevelLayout layout = parse_level_layout(yard().dump(), "yard.json");
  EXPECT_EQ(layout.name, "yard");
  // The sizes are asserted rather than expected, because the lines after them index into the lists
  // and must not run past the end of a short one.
  ASSERT_EQ(layout.geometry.size(), 5u);
  EXPECT_EQ(layout.geometry[2].shape, core::PieceShape::Ramp);
  EXPECT_EQ(layout.geometry[2].surface, core::SurfaceTag::Wood);
  EXPECT_TRUE(layout.geometry[0].walkable);
  ASSERT_EQ(layout.props.size(), 2u);
  EXPECT_EQ(layout.props[0].size, glm::vec3(1.2f, 1.0f, 1.2f));  // the crate's default size
  EXPECT_EQ(layout.props[1].light_range, 10.0f);
  // A lookup answers with a pointer, so it is checked for null before it is followed; the slot
  // lookup below is treated the same way.
  ASSERT_NE(layout.find_material("concrete"), nullptr);
  EXPECT_EQ(layout.find_material("concrete")->pattern, "slabs");
  const core::SlotSpawns* slot = layout.find_slot(0);
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(slot->soldiers.size(), 2u);
  EXPECT_TRUE(slot->soldiers[0].patrols());
  EXPECT_EQ(slot->soldiers[0].patrol_route.size(), 2u);
  // The second soldier has a guard point in place of a route. The assertion stops the test before
  // an empty optional would be dereferenced.
  ASSERT_TRUE(slot->soldiers[1].key_point);
  EXPECT_EQ(*slot->soldiers[1].key_point, glm::vec3(12, 0, 0));
  // The sun at 45 degrees shines downward.
  EXPECT_NEAR(layout.look.sun_direction().y, -std::sqrt(0.5f), 1e-5f);
}

// One fault planted in the valid yard, together with the error it has to cause. The texts are held
// as bare pointers, so they must outlive the case, as string literals do.
struct BrokenCase {
  // Becomes the last part of the test's name, so it must be unique within the table and made of
  // letters, digits or underscores.
  const char* name;
  // The changes are applied in order, so a later one can build on an earlier one:
  // ArenaWithoutRecon first puts in a full arena and then removes /arena/Recon from it. Others
  // need company to reach the check they are after: CampaignLevelMissingASlot takes the name env2,
  // moves the slot to 4 and gives it five soldiers, which leaves the absent slot 5 as the thing to
  // report.
  std::vector<std::pair<const char*, json>> changes;  ///< JSON pointer -> new value (null removes)
  // Not always the place that was changed: SlotTwice adds a whole second slot at /slots/1 and
  // expects the error at /slots/1/slot.
  const char* pointer;                                 ///< where the error must point
  const char* problem;                                 ///< a phrase the message must contain
};

// Edits the document in place. A null value stands for removal, so a case cannot put a literal
// null into the level this way.
void apply(json& doc, const BrokenCase& c) {
  for (const auto& [where, value] : c.changes) {
    const json::json_pointer ptr(where);
    // The pointer is split into the parent and the last name, so /slots/0/soldiers/1/guard erases
    // the name guard from soldier 1. Erasing by name works on members of an object, not on
    // elements of an array.
    if (value.is_null()) doc[ptr.parent_pointer()].erase(ptr.back());
    else doc[ptr] = value;
  }
}

// Builds guards who each stand on their own guard point, for cases that need a certain head count
// and no other fault.
json soldiers(int count) {
  // Starting from an explicit array keeps a count of 0 an empty list; a null would mean removal to
  // apply().
  json out = json::array();
  // The row runs along z -15 in steps of 2, so six soldiers stand at x -15 to -5. That is clear of
  // the ramp, which spans z -12 to -8, and a longer row must still end inside the boundary at x
  // 20.
  for (int i = 0; i < count; ++i) out.push_back({{"position", {-15 + 2 * i, 0, -15}}, {"guard", {-15 + 2 * i, 0, -15}}});
  return out;
}

/// Arena spawn points on the yard's open floor, `count` per team.
json arena_spawns(int count) {
  json team = json::array();
  // Along z 15, four points stand at x -15, -13, -11 and -9, beyond the tank, which ends at z 11.
  for (int i = 0; i < count; ++i) team.push_back({{"position", {-15 + 2 * i, 0, 15}}, {"yaw", 90}});
  // Both teams get the same points. The yard is only there to exercise the reading, and the
  // distance between teams is checked on the shipped levels instead.
  return {{"Delta", team}, {"Recon", team}};
}

// Four points per team is the smallest count the loader takes; ArenaTeamOfThreePoints covers the
// refusal just below it. Point 1 lies at x -15 + 2 = -13.
TEST(LevelLoaderTest, ReadsTheArenaSpawnsOfEachTeam) {
  json doc = yard();
  doc["arena"] = arena_spawns(4);
  const core::LevelLayout layout = parse_level_layout(doc.dump(), "yard.json");
  ASSERT_EQ(layout.arena.delta.size(), 4u);
  ASSERT_EQ(layout.arena.recon.size(), 4u);
  EXPECT_EQ(layout.arena.delta[1].position, glm::vec3(-13, 0, 15));
  EXPECT_EQ(layout.arena.recon[0].yaw, 90.0f);
  EXPECT_TRUE(parse_level_layout(yard().dump(), "yard.json").arena.empty()) << "a level of its own may have none";
}

TEST(LevelLoaderTest, TheSoldiersTeachingWaysAreOptional) {
  // Left out, a slot keeps the soldiers' plain ways.
  const core::SlotDifficulty plain = parse_level_layout(yard().dump(), "yard.json").find_slot(0)->difficulty;
  // These values apply to every slot that leaves the keys out, so changing a default changes how
  // such slots play, and this test is where that shows.
  EXPECT_EQ(plain.warning_chance, 0.0f);
  EXPECT_EQ(plain.falloff_floor, 1.0f);
  EXPECT_EQ(plain.settled_share, 0.25f);
  EXPECT_EQ(plain.burst_max, 5);
  EXPECT_EQ(plain.hearing, 1.0f);
  EXPECT_EQ(plain.search_after, 0.0f);
  EXPECT_EQ(plain.searchers, 1);
  json doc = yard();
  // A reference into the document, so the assignments below change what is dumped and parsed
  // afterwards.
  json& d = doc["slots"][0]["difficulty"];
  // The values that also have a default checked above differ from it, so a key that the loader
  // accepted but did not store would be caught.
  d["warning_chance"] = 0.8;
  d["settled_share"] = 0.6;
  // The two distances have to agree with each other: FalloffEndBeforeItsStart sets 30 and 20 and
  // is refused at falloff_end.
  d["falloff_start"] = 10;
  d["falloff_end"] = 30;
  d["falloff_floor"] = 0.5;
  d["burst_max"] = 3;
  d["hearing"] = 0.5;
  d["search_after"] = 20;
  d["searchers"] = 2;
  // The difficulty is copied out, because the layout it belongs to is a temporary that is gone
  // when this statement ends.
  const core::SlotDifficulty read = parse_level_layout(doc.dump(), "yard.json").find_slot(0)->difficulty;
  // The numbers are written as doubles and read into floats, so the fractions are compared with a
  // float's tolerance; the whole numbers burst_max and searchers are compared exactly.
  EXPECT_FLOAT_EQ(read.warning_chance, 0.8f);
  EXPECT_FLOAT_EQ(read.settled_share, 0.6f);
  EXPECT_FLOAT_EQ(read.falloff_start, 10.0f);
  EXPECT_FLOAT_EQ(read.falloff_end, 30.0f);
  EXPECT_FLOAT_EQ(read.falloff_floor, 0.5f);
  EXPECT_EQ(read.burst_max, 3);
  EXPECT_FLOAT_EQ(read.hearing, 0.5f);
  EXPECT_FLOAT_EQ(read.search_after, 20.0f);
  EXPECT_EQ(read.searchers, 2);
}

class BrokenLevelTest : public ::testing::TestWithParam<BrokenCase> {};

// Plants one case's fault in a fresh yard and checks the error's file, its pointer and its text.
// Only LevelError is caught, so an exception of another type, such as one escaping from the JSON
// library, fails the test too.
TEST_P(BrokenLevelTest, IsRefusedWithFileAndPlace) {
  const BrokenCase& c = GetParam();
  json doc = yard();
  apply(doc, c);
  try {
    parse_level_layout(doc.dump(), "yard.json");
    // Reached only when parsing returns normally, so a fault that the loader lets through cannot
    // pass unnoticed.
    FAIL() << "accepted a broken level";
  } catch (const LevelError& e) {
    EXPECT_EQ(e.file(), "yard.json");
    EXPECT_EQ(e.pointer(), c.pointer) << e.what();
    // Only a phrase is looked for, which leaves the rest of the wording free to change.
    EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with, for instance, "yard.json: /geometry: ".
    EXPECT_EQ(std::string(e.what()).rfind(std::string("yard.json: ") + c.pointer + ": ", 0), 0u) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Snippets, BrokenLevelTest,
    ::testing::Values(
        BrokenCase{"MissingGeometry", {{"/geometry", nullptr}}, "/geometry", "missing"},
        BrokenCase{"UnknownMissionProp", {{"/mission_props", json::array({{{"name", "x"}, {"type", "lift"}, {"position", {-15, 0, -15}}}})}},
                   "/mission_props/0/type", "unknown mission prop type 'lift'"},
        BrokenCase{"MissionPropInTheAir", {{"/mission_props", json::array({{{"name", "x"}, {"type", "fuel"}, {"position", {-15, 4, -15}}}})}},
                   "/mission_props/0/position", "not on the walkable floor"},
        BrokenCase{"MissionPropsOfOneName",
                   {{"/mission_props", json::array({{{"name", "x"}, {"type", "fuel"}, {"position", {-15, 0, -15}}},
                                                    {{"name", "x"}, {"type", "supplies"}, {"position", {-13, 0, -15}}}})}},
                   "/mission_props/1/name", "a second mission prop named 'x'"},
        BrokenCase{"PickupWithAWidth",
                   {{"/mission_props", json::array({{{"name", "x"}, {"type", "fuel"}, {"position", {-15, 0, -15}}, {"width", 2}}})}},
                   "/mission_props/0/width", "only doors and gates"},
        BrokenCase{"GateTooWide",
                   {{"/mission_props", json::array({{{"name", "g"}, {"type", "gate"}, {"position", {-15, 0, -15}}, {"width", 40}}})}},
                   "/mission_props/0/width", "between"},
        BrokenCase{"TerminalOfNoDoor",
                   {{"/mission_props", json::array({{{"name", "t"}, {"type", "terminal"}, {"position", {-15, 0, -15}}, {"door", "nope"}}})}},
                   "/mission_props/0/door", "no locked door named 'nope'"},
        BrokenCase{"LockedDoorWithoutTerminal",
                   {{"/mission_props", json::array({{{"name", "d"}, {"type", "door"}, {"position", {-15, 0, -15}}, {"locked", true}}})}},
                   "/mission_props/0/locked", "no terminal releases"},
        BrokenCase{"LockedGate",
                   {{"/mission_props", json::array({{{"name", "g"}, {"type", "gate"}, {"position", {-15, 0, -15}}, {"locked", true}}})}},
                   "/mission_props/0/locked", "only doors are locked"},
        BrokenCase{"UnknownTopLevelKey", {{"/colour", "red"}}, "/colour", "unknown key"},
        BrokenCase{"NewerFormat", {{"/format", 2}}, "/format", "unsupported format 2"},
        BrokenCase{"NameThatIsAPath", {{"/name", "../env1"}}, "/name", "letters, digits"},
        BrokenCase{"SizeOfTwoNumbers", {{"/geometry/1/size", {1, 2}}}, "/geometry/1/size", "array of 3 numbers"},
        BrokenCase{"NegativeSize", {{"/geometry/1/size/0", -1}}, "/geometry/1/size/0", "between"},
        BrokenCase{"TextForANumber", {{"/geometry/1/center/1", "high"}}, "/geometry/1/center/1", "expected a number"},
        BrokenCase{"UnknownMaterial", {{"/geometry/1/material", "marble"}}, "/geometry/1/material",
                   "unknown material 'marble'"},
        BrokenCase{"UnknownSurfaceTag", {{"/geometry/1/surface", "Glass"}}, "/geometry/1/surface",
                   "unknown surface tag 'Glass'"},
        BrokenCase{"UnknownShape", {{"/geometry/1/shape", "sphere"}}, "/geometry/1/shape", "unknown shape"},
        BrokenCase{"WalkableFlagAsText", {{"/geometry/1/walkable", "no"}}, "/geometry/1/walkable", "true or false"},
        BrokenCase{"NothingWalkable", {{"/geometry", json::array({yard()["geometry"][1]})}}, "/geometry",
                   "no piece is walkable"},
        BrokenCase{"SteepWalkableRamp", {{"/geometry/2/size", {3, 3, 2}}}, "/geometry/2/size", "45 degrees"},
        BrokenCase{"StairsTooShort", {{"/geometry/3/size", {2, 1, 0.5}}}, "/geometry/3/size", "m of run"},
        BrokenCase{"OvalCylinder", {{"/geometry/4/size", {2, 2, 3}}}, "/geometry/4/size", "diameter"},
        BrokenCase{"UnknownPattern", {{"/materials/wood/pattern", "marble"}}, "/materials/wood/pattern",
                   "unknown pattern"},
        BrokenCase{"ColourAboveOne", {{"/materials/wood/color/1", 4}}, "/materials/wood/color/1", "between 0 and 1"},
        BrokenCase{"FogEndsBeforeItStarts", {{"/look/fog_end", 10}}, "/look/fog_end", "beyond fog_start"},
        BrokenCase{"UnknownPropType", {{"/props/0/type", "tree"}}, "/props/0/type", "unknown prop type"},
        BrokenCase{"PropOfUnknownMaterial", {{"/props/0/material", "gold"}}, "/props/0/material", "unknown material"},
        BrokenCase{"CrateWithALight", {{"/props/0/range", 5}}, "/props/0/range", "only lamps and lights"},
        BrokenCase{"BoundaryInsideOut", {{"/boundary/max", {-30, 20}}}, "/boundary/max", "beyond min"},
        BrokenCase{"SlotOutsideTheTable", {{"/slots/0/slot", 20}}, "/slots/0/slot", "between 0 and 19"},
        BrokenCase{"SlotTwice", {{"/slots/1", yard()["slots"][0]}}, "/slots/1/slot", "appears twice"},
        BrokenCase{"SlotOfTheOtherLevel", {{"/name", "env2"}}, "/slots/0/slot", "plays in env1, not in env2"},
        BrokenCase{"CampaignLevelMissingASlot", {{"/name", "env2"}, {"/slots/0/slot", 4}, {"/slots/0/soldiers", soldiers(5)}},
                   "/slots", "slot 5 of env2 is missing"},
        BrokenCase{"SlotWithoutSoldiers", {{"/slots/0/soldiers", nullptr}}, "/slots/0/soldiers", "missing"},
        BrokenCase{"FewerSoldiersThanKills", {{"/slots/0/soldiers", soldiers(1)}}, "/slots/0/soldiers",
                   "needs at least 2 soldiers for its kill target, has 1"},
        BrokenCase{"MoreKillsThanSoldiers", {{"/slots/0/slot", 3}, {"/slots/0/soldiers", soldiers(6)}},
                   "/slots/0/soldiers", "needs at least 7 soldiers"},
        BrokenCase{"PatrolOfOnePoint", {{"/slots/0/soldiers/0/patrol", {{-8, 0, 5}}}}, "/slots/0/soldiers/0/patrol",
                   "at least 2 points, has 1"},
        BrokenCase{"PatrolAndGuard", {{"/slots/0/soldiers/0/guard", {-8, 0, 5}}}, "/slots/0/soldiers/0",
                   "not both"},
        BrokenCase{"NeitherPatrolNorGuard", {{"/slots/0/soldiers/1/guard", nullptr}}, "/slots/0/soldiers/1",
                   "patrol route or a guard point"},
        BrokenCase{"StartInsideTheWall", {{"/slots/0/player/position", {5, 0, 2}}}, "/slots/0/player/position",
                   "inside solid geometry ('wall')"},
        BrokenCase{"StartInsideTheCrate", {{"/slots/0/player/position", {0.2, 0, 8}}}, "/slots/0/player/position",
                   "inside solid geometry ('crate 0')"},
        BrokenCase{"StartInTheAir", {{"/slots/0/player/position", {-5, 2, 0}}}, "/slots/0/player/position",
                   "not on the walkable floor"},
        BrokenCase{"StartUnderTheFloor", {{"/slots/0/player/position", {-5, -0.6, 0}}}, "/slots/0/player/position",
                   "not on the walkable floor"},
        BrokenCase{"StartOnTopOfTheWall", {{"/slots/0/player/position", {5, 3, 0}}}, "/slots/0/player/position",
                   "not on the walkable floor"},
        BrokenCase{"StartOutsideTheBoundary", {{"/slots/0/player/position", {19.9, 0, 0}}},
                   "/slots/0/player/position", "outside the boundary"},
        BrokenCase{"PatrolPointInsideTheTank", {{"/slots/0/soldiers/0/patrol/1", {-10, 0, 10.5}}},
                   "/slots/0/soldiers/0/patrol/1", "inside solid geometry ('tank')"},
        BrokenCase{"GuardPointInTheAir", {{"/slots/0/soldiers/1/guard", {12, 1, 0}}}, "/slots/0/soldiers/1/guard",
                   "not on the walkable floor"},
        BrokenCase{"WaveAfterTheLastKill",
                   {{"/slots/0/waves", {{{"after_kills", 2}, {"soldiers", soldiers(1)}}}}},
                   "/slots/0/waves/0/after_kills", "between 1 and 1"},
        BrokenCase{"EmptyWave", {{"/slots/0/waves", {{{"after_kills", 1}, {"soldiers", json::array()}}}}},
                   "/slots/0/waves/0/soldiers", "at least one soldier"},
        BrokenCase{"ReactionTimeZero", {{"/slots/0/difficulty/reaction_time", 0}}, "/slots/0/difficulty/reaction_time",
                   "between"},
        BrokenCase{"DifficultyUnknownKey", {{"/slots/0/difficulty/rage", 1}}, "/slots/0/difficulty/rage",
                   "unknown key"},
        BrokenCase{"ArenaTeamOfThreePoints", {{"/arena", arena_spawns(3)}}, "/arena/Delta", "needs 4 to 64 spawn points, has 3"},
        BrokenCase{"ArenaWithoutRecon", {{"/arena", arena_spawns(4)}, {"/arena/Recon", nullptr}}, "/arena/Recon", "missing"},
        BrokenCase{"ArenaOfAThirdTeam", {{"/arena", arena_spawns(4)}, {"/arena/Blue", json::array()}}, "/arena/Blue",
                   "unknown key"},
        BrokenCase{"ArenaPointInsideTheWall", {{"/arena", arena_spawns(4)}, {"/arena/Recon/2/position", {5, 0, 2}}},
                   "/arena/Recon/2/position", "inside solid geometry ('wall')"},
        BrokenCase{"ArenaPointInTheAir", {{"/arena", arena_spawns(4)}, {"/arena/Delta/0/position", {-5, 3, 0}}},
                   "/arena/Delta/0/position", "not on the walkable floor"},
        BrokenCase{"WarningChanceAboveOne", {{"/slots/0/difficulty/warning_chance", 1.5}},
                   "/slots/0/difficulty/warning_chance", "between"},
        BrokenCase{"FalloffEndBeforeItsStart",
                   {{"/slots/0/difficulty/falloff_start", 30}, {"/slots/0/difficulty/falloff_end", 20}},
                   "/slots/0/difficulty/falloff_end", "nearer than falloff_start"},
        BrokenCase{"BurstMaxNotWhole", {{"/slots/0/difficulty/burst_max", 2.5}}, "/slots/0/difficulty/burst_max",
                   "whole number"},
        BrokenCase{"NoSearchers", {{"/slots/0/difficulty/searchers", 0}}, "/slots/0/difficulty/searchers",
                   "between 1 and"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// Texts that are not a level at all.
struct TextCase {
  const char* name;
  // Owns its text, unlike the other members, because the DeepNesting text is put together at run
  // time and no literal keeps it alive.
  std::string text;
  const char* problem;
};

class BrokenTextTest : public ::testing::TestWithParam<TextCase> {};

// With no usable object there is no place inside the level to name, so the error has to point at
// the root, written as a single slash.
TEST_P(BrokenTextTest, IsRefusedAtTheRoot) {
  try {
    parse_level_layout(GetParam().text, "yard.json");
    FAIL() << "accepted a broken text";
  } catch (const LevelError& e) {
    EXPECT_EQ(e.pointer(), "/");
    EXPECT_NE(std::string(e.what()).find(GetParam().problem), std::string::npos) << e.what();
  }
}

// The first two texts fail as JSON, while the array is valid JSON of the wrong kind. DeepNesting
// is well formed as well, 100000 brackets opened and closed again, so it must be refused for its
// depth and not as a syntax error, and without exhausting the stack.
INSTANTIATE_TEST_SUITE_P(Texts, BrokenTextTest,
                         ::testing::Values(TextCase{"Empty", "", "not valid JSON"},
                                           TextCase{"CutShort", R"({"format": 1, "name": )", "not valid JSON"},
                                           TextCase{"AnArray", "[1, 2, 3]", "expected an object"},
                                           TextCase{"DeepNesting", std::string(100000, '[') + std::string(100000, ']'),
                                                    "nested deeper"}),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The two ways of loading differ in how they report a failure: one throws, the other returns
// something that tests as false and leaves the same kind of message in the log.
TEST(LevelLoaderTest, AMissingFileIsAnErrorAndTryLoadLogsIt) {
  const auto missing = std::filesystem::temp_directory_path() / "graylock-no-such-level.json";
  EXPECT_THROW(load_level_layout(missing), LevelError);
  // Set up after the throwing call and before the logging one, so the message found below comes
  // from try_load_level_layout.
  engine::log::Capture log;
  EXPECT_FALSE(try_load_level_layout(missing));
  EXPECT_TRUE(log.contains("graylock-no-such-level.json: /: the file cannot be read"));
}

// A plain name becomes a file name with .json added. A name with a path in it, or an empty one,
// gives an empty path rather than an exception, so callers have to check for that.
TEST(LevelLoaderTest, LevelFilesAreFoundByPlainNamesOnly) {
  EXPECT_EQ(level_file("env1").filename(), "env1.json");
  EXPECT_TRUE(level_file("../secrets").empty());
  EXPECT_TRUE(level_file("").empty());
}

// --- The shipped levels ---

class ShippedLevelTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedLevelTest, HoldsEverySlotOfTheTableWithEnoughSoldiers) {
  const core::LevelLayout layout = load_level_layout(level_file(GetParam()));
  EXPECT_EQ(layout.name, GetParam());
  // Goes through the campaign table rather than the level's own slots, so a slot that the level
  // lacks is noticed, and a new row in the table is covered without a change here.
  for (const auto& row : core::kCampaignSlots) {
    const core::SlotSpawns* slot = layout.find_slot(row.slot);
    // A slot that the table gives to another environment must be absent from this level, not
    // merely ignored.
    if (row.environment != layout.name) {
      EXPECT_EQ(slot, nullptr) << "slot " << row.slot;
      continue;
    }
    ASSERT_NE(slot, nullptr) << "slot " << row.slot;
    // Counts the soldiers present from the start; those that arrive in waves are not added, so the
    // kill target must be within reach without them.
    EXPECT_GE(static_cast<int>(slot->soldiers.size()), row.kill_target) << "slot " << row.slot;
    for (const auto& s : slot->soldiers) EXPECT_TRUE(s.patrols() ? s.patrol_route.size() >= 2 : s.key_point.has_value());
  }
}

// Compares each pair of slots once. Starts 12 or more apart on the ground pass at once; nearer
// ones need a height difference above 2 and a turn of at least 45 degrees, so a pair 5 apart on
// different floors passes when turned by 90 and fails when turned by 20.
TEST_P(ShippedLevelTest, SlotsStartInDifferentPlacesFacingDifferentWays) {
  const core::LevelLayout layout = load_level_layout(level_file(GetParam()));
  for (std::size_t i = 0; i < layout.slots.size(); ++i)
    for (std::size_t j = i + 1; j < layout.slots.size(); ++j) {
      const auto& a = layout.slots[i].player;
      const auto& b = layout.slots[j].player;
      // Height is left out, so two starts directly above each other count as 0 apart and fall to
      // the second half of the rule.
      const float apart = glm::distance(glm::vec2(a.position.x, a.position.z), glm::vec2(b.position.x, b.position.z));
      // The remainder brings the difference into -180 to 180, so the turn is the short way round:
      // yaws of 350 and 10 differ by 340, which becomes -20 and then 20.
      const float turn = std::abs(std::remainder(a.yaw - b.yaw, 360.0f));
      // Two starts may share a spot only from different floors, and never face the same way there.
      EXPECT_TRUE(apart >= 12.0f || (std::abs(a.position.y - b.position.y) > 2.0f && turn >= 45.0f))
          << "slots " << layout.slots[i].slot << " and " << layout.slots[j].slot;
    }
}

// A further shipped level added here runs through both tests above; the tests below keep lists of
// names of their own and need it added there too.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest, ::testing::Values("env1", "env2"));

TEST(ShippedLevelsTest, BothLevelsHostTheArenaWithTheTeamsStartingApart) {
  for (const char* name : {"env1", "env2"}) {
    const core::LevelLayout layout = load_level_layout(level_file(name));
    // The shipped levels hold exactly 16 points per team, a tighter rule than the loader's own
    // range of 4 to 64.
    EXPECT_EQ(layout.arena.delta.size(), 16u) << name;
    EXPECT_EQ(layout.arena.recon.size(), 16u) << name;
    // Starts larger than a real distance in a level. With an empty team it would stay that large
    // and pass the last check, which the two counts above guard against.
    float closest = 1e9f;
    for (const core::PlayerStart& d : layout.arena.delta)
      for (const core::PlayerStart& r : layout.arena.recon) closest = std::min(closest, glm::distance(d.position, r.position));
    EXPECT_GT(closest, 40.0f) << name << ": a team must not spawn in the other's sight at close range";
  }
}

TEST(ShippedLevelsTest, DifficultyRisesWithTheSlot) {
  // Indexed by slot number, so the slots of both levels fall into campaign order whichever level
  // holds them. An empty entry marks a slot that neither level has.
  std::vector<std::optional<core::SlotSpawns>> slots(core::kCampaignSlotCount);
  // Each slot is copied, since its layout lasts only as long as the loop over it. The index stays
  // in range because the loader refuses slot numbers outside 0 to 19.
  for (const char* name : {"env1", "env2"})
    for (const auto& s : load_level_layout(level_file(name)).slots) slots[static_cast<std::size_t>(s.slot)] = s;
  // An assertion, because everything after it dereferences these entries without asking again.
  for (int i = 0; i < core::kCampaignSlotCount; ++i) ASSERT_TRUE(slots[static_cast<std::size_t>(i)]) << "slot " << i;
  const auto& first = slots.front()->difficulty;
  const auto& last = slots.back()->difficulty;
  // The two ends of the campaign are pinned to fixed values, while the loop below checks only the
  // direction between neighbours.
  EXPECT_NEAR(first.reaction_time, 0.9f, 0.01f);
  EXPECT_NEAR(last.reaction_time, 0.45f, 0.01f);
  EXPECT_NEAR(first.round_damage, 7.0f, 0.01f);
  EXPECT_NEAR(last.round_damage, 4.0f, 0.01f);
  // Neighbours may be equal, so a value can stay level over several slots, but it must not turn
  // back, not even where the campaign passes from one level to the other.
  for (int i = 1; i < core::kCampaignSlotCount; ++i) {
    const auto& before = slots[static_cast<std::size_t>(i - 1)]->difficulty;
    const auto& now = slots[static_cast<std::size_t>(i)]->difficulty;
    EXPECT_LE(now.reaction_time, before.reaction_time) << "slot " << i;
    EXPECT_LE(now.spread, before.spread) << "slot " << i;
    EXPECT_GE(now.cover_use, before.cover_use) << "slot " << i;
    EXPECT_GE(now.flank_chance, before.flank_chance) << "slot " << i;
    // Damage per round goes down as the slots advance, from 7 to 4, unlike cover_use and
    // flank_chance, which go up.
    EXPECT_LE(now.round_damage, before.round_damage) << "slot " << i;
  }
  // Early slots are fought without waves; the late ones bring more soldiers after kills.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(slots[static_cast<std::size_t>(i)]->waves.empty()) << "slot " << i;
  // Slots 4 to 15 are left unchecked, so they may have waves or not.
  for (int i = 16; i < core::kCampaignSlotCount; ++i) EXPECT_FALSE(slots[static_cast<std::size_t>(i)]->waves.empty()) << "slot " << i;
}

TEST(ShippedLevelsTest, BothLevelsHaveTheirMissionsDoorsGatesAndPickups) {
  for (const char* name : {"env1", "env2"}) {
    const core::LevelLayout layout = load_level_layout(level_file(name));
    // Captures the layout by reference, so it is made anew for each level inside the loop.
    auto count = [&](core::MissionPropType type) {
      return std::count_if(layout.mission_props.begin(), layout.mission_props.end(),
                           [&](const core::LevelMissionProp& p) { return p.type == type; });
    };
    // At least one of each kind is asked for, so that more can be placed without touching the
    // test.
    EXPECT_GE(count(core::MissionPropType::Door), 1) << name;
    EXPECT_GE(count(core::MissionPropType::Gate), 1) << name;
    EXPECT_GE(count(core::MissionPropType::Fuel), 1) << name;
    EXPECT_GE(count(core::MissionPropType::Supplies), 1) << name;
  }
}

}  // namespace
}  // namespace scenes
