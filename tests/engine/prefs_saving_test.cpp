// How the key store saves under stress: transactions that land whole or not at all, a full disk
// that never stops the game and loses nothing, every file operation of a save failed in turn,
// the backup copy and the restore of a damaged or empty store from it.
#include "engine/fault_plan.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::FaultPlan;
using engine::IoOperation;

// Tests the key store on real files, with FaultPlan standing between the store and the disk to
// count or fail chosen operations. The usual path is to write through a Prefs, break something (a
// throw, a kill, a failed operation, a damaged file), then open the same files again and compare
// what a later run would read. Reopening matters because a live Prefs can answer from writes that
// never reached the disk. The fixture supplies the store, its backup copy and a fixed clock, and
// the helpers here read, write and list the raw files.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncates first, so an empty string leaves a zero-length file. The stream closes on return,
// before the store is opened again.
void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The files in `dir` whose names start with `prefix`.
std::vector<std::string> files_starting(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with test.
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  // directory_iterator promises no order, so the names are sorted to make comparisons stable.
  std::sort(names.begin(), names.end());
  return names;
}

class PrefsSavingTest : public ::testing::Test {
 protected:
  fs::path file() const { return dir_ / "prefs.sqlite3"; }
  fs::path copy() const { return dir_ / "prefs.sqlite3.bak"; }
  // Pass a FaultPlan to fail or count file operations. The clock is fixed at 2025-06-07 08:09
  // because the name of a set-aside damaged file is built from it, and RestoreTest expects that
  // exact name.
  std::unique_ptr<engine::Prefs> open(engine::FileIo* io = nullptr) {
    return engine::open_sqlite_prefs(file(), {.backup_file = copy(), .io = io, .wall_clock = [] {
                                                using namespace std::chrono;
                                                return sys_days{year{2025} / 6 / 7} + hours{8} + minutes{9};
                                              }});
  }

  test_support::TempDir temp_{"graylock-saving"};
  // Initialised from temp_, so it must be declared after it.
  fs::path dir_ = temp_.path();
};

// --- Transactions, on both stores ------------------------------------------------------------

struct StoreKind {
  const char* name;
  bool on_disk;
};

class TransactionTest : public PrefsSavingTest, public ::testing::WithParamInterface<StoreKind> {
 protected:
  std::unique_ptr<engine::Prefs> make() { return GetParam().on_disk ? open() : engine::make_memory_prefs(); }
  // The store as the next run of the game sees it (the same object when nothing is on disk).
  engine::Prefs& reopened(std::unique_ptr<engine::Prefs>& prefs) {
    if (GetParam().on_disk) {
      // Closes the old store before the new one opens; a plain assignment would have both open on
      // one file for a moment.
      prefs.reset();
      prefs = open();
    }
    return *prefs;
  }
};

TEST_P(TransactionTest, CommitsEveryWriteTogether) {
  auto prefs = make();
  prefs->set_int("gold", 100);
  prefs->set_string("old", "x");
  prefs->transaction([&] {
    prefs->set_int("gold", 40);
    prefs->set_int("Grenade", 6);
    prefs->delete_key("old");
    EXPECT_EQ(prefs->get_int("gold"), 40) << "writes are seen inside the transaction";
  });
  engine::Prefs& after = reopened(prefs);
  EXPECT_EQ(after.get_int("gold"), 40);
  EXPECT_EQ(after.get_int("Grenade"), 6);
  EXPECT_FALSE(after.has_key("old"));
}

// Looks twice: at the live object, whose own view must be rolled back, and at the reopened store,
// where nothing of the transaction may have been saved.
TEST_P(TransactionTest, AThrowUndoesEveryWriteAndPassesOn) {
  auto prefs = make();
  prefs->set_int("gold", 100);
  prefs->set_float("Music", 0.4f);
  EXPECT_THROW(prefs->transaction([&] {
    prefs->set_int("gold", 40);
    prefs->set_int("Grenade", 6);
    prefs->delete_key("Music");
    throw std::runtime_error("the shop closed");
  }),
               std::runtime_error);
  EXPECT_EQ(prefs->get_int("gold"), 100);
  EXPECT_FALSE(prefs->has_key("Grenade"));
  EXPECT_EQ(prefs->get_float("Music"), 0.4f);
  engine::Prefs& after = reopened(prefs);
  EXPECT_EQ(after.get_int("gold"), 100);
  EXPECT_FALSE(after.has_key("Grenade"));
  EXPECT_EQ(after.get_float("Music"), 0.4f);
}

