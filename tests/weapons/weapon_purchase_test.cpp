// A weapon bought with gold spans the key store and the weapon catalogue. The catalogue is stored
// first and the gold taken after, so a cut at any file operation (a killed process, a power cut)
// may give the weapon before the gold is taken but never takes the gold for nothing.
#include "core/data_file_store.hpp"
#include "core/saved_keys.hpp"
#include "engine/fault_plan.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/text_resources.hpp"
#include "support/tool_runner.hpp"
#include "core/weapon_abstract.hpp"
#include "core/weapon_catalogue.hpp"
#include "weapons/weapon_purchase.hpp"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
namespace keys = core::keys;
using weapons::PurchaseResult;
using weapons::WeaponKind;

// Indexes count from zero, so this is the second rifle.
constexpr weapons::WeaponRef kRifle{WeaponKind::Rifle, 1};

// Both stores live in one temporary folder: the gold in prefs.sqlite3, the catalogue in files.
// Helpers open new objects over the same files, so tests can check what really reached the disk.
class WeaponPurchaseTest : public ::testing::Test {
 protected:
  core::DataFileStore store_for(engine::FileIo* io) const {
    return core::DataFileStore({.filesystem_root = dir_.path() / "root", .platform_data_path = dir_.path(), .io = io});
  }
  std::unique_ptr<engine::Prefs> open(engine::FileIo* io = nullptr) const {
    return engine::open_sqlite_prefs(dir_.path() / "prefs.sqlite3", {.io = io});
  }
  // Reloads the catalogue through a new store without injected faults, so the answer does not
  // depend on the store that made the purchase.
  bool owned(engine::Prefs& prefs) const {
    auto store = store_for(nullptr);
    const auto catalogue = weapons::load_weapon_catalogue(store, prefs, resources_);
    return weapons::find_record(catalogue.weapons, kRifle)->buy;
  }
  // A player with `gold` and the shipped catalogue on disk.
  void prepare(int gold) const {
    std::error_code ec;
    // Empties the folder but keeps it, so each case starts afresh. Call this before opening the
    // prefs and store that a test will use.
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path(), ec);
    auto prefs = open();
    keys::kGold.write(*prefs, gold);
    auto store = store_for(nullptr);
    weapons::load_weapon_catalogue(store, *prefs, resources_);
  }

  test_support::TempFolder dir_{"graylock-purchase"};
  engine::TextResources resources_;
};

TEST_F(WeaponPurchaseTest, PaysAndGivesOrChangesNothing) {
  engine::log::Capture quiet;
  // The amounts sit around the price: 2000 - 550 leaves 1450, 550 leaves 0, and 549 is one short
  // and must stay untouched.
  const struct {
    const char* name;
    int gold;
    PurchaseResult result;
    int gold_after;
    bool owned_after;
  } cases[] = {
      // The second rifle of the shipped catalogue costs 550.
      {"Enough", 2000, PurchaseResult::Bought, 1450, true},
      {"Exactly", 550, PurchaseResult::Bought, 0, true},
      {"TooLittle", 549, PurchaseResult::NotEnoughGold, 549, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c.gold);
    auto prefs = open();
    auto store = store_for(nullptr);
    EXPECT_EQ(weapons::buy_weapon_with_gold(store, *prefs, resources_, kRifle), c.result);
    EXPECT_EQ(keys::kGold.read(*prefs), c.gold_after);
    EXPECT_EQ(owned(*prefs), c.owned_after);
    if (c.owned_after) {
      // In the second case the balance is now 0, so this also requires ownership to be decided
      // before the gold is checked.
      EXPECT_EQ(weapons::buy_weapon_with_gold(store, *prefs, resources_, kRifle), PurchaseResult::AlreadyOwned);
      EXPECT_EQ(keys::kGold.read(*prefs), c.gold_after) << "never paid twice";
    }
  }
  // 5000 is far above the price used earlier, so the refusal comes from the missing index 9.
  prepare(5000);
  auto prefs = open();
  auto store = store_for(nullptr);
  EXPECT_EQ(weapons::buy_weapon_with_gold(store, *prefs, resources_, {WeaponKind::Rifle, 9}),
            PurchaseResult::NoSuchWeapon);
  EXPECT_EQ(keys::kGold.read(*prefs), 5000);
}

TEST_F(WeaponPurchaseTest, ACatalogueThatCannotBeStoredTakesNoGold) {
  engine::log::Capture quiet;
  prepare(2000);
  // Fails the rename of the temporary catalogue file. Only the store gets this plan; the prefs
  // could still be written, so unchanged gold shows that the purchase stopped by itself.
  engine::FaultPlan disk({engine::IoOperation::Rename, 1, EROFS, true, "Weapons.xml.tmp"});
  auto prefs = open();
  auto store = store_for(&disk);
  EXPECT_EQ(weapons::buy_weapon_with_gold(store, *prefs, resources_, kRifle), PurchaseResult::NotSaved);
  EXPECT_EQ(keys::kGold.read(*prefs), 2000);
  EXPECT_FALSE(owned(*prefs));
}

TEST_F(WeaponPurchaseTest, ACutAtAnyMomentNeverTakesTheGoldWithoutGivingTheWeapon) {
  engine::log::Capture quiet;
  int cuts = 0;
  bool gave_early = false;
  // Each pass moves the failure one operation later, until a purchase completes without meeting
  // it.
  for (int n = 1; n < 200; ++n) {
    SCOPED_TRACE("cut at file operation " + std::to_string(n));
    prepare(2000);
    // Declared outside the block because the prefs and the store use it until they are destroyed,
    // and its failure count is read afterwards.
    engine::FaultPlan disk;
    {
      auto prefs = open(&disk);
      auto store = store_for(&disk);
      // Armed only once both are open, so opening them cannot be what fails.
      disk.arm({std::nullopt, n, EIO, true});
      // The result is ignored: after a cut, only what the reopened files hold counts.
      weapons::buy_weapon_with_gold(store, *prefs, resources_, kRifle);
    }
    const bool cut = disk.failed() > 0;
    auto prefs = open();
    const int gold = keys::kGold.read(*prefs);
    const bool has_rifle = owned(*prefs);
    EXPECT_TRUE(gold == 2000 || gold == 1450) << gold;
    if (gold == 1450) EXPECT_TRUE(has_rifle) << "the gold was taken for nothing";
    if (gold == 2000 && has_rifle) gave_early = true;
    // No failure means the purchase needed fewer than n operations, so it must be complete and
    // larger values of n would add nothing.
    if (!cut) {
      EXPECT_EQ(gold, 1450);
      EXPECT_TRUE(has_rifle);
      break;
    }
    ++cuts;
  }
  // Guards against an empty proof: if no fault ever fired, the first pass would leave the loop
  // with nothing tested.
  EXPECT_GT(cuts, 3);
  EXPECT_TRUE(gave_early) << "some cut falls between the two stores, and the weapon is the one that landed";
}

}  // namespace
