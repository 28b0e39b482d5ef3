// The in-mission shop takes the gold and gives the pack in one commit: a disk cut at any file
// operation of a purchase (a killed process, a power cut) leaves both as they were or both paid.
#include "engine/fault_plan.hpp"
#include "engine/log.hpp"
#include "gameplay_bench.hpp"
#include "support/tool_runner.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace {

namespace fs = std::filesystem;
namespace keys = core::keys;

TEST(ShopCommit, ACutAtAnyMomentOfAPurchaseLeavesTheGoldAndThePackTogether) {
  engine::log::Capture quiet;
  test_support::TempFolder dir("graylock-shop-cut");
  const fs::path file = dir.path() / "prefs.sqlite3";
  int cuts = 0;
  for (int n = 1; n < 100; ++n) {
    SCOPED_TRACE("cut at file operation " + std::to_string(n));
    for (const char* suffix : {"", "-wal"}) fs::remove(file.string() + suffix);
    {
      auto prefs = engine::open_sqlite_prefs(file);
      keys::kGold.write(*prefs, 200);
      keys::kGrenade.write(*prefs, 2);
    }
    engine::FaultPlan disk;
    {
      mission_test::Bench bench;
      bench.engine.set_prefs(engine::open_sqlite_prefs(file, {.io = &disk}));
      bench.start(0);
      mission::GameplayShop& shop = *bench.shop;
      shop._GernadeBuyMaxButton();
      disk.arm({std::nullopt, n, EIO, true});
      shop._YesPermissionItemButton();
    }  // the process ends with the disk cut: nothing more is stored
    const bool cut = disk.failed() > 0;
    auto after = engine::open_sqlite_prefs(file);
    const std::pair<int, int> state{keys::kGold.read(*after), keys::kGrenade.read(*after)};
    EXPECT_TRUE(state == std::make_pair(200, 2) || state == std::make_pair(75, 8))
        << "gold " << state.first << ", grenades " << state.second;
    if (!cut) {
      EXPECT_EQ(state, std::make_pair(75, 8)) << "an uncut purchase is paid and given";
      break;
    }
    ++cuts;
  }
  EXPECT_GT(cuts, 0);
}

}  // namespace