// A nested transaction can be undone by itself. The inner block sets outer to 3, and its throw
// brings back the 1 written by the still open outer block, which then goes on to commit 1 and 4.
TEST_P(TransactionTest, AnInnerThrowCaughtOutsideUndoesOnlyTheInnerWrites) {
  auto prefs = make();
  prefs->transaction([&] {
    prefs->set_int("outer", 1);
    try {
      prefs->transaction([&] {
        prefs->set_int("inner", 2);
        prefs->set_int("outer", 3);
        throw std::runtime_error("inner step failed");
      });
    } catch (const std::runtime_error&) {
    }
    prefs->set_int("after", 4);
  });
  engine::Prefs& after = reopened(prefs);
  EXPECT_EQ(after.get_int("outer"), 1);
  EXPECT_FALSE(after.has_key("inner"));
  EXPECT_EQ(after.get_int("after"), 4);
}

TEST_P(TransactionTest, DeletingEveryKeyInsideIsUndoneWhole) {
  auto prefs = make();
  prefs->set_int("a", 1);
  prefs->set_int("b", 2);
  EXPECT_THROW(prefs->transaction([&] {
    prefs->delete_all();
    prefs->set_int("c", 3);
    throw std::runtime_error("undo");
  }),
               std::runtime_error);
  engine::Prefs& after = reopened(prefs);
  // Two entries mean that a and b are back and that c is gone.
  EXPECT_EQ(after.entries().size(), 2u);
  EXPECT_EQ(after.get_int("b"), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, TransactionTest,
                         ::testing::Values(StoreKind{"Memory", false}, StoreKind{"Sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsSavingTest, ATransactionOfFiveKeysSyncsOnceLikeOneWrite) {
  // The limit of 1 << 30 is never reached, so this plan fails nothing and only counts syncs.
  FaultPlan count_syncs({IoOperation::Sync, 1 << 30, EIO});
  auto prefs = open(&count_syncs);
  // The first write may bring set-up work with it, so it is done before counting begins.
  prefs->set_int("warm-up", 1);
  count_syncs.arm({IoOperation::Sync, 1 << 30, EIO});
  prefs->set_int("gold", 1);
  const int one_write = count_syncs.seen();
  // Arming again starts the count afresh, which makes the two numbers comparable.
  count_syncs.arm({IoOperation::Sync, 1 << 30, EIO});
  prefs->transaction([&] {
    for (int i = 0; i < 5; ++i) prefs->set_int("key" + std::to_string(i), i);
  });
  EXPECT_EQ(count_syncs.seen(), one_write);
  EXPECT_GE(one_write, 1);
}

// A child commits five keys per transaction, all to the same number, until it is killed.
TEST_F(PrefsSavingTest, AKilledTransactionLeavesAllItsKeysOrNone) {
  // The store carries over from round to round. The parent waits for 40, 100 and then 160 reports,
  // so the kills land at different moments of the writer's work.
  for (int round = 0; round < 3; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The child opens its own store after the fork, because an SQLite connection must not be
    // carried across one. No store of the parent is open here; the one from the previous round was
    // closed at the end of the loop body.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      try {
        auto prefs = open();
        for (int i = 1000 * round;; ++i) {
          prefs->transaction([&] {
            for (int k = 0; k < 5; ++k) prefs->set_int("k" + std::to_string(k), i);
          });
          // Sent only after transaction() has returned, so each number in the pipe stands for a
          // finished commit. The child leaves through _exit, so it never runs the rest of the test
          // program or the clean-up of the shared folder.
          if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(2);
        }
      } catch (...) {
        _exit(3);
      }
    }
    // The parent must give up its own write end, or the draining loop after the kill would never
    // see the end of the pipe.
    close(fds[1]);
    int last = -1;
    int value = 0;
    for (int reports = 0; reports < 40 + 60 * round && read(fds[0], &value, sizeof value) == sizeof value; ++reports)
      last = value;
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    while (read(fds[0], &value, sizeof value) == sizeof value) last = value;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

    auto prefs = open();
    const int k0 = prefs->get_int("k0", -1);
    for (int k = 1; k < 5; ++k) EXPECT_EQ(prefs->get_int("k" + std::to_string(k), -1), k0) << "round " << round;
    // Not equality: the kill can fall between a commit and its report. If the last report is 41,
    // the keys may already hold 42.
    EXPECT_GE(k0, last) << "a reported commit is never lost";
  }
}

// --- A full disk ---------------------------------------------------------------------------------

TEST_F(PrefsSavingTest, AFullDiskKeepsTheWritesAndSavesThemWhenSpaceReturns) {
  FaultPlan disk;
  auto prefs = open(&disk);
  prefs->set_int("gold", 20);
  // The final true makes the fault last: from the first write on, each one fails until disarm.
  disk.arm({IoOperation::Write, 1, ENOSPC, true});
  engine::log::Capture log;
  // Nothing throws: a routine that writes a key goes on.
  prefs->set_int("gold", 70);
  prefs->set_int("Death", 1);
  prefs->transaction([&] {
    prefs->set_int("Grenade", 3);
    prefs->set_int("gold", 60);
  });
  // Reads see the waiting writes, in order: gold went 20, 70, 60, though only 20 is on disk.
  EXPECT_EQ(prefs->get_int("gold"), 60);
  EXPECT_EQ(prefs->get_int("Death"), 1);
  EXPECT_EQ(prefs->save_problem(), "the disk is full");
  EXPECT_FALSE(prefs->flush());
  std::size_t reports = 0;
  for (const std::string& line : log.lines())
    if (line.find("the disk is full") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1u) << "one report per outage, not one per write";
  EXPECT_TRUE(log.contains("cannot write key \"gold\": the disk is full"));

  disk.disarm();
  prefs->set_int("Kills", 9);  // the next write takes the waiting ones along
  EXPECT_EQ(prefs->save_problem(), std::nullopt);
  // Closed and reopened without the fault plan, so the values below are read back from the file.
  prefs.reset();
  auto after = open();
  EXPECT_EQ(after->get_int("gold"), 60);
  EXPECT_EQ(after->get_int("Death"), 1);
  EXPECT_EQ(after->get_int("Grenade"), 3);
  EXPECT_EQ(after->get_int("Kills"), 9);
}

TEST_F(PrefsSavingTest, ACheckpointAlsoRetriesAndTheLogNeverGrowsWithoutBound) {
  FaultPlan disk;
  auto prefs = open(&disk);
  disk.arm({IoOperation::Write, 1, ENOSPC, true});
  prefs->set_int("gold", 5);
  disk.disarm();
  prefs->checkpoint();  // what a scene change does
  EXPECT_EQ(prefs->save_problem(), std::nullopt);

  fs::path log_file = file();
  // SQLite keeps its write-ahead log beside the database under this suffix.
  log_file += "-wal";
  std::uintmax_t largest = 0;
  for (int i = 0; i < 1500; ++i) {
    prefs->set_int("counter", i);
    largest = std::max(largest, fs::file_size(log_file));
  }
  // With at least one 4096-byte page logged per write, 1500 writes would come to some 6 MB if
  // nothing were folded into the main file on the way.
  EXPECT_LT(largest, 2u * 1024u * 1024u) << "folded in as it goes";
  prefs->checkpoint();
  EXPECT_EQ(fs::file_size(log_file), 0u) << "a scene change empties the log";
  prefs.reset();
  EXPECT_EQ(open()->get_int("counter"), 1499);
}

// --- Every file operation of a save, failed in turn -------------------------------------------

// The five keys k0..k4 as a later run reads them (-1: absent).
using KeyState = std::vector<int>;

// The saves store only 1 and 2, so -1 clearly marks an absent key.
KeyState key_state(const engine::Prefs& prefs) {
  KeyState state;
  for (int k = 0; k < 5; ++k) state.push_back(prefs.get_int("k" + std::to_string(k), -1));
  return state;
}

struct SaveKind {
  const char* name;
  std::function<void(engine::Prefs&)> save;
  // For a backup this equals kBefore, since copying leaves the keys alone.
  KeyState after;  // the keys once the save is stored
  bool is_copy;    // a backup copy, not a key write
};

const KeyState kBefore = {1, 1, 1, 1, 1};

void write_five(engine::Prefs& p) {
  p.transaction([&] {
    for (int k = 0; k < 5; ++k) p.set_int("k" + std::to_string(k), 2);
  });
}

std::vector<SaveKind> save_kinds() {
  return {
      {"OneKey", [](engine::Prefs& p) { p.set_int("k0", 2); }, {2, 1, 1, 1, 1}, false},
      {"FiveKeyTransaction", write_five, {2, 2, 2, 2, 2}, false},
      {"DeleteAndWrite",
       [](engine::Prefs& p) {
         // Mixes a delete with writes, so a half-applied transaction would show as k0 missing
         // beside keys still at 1, or the reverse.
         p.transaction([&] {
           p.delete_key("k0");
           for (int k = 1; k < 5; ++k) p.set_int("k" + std::to_string(k), 2);
         });
       },
       {-1, 2, 2, 2, 2}, false},
      {"TransactionAndCheckpoint",
       [](engine::Prefs& p) {
         write_five(p);
         p.checkpoint();
       },
       {2, 2, 2, 2, 2}, false},
      {"BackUp", [](engine::Prefs& p) { p.back_up(); }, kBefore, true},
  };
}

struct FaultCase {
  SaveKind kind;
  IoOperation operation;
  int error;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.kind.name; }

class EveryFaultTest : public PrefsSavingTest, public ::testing::WithParamInterface<FaultCase> {};

// Before each save the store holds k0..k4 = 1 and a copy of that. The n-th operation of the kind
// fails, then the process dies (nothing more reaches the disk), then the next run looks.
TEST_P(EveryFaultTest, TheSaveLeavesTheOldOrTheNewStateAndSaysWhenItFailed) {
  const FaultCase& c = GetParam();
  engine::log::Capture quiet;
  int failed_saves = 0;
  // Walks the fault through the save one operation at a time. If a save does three writes, n = 1,
  // 2 and 3 each fail one, and n = 4 fails none and ends the loop. The 200 is only an upper bound.
  for (int n = 1; n < 200; ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n));
    std::error_code ec;
    // Each round starts from an empty folder, so nothing left by the previous failure can help or
    // harm this one.
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path(), ec);
    {
      auto prefs = open();
      prefs->transaction([&] {
        for (int k = 0; k < 5; ++k) prefs->set_int("k" + std::to_string(k), 1);
      });
      ASSERT_TRUE(prefs->back_up());
    }
    const std::string old_copy = read_bytes(copy());

    FaultPlan disk;
    bool reported = false;
    {
      auto prefs = open(&disk);
      // Armed after the store is open, so n counts only the operations of the save itself.
      disk.arm({c.operation, n, c.error});
      ASSERT_NO_THROW(c.kind.save(*prefs));
      if (disk.failed() == 0) break;  // past the save's last operation of this kind
      ++failed_saves;
      // Must be read before the next line breaks everything, or the answer could describe that
      // later failure instead.
      reported = prefs->save_problem().has_value();
      // With no operation named, all kinds fail from now on. This stands for the death of the
      // process: closing the store at the end of the block cannot finish the save after all.
      disk.arm({std::nullopt, 1, EIO, true});
    }
    auto after = open();
    const KeyState state = key_state(*after);
    // All five keys must match one of the two states; a mix such as {2, 2, 1, 1, 1} is a torn
    // save.
    EXPECT_TRUE(state == kBefore || state == c.kind.after) << ::testing::PrintToString(state);
    if (c.kind.is_copy) {
      // The copy is the old one or a whole new one: a store restored from it is the store.
      if (read_bytes(copy()) != old_copy) {
        after.reset();
        // An emptied store makes the next open restore from the copy, which tests the new copy by
        // using it.
        write_bytes(file(), "");
        EXPECT_EQ(key_state(*open()), kBefore) << "the new copy restores the store";
      }
      // The trailing dot keeps the copy itself, prefs.sqlite3.bak, out of the match.
      EXPECT_TRUE(files_starting(dir_, "prefs.sqlite3.bak.").empty()) << "no temporary copy is left";
    } else if (!reported) {
      EXPECT_EQ(state, c.kind.after) << "a failed save that said nothing must have stored everything";
    }
  }
  // A save that never did this operation would end the loop at n = 1 with nothing tested, and
  // would otherwise pass.
  EXPECT_GT(failed_saves, 0) << "the save does this operation at least once";
}

