// The save notice: hidden while everything is stored, "Progress cannot be saved: ..." while the key
// store holds refused writes or the last document save failed, and hidden again once stored.
#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/fault_plan.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/text.hpp"
#include "frontend/save_notice.hpp"
#include "support/tool_runner.hpp"
#include "core/weapon_abstract.hpp"

#include <gtest/gtest.h>

namespace {

using engine::FaultPlan;
using engine::IoOperation;

// The key store and the document store both write through disk_, so one fault plan can make either
// of them fail.
class SaveNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.set_data_directory(dir_.path());
    engine_.set_prefs(engine::open_sqlite_prefs(dir_.path() / "prefs.sqlite3", {.io = &disk_}));
    auto settings = core::GameServices::default_store_settings(engine_);
    settings.filesystem_root = dir_.path() / "root";
    settings.io = &disk_;
    // The prefs and the services are in place before the notice is installed, as it reports on
    // both.
    core::GameServices::install(engine_, {}, settings);
    notice_ = &frontend::SaveNotice::install(engine_);
    runner_.step();
  }
  bool shown() const { return notice_->banner && notice_->banner->active(); }

  test_support::TempFolder dir_{"graylock-notice"};
  // Declared before engine_, so it is destroyed after it: the stores in the engine hold a pointer
  // to this plan.
  FaultPlan disk_;
  engine::Engine engine_;
  engine::HeadlessRunner runner_{engine_, 1};
  frontend::SaveNotice* notice_ = nullptr;
};

TEST_F(SaveNoticeTest, ShowsWhileKeysWaitAndGoesOnceTheyAreStored) {
  EXPECT_FALSE(shown());
  disk_.arm({IoOperation::Sync, 1, EIO, true});
  core::keys::kGold.write(engine_.prefs(), 5);
  runner_.step();
  ASSERT_TRUE(shown());
  EXPECT_EQ(notice_->text->text, "Progress cannot be saved: the storage cannot be written");
  disk_.disarm();
  // A new write once the disk works again; after it nothing may be left waiting, so the notice
  // goes.
  core::keys::kGold.write(engine_.prefs(), 6);
  runner_.step();
  EXPECT_FALSE(shown());
}

TEST_F(SaveNoticeTest, ShowsWhenADocumentCannotBeSaved) {
  auto& store = core::GameServices::of(engine_).data_files();
  // Loaded before the fault is armed, so that only the save can fail.
  const auto catalogue = weapons::load_weapon_catalogue(store, engine_.prefs(), engine_.resources());
  // The fault names the catalogue's file, so it is aimed at the document and not at the key store.
  // ENOSPC also gives a different message from the EIO above.
  disk_.arm({IoOperation::Write, 1, ENOSPC, true, "Weapons.xml"});
  engine::log::Capture quiet;
  EXPECT_THROW(weapons::save_weapon_catalogue(store, catalogue), core::DocumentError);
  runner_.step();
  ASSERT_TRUE(shown());
  EXPECT_EQ(notice_->shown(), "Progress cannot be saved: the disk is full");
  disk_.disarm();
  // The notice follows the latest document save, so saving the same catalogue successfully is
  // enough to hide it.
  weapons::save_weapon_catalogue(store, catalogue);
  runner_.step();
  EXPECT_FALSE(shown());
}

TEST_F(SaveNoticeTest, LivesAcrossScenesAndThereIsOnlyOne) {
  engine_.add_scene("Other", [](engine::Engine&) {});
  engine_.load_scene("Other");
  runner_.step();
  EXPECT_EQ(frontend::SaveNotice::Instance.get(), notice_);
  // A second install must hand back the existing notice, here after a scene change, and not add
  // another.
  EXPECT_EQ(&frontend::SaveNotice::install(engine_), notice_);
}

}  // namespace
