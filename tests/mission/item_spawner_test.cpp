// Random pickups: spawners take turns through the shared count, the level picks the set, and the
// roll decides whether the turn's item drops.
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "mission/item_spawner.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <string>
#include <vector>

namespace {

// The order here must match the slot arrays in make_spawner and dropped: index i names the child
// wired to slot i.
const char* const kItems[] = {"bullet", "health", "cash", "bottle", "medikit", "crate"};

// The items start as children of the spawner, so that dropped can tell by a null parent that a
// dropped one was detached.
mission::ItemSpawner& make_spawner(engine::Engine& engine, int index) {
  auto& object = engine.create_entity("ItemSpawner " + std::to_string(index));
  auto& spawner = object.add<mission::ItemSpawner>();
  engine::WeakRef<engine::Entity>* slots[] = {&spawner.bullet, &spawner.health, &spawner.cash,
                                                  &spawner.bottle, &spawner.medikit, &spawner.crate};
  for (int i = 0; i < 6; ++i) {
    auto& item = engine.create_entity(kItems[i], &object);
    // Inactive from the start, so an item found active later must have been dropped by the
    // spawner.
    item.set_active(false);
    *slots[i] = &item;
  }
  return spawner;
}

// The item (by name) that is active, or "" for none; checks that at most one is.
std::string dropped(const mission::ItemSpawner& s) {
  std::string found;
  const engine::WeakRef<engine::Entity>* slots[] = {&s.bullet, &s.health, &s.cash, &s.bottle, &s.medikit, &s.crate};
  for (int i = 0; i < 6; ++i) {
    if (!(*slots[i])->active()) continue;
    EXPECT_TRUE(found.empty()) << "two items dropped";
    EXPECT_EQ((*slots[i])->parent(), nullptr) << "a dropped item is detached";
    found = kItems[i];
  }
  return found;
}

// One expected turn: the item drops when the roll is below the threshold. With rolls from 1 to 99,
// a threshold of 50 lets 49 of the 99 values drop.
struct Turn {
  const char* item;
  int threshold;
};

struct LevelSetCase {
  const char* name;
  int level_count;
  std::vector<Turn> turns;  // the first to the seventh spawner
};

void PrintTo(const LevelSetCase& c, std::ostream* os) { *os << c.name; }

class ItemSpawnerTurns : public ::testing::TestWithParam<LevelSetCase> {};

// The table holds only if the shared count starts afresh with each seed's engine; otherwise the
// first spawner would take a later turn.
TEST_P(ItemSpawnerTurns, SeventhSpawnerBehavesLikeTheFirst) {
  // Keyed by the zero-based spawner index. Reading a key that was never written gives 0, so a
  // sixth spawner that never drops fails the check at the end.
  std::map<int, int> drops_at_turn;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    engine::Engine engine;
    engine::HeadlessRunner runner(engine, seed);
    // Written before the spawners exist, so the level is in place whenever they read it.
    engine.prefs().set_int("LevelCount", GetParam().level_count);
    std::vector<mission::ItemSpawner*> spawners;
    // Creation order is turn order: the table expects spawner i to take turn i + 1.
    for (int i = 0; i < 7; ++i) spawners.push_back(&make_spawner(engine, i));
    runner.step();
    for (int i = 0; i < 7; ++i) {
      const auto& s = *spawners[static_cast<std::size_t>(i)];
      const Turn& turn = GetParam().turns[static_cast<std::size_t>(i)];
      ASSERT_GE(s.Rand, 1);
      ASSERT_LE(s.Rand, 99);
      EXPECT_EQ(s.levelNumber, GetParam().level_count);
      // The comparison is strict: against 50, a roll of 49 drops the item and a roll of 50 drops
      // nothing.
      const bool drops = s.Rand < turn.threshold;
      EXPECT_EQ(dropped(s), drops ? turn.item : "") << "spawner " << i + 1 << " rolled " << s.Rand;
      if (drops) ++drops_at_turn[i];
    }
    EXPECT_EQ(mission::ItemSpawner::counterItem.get(), 1);  // the sixth reset it, the seventh counted 1
  }
  // The seeds reach both sides of the sixth spawner's roll.
  EXPECT_GT(drops_at_turn[5], 0);
  EXPECT_LT(drops_at_turn[5], 24);
}

// The seventh entry repeats the first because the count wraps after six. Levels 4 and 11 expect
// the same set.
INSTANTIATE_TEST_SUITE_P(
    Levels, ItemSpawnerTurns,
    ::testing::Values(LevelSetCase{"CashLevel", 3,
                                   {{"cash", 50}, {"bullet", 40}, {"cash", 50}, {"bullet", 40}, {"cash", 50},
                                    {"health", 40}, {"cash", 50}}},
                      LevelSetCase{"MedicalLevelFour", 4,
                                   {{"medikit", 80}, {"bullet", 40}, {"bottle", 80}, {"bullet", 40}, {"medikit", 80},
                                    {"crate", 80}, {"medikit", 80}}},
                      LevelSetCase{"MedicalLevelEleven", 11,
                                   {{"medikit", 80}, {"bullet", 40}, {"bottle", 80}, {"bullet", 40}, {"medikit", 80},
                                    {"crate", 80}, {"medikit", 80}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Reloading runs the scene's builder again and makes four new spawners, while the static count
// goes on from 4.
TEST(ItemSpawner, TheCountCarriesOverToTheNextMission) {
  engine::Engine engine;
  engine.add_scene("GamePlay 1", [](engine::Engine& e) {
    for (int i = 0; i < 4; ++i) make_spawner(e, i);
  });
  engine::HeadlessRunner runner(engine);
  ASSERT_TRUE(engine.load_scene("GamePlay 1"));
  runner.step();
  EXPECT_EQ(mission::ItemSpawner::counterItem.get(), 4);
  ASSERT_TRUE(engine.load_scene("GamePlay 1"));
  runner.step();
  EXPECT_EQ(mission::ItemSpawner::counterItem.get(), 2);  // 5, 6 (reset), 1, 2
}

// No slot is wired, so a roll that should drop something finds no item. The message must appear
// exactly for rolls below 50, the first turn's threshold.
TEST(ItemSpawner, AMissingItemIsLoggedNotACrash) {
  int logged = 0;
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    engine::Engine engine;
    engine::HeadlessRunner runner(engine, seed);
    auto& bare = engine.create_entity("Bare").add<mission::ItemSpawner>();
    // A new capture for each seed keeps one seed's message from counting for the next.
    engine::log::Capture log;
    runner.step();
    EXPECT_EQ(log.contains("its main item is missing"), bare.Rand < 50) << "rolled " << bare.Rand;
    logged += log.contains("its main item is missing") ? 1 : 0;
  }
  // If all eight seeds rolled 50 or more, the comparison above would pass without the missing item
  // ever being reached.
  EXPECT_GT(logged, 0);
}

}  // namespace