// Four key saves with five write and sync errors each make 20 cases, and the backup with all nine
// errors makes 29.
std::vector<FaultCase> fault_cases() {
  std::vector<FaultCase> cases;
  const struct {
    IoOperation operation;
    std::vector<int> errors;
  } operations[] = {{IoOperation::Write, {ENOSPC, EIO, EROFS}},
                    {IoOperation::Sync, {EIO, ENOSPC}},
                    {IoOperation::Open, {EROFS, ENOSPC}},
                    {IoOperation::Rename, {EROFS, EIO}}};
  for (const SaveKind& kind : save_kinds()) {
    for (const auto& op : operations) {
      // Key writes never open or rename a file; the copy does both.
      if (!kind.is_copy && (op.operation == IoOperation::Open || op.operation == IoOperation::Rename)) continue;
      for (int error : op.errors) cases.push_back({kind, op.operation, error});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Saves, EveryFaultTest, ::testing::ValuesIn(fault_cases()), [](const auto& info) {
  const FaultCase& c = info.param;
  // A further error code in the table needs a name of its own here, since test names must be
  // unique.
  const char* error = c.error == ENOSPC ? "Enospc" : c.error == EIO ? "Eio" : "Erofs";
  return std::string(c.kind.name) + "_" + std::string(engine::to_string(c.operation)) + "_" + error;
});

// --- The backup copy and the restore -----------------------------------------------------------

// Damage done to the store after a copy of it was taken.
struct StoreDamage {
  const char* name;
  std::function<void(const fs::path&)> damage;
  // Decides the outcome only when no good copy exists; with one, each kind of damage ends in a
  // restore.
  bool refused_without_copy;  // else it opens as a new, empty store
};

std::vector<StoreDamage> store_damages() {
  return {
      {"ZeroLength", [](const fs::path& f) { write_bytes(f, ""); }, false},
      {"Garbage",
       [](const fs::path& f) {
         std::string bytes(8192, '\0');
         // A fixed formula gives the same bytes on each run. The first byte is 13, so the file
         // does not begin with SQLite's header text.
         for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
         write_bytes(f, bytes);
       },
       true},
      {"WipedPage",
       [](const fs::path& f) {
         std::string bytes = read_bytes(f);
         // Overwrites the third page, bytes 8192 to 12287, and leaves the first page with the
         // header intact, so the file still looks like a database from its start. The store must
         // be at least three pages long, or these iterators would run past the end; the 300 values
         // of 60 characters see to that.
         std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 3 * 4096, '\xff');
         write_bytes(f, bytes);
       },
       true},
      {"NoKeysLeft",
       [](const fs::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         // Leaves a valid database with an empty table, so it is the absence of keys that leads to
         // the restore, not a broken file.
         sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       false},
  };
}

void PrintTo(const StoreDamage& d, std::ostream* os) { *os << d.name; }

class RestoreTest : public PrefsSavingTest, public ::testing::WithParamInterface<StoreDamage> {
 protected:
  // A store with enough keys to span several pages, a copy of it, and a later write not in the copy.
  void make_store_with_copy() {
    auto prefs = open();
    prefs->transaction([&] {
      for (int i = 0; i < 300; ++i) prefs->set_string("key" + std::to_string(i), std::string(60, 'v'));
      prefs->set_int("gold", 500);
    });
    ASSERT_TRUE(prefs->back_up());
    // Gold is 500 in the copy and 520 in the store, which tells the tests which of the two they
    // are reading. The store closes on return, so the damage is done to a file nobody has open.
    prefs->set_int("gold", 520);
  }
};

TEST_P(RestoreTest, AGoodCopyReplacesTheBadStoreWhichIsKeptAside) {
  make_store_with_copy();
  GetParam().damage(file());
  // Read before the store is opened, since opening moves the bad file away.
  const std::string bad = read_bytes(file());
  engine::log::Capture log;
  auto prefs = open();
  EXPECT_EQ(prefs->get_int("gold"), 500) << "the state of the copy";
  // The 300 filler keys and gold.
  EXPECT_EQ(prefs->entries().size(), 301u);
  EXPECT_TRUE(log.contains("restored from its copy " + copy().string())) << ::testing::PrintToString(log.lines());
  const auto kept = files_starting(dir_, "prefs.sqlite3.damaged-");
  ASSERT_EQ(kept, std::vector<std::string>{"prefs.sqlite3.damaged-20250607-080900"});
  EXPECT_EQ(read_bytes(dir_ / kept[0]), bad) << "the bad file is kept as it was";
  EXPECT_TRUE(log.contains("the bad file is kept as " + (dir_ / kept[0]).string()));
  prefs->set_int("gold", 530);
  prefs.reset();
  EXPECT_EQ(open()->get_int("gold"), 530) << "the restored store is a working store";
}

TEST_P(RestoreTest, WithoutAGoodCopyAnEmptyStoreStartsAfreshAndADamagedOneIsRefused) {
  // A copy that exists but cannot be used must count the same as no copy at all.
  for (const char* copy_state : {"Missing", "Damaged"}) {
    SCOPED_TRACE(copy_state);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path(), ec);
    make_store_with_copy();
    if (std::string(copy_state) == "Missing") fs::remove(copy());
    else write_bytes(copy(), "not a copy");
    GetParam().damage(file());
    const std::string bad = read_bytes(file());
    if (GetParam().refused_without_copy) {
      EXPECT_THROW(open(), std::runtime_error);
      EXPECT_EQ(read_bytes(file()), bad) << "never replaced without a good copy";
    } else {
      // The default comes back, neither 500 nor 520: the store is new and empty.
      EXPECT_EQ(open()->get_int("gold", -1), -1);
    }
    EXPECT_TRUE(files_starting(dir_, "prefs.sqlite3.damaged-").empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Damages, RestoreTest, ::testing::ValuesIn(store_damages()),
                         [](const auto& info) { return std::string(info.param.name); });

// The copy is older by one write here, so restoring it over a healthy store would bring back 1 and
// lose the 2.
TEST_F(PrefsSavingTest, AGoodStoreIsNeverReplacedByItsCopy) {
  {
    auto prefs = open();
    prefs->set_int("gold", 1);
    ASSERT_TRUE(prefs->back_up());
    prefs->set_int("gold", 2);
  }
  EXPECT_EQ(open()->get_int("gold"), 2);
  EXPECT_TRUE(files_starting(dir_, "prefs.sqlite3.damaged-").empty());
}

TEST_F(PrefsSavingTest, AStoreOfANewerVersionIsRefusedEvenWithACopy) {
  {
    auto prefs = open();
    prefs->set_int("gold", 1);
    ASSERT_TRUE(prefs->back_up());
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  // user_version is a number that SQLite keeps in the database file for the application. The file
  // is sound, so this is not damage to restore from: putting back the copy would throw away what a
  // newer game has saved.
  sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_THROW(open(), std::runtime_error);
}

TEST_F(PrefsSavingTest, NoCopyIsTakenWhileWritesWaitAndAFailedCopyKeepsTheOldOne) {
  FaultPlan disk;
  auto prefs = open(&disk);
  prefs->set_int("gold", 1);
  ASSERT_TRUE(prefs->back_up());
  const std::string first = read_bytes(copy());

  disk.arm({IoOperation::Write, 1, ENOSPC, true});
  prefs->set_int("gold", 2);
  EXPECT_FALSE(prefs->back_up()) << "a copy without the waiting writes would be a copy of the past";
  disk.disarm();
  // Stores the waiting write, so that the next backup can fail only because of its rename.
  ASSERT_TRUE(prefs->flush());

  disk.arm({IoOperation::Rename, 1, EROFS});
  EXPECT_FALSE(prefs->back_up());
  // The new copy takes its final name only in the rename, so when that fails the earlier copy,
  // with gold at 1, is untouched to the byte.
  EXPECT_EQ(read_bytes(copy()), first);
  EXPECT_TRUE(files_starting(dir_, "prefs.sqlite3.bak.").empty()) << "no temporary copy is left";
}

}  // namespace
