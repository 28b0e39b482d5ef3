// Key-store transactions, on the memory store and the SQLite store alike: every write of one lands
// together, a throw undoes them all (in memory and in the file), and one inside another is part of
// the outer one.
#include "engine/prefs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

struct StoreKind {
  const char* name;
  bool on_disk;
};

class PrefsTransaction : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "graylock-transaction-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    prefs_ = open();
  }
  void TearDown() override {
    prefs_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::unique_ptr<engine::Prefs> open() {
    return GetParam().on_disk ? engine::open_sqlite_prefs(dir_ / "prefs.db") : engine::make_memory_prefs();
  }
  /// The store as a fresh process would read it (the memory store has no file: itself).
  engine::Prefs& reread() {
    if (GetParam().on_disk) {
      prefs_.reset();
      prefs_ = open();
    }
    return *prefs_;
  }

  fs::path dir_;
  std::unique_ptr<engine::Prefs> prefs_;
};

TEST_P(PrefsTransaction, EveryWriteLandsTogether) {
  prefs_->set_int("gold", 500);
  prefs_->set_string("Name", "Ghost");
  prefs_->transaction([&] {
    prefs_->set_int("gold", 50);
    prefs_->set_int("ShotWeapon0", 1);
    prefs_->delete_key("Name");
    EXPECT_EQ(prefs_->get_int("gold"), 50) << "reads inside see the writes";
  });
  engine::Prefs& p = reread();
  EXPECT_EQ(p.get_int("gold"), 50);
  EXPECT_EQ(p.get_int("ShotWeapon0"), 1);
  EXPECT_FALSE(p.has_key("Name"));
}

TEST_P(PrefsTransaction, AThrowUndoesEveryWriteAndPassesOn) {
  prefs_->set_int("gold", 500);
  prefs_->set_float("Music", 0.4f);
  prefs_->set_string("Name", "Ghost");
  EXPECT_THROW(prefs_->transaction([&] {
    prefs_->set_int("gold", 50);
    prefs_->set_int("ShotWeapon0", 1);
    prefs_->set_float("Music", 0.9f);
    prefs_->delete_key("Name");
    prefs_->transaction([&] { prefs_->set_int("Grenade", 6); });
    throw std::runtime_error("the purchase went wrong");
  }),
               std::runtime_error);
  // What this process reads, then what the next one reads.
  for (bool again : {false, true}) {
    SCOPED_TRACE(again ? "read again" : "in memory");
    engine::Prefs& p = again ? reread() : *prefs_;
    EXPECT_EQ(p.get_int("gold"), 500);
    EXPECT_FALSE(p.has_key("ShotWeapon0"));
    EXPECT_FALSE(p.has_key("Grenade")) << "the inner transaction went with the outer one";
    EXPECT_FLOAT_EQ(p.get_float("Music"), 0.4f);
    EXPECT_EQ(p.get_string("Name"), "Ghost");
  }
  prefs_->transaction([&] { prefs_->set_int("gold", 7); });
  EXPECT_EQ(reread().get_int("gold"), 7) << "the store goes on working";
}

TEST_P(PrefsTransaction, DeletingEverythingIsUndoneToo) {
  prefs_->set_int("a", 1);
  prefs_->set_int("b", 2);
  EXPECT_THROW(prefs_->transaction([&] {
    prefs_->set_int("a", 10);
    prefs_->delete_all();
    prefs_->set_int("c", 3);
    throw std::runtime_error("no");
  }),
               std::runtime_error);
  engine::Prefs& p = reread();
  EXPECT_EQ(p.get_int("a"), 1);
  EXPECT_EQ(p.get_int("b"), 2);
  EXPECT_FALSE(p.has_key("c"));
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsTransaction,
                         ::testing::Values(StoreKind{"Memory", false}, StoreKind{"Sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
