// The briefing's supply packs take the gold and give the pack in one commit: a disk cut at any
// file operation of the purchase (a killed process, a power cut) leaves both as they were or both
// paid, never the gold taken for nothing.
#include "frontend/menu_fixture.hpp"
#include "campaign/mission_controller.hpp"
#include "engine/fault_plan.hpp"
#include "engine/log.hpp"
#include "frontend/main_menu_manager.hpp"
#include "scenes/main_menu_scene.hpp"
#include "support/tool_runner.hpp"

#include <utility>

namespace menu_test {
namespace {

namespace names = scenes::main_menu_names;
using campaign::MissionController;
using frontend::MainMenuManager;

class BriefingCommitTest : public MenuFixture {};

TEST_F(BriefingCommitTest, ACutAtAnyMomentOfAPackPurchaseLeavesTheGoldAndThePackTogether) {
  engine::log::Capture quiet;
  test_support::TempFolder store_dir("graylock-briefing-cut");
  const fs::path file = store_dir.path() / "prefs.sqlite3";
  int cuts = 0;
  for (int n = 1; n < 100; ++n) {
    SCOPED_TRACE("cut at file operation " + std::to_string(n));
    TearDown();
    SetUp();
    for (const char* suffix : {"", "-wal"}) fs::remove(file.string() + suffix);
    engine::FaultPlan disk;
    engine().set_prefs(engine::open_sqlite_prefs(file, {.io = &disk}));
    write_returning_player();
    keys::kGold.write(prefs(), 1000);
    keys::kGrenade.write(prefs(), 2);
    open_main_menu();
    open_panel(MainMenuManager::kCampaignPanel);
    MissionController& b = *object(names::kLevelSelection).find<MissionController>();
    const int price = b.gernadePriceMax;
    b.OnGernade();
    b.OnGernadeBuyMax();
    disk.arm({std::nullopt, n, EIO, true});
    b.OnYesPermissionItem();
    runner_.reset();
    engine_.reset();  // the process ends with the disk cut: nothing more is stored
    const bool cut = disk.failed() > 0;

    auto after = engine::open_sqlite_prefs(file);
    const std::pair<int, int> state{keys::kGold.read(*after), keys::kGrenade.read(*after)};
    const std::pair<int, int> paid{1000 - price, 8};
    EXPECT_TRUE(state == std::make_pair(1000, 2) || state == paid)
        << "gold " << state.first << ", grenades " << state.second;
    if (!cut) {
      EXPECT_EQ(state, paid) << "an uncut purchase is paid and given";
      break;
    }
    ++cuts;
  }
  EXPECT_GT(cuts, 0);
}

}  // namespace
}  // namespace menu_test
