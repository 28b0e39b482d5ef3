// Saved-key store costs: one durable write through our store against the same single-row commit
// done with SQLite directly, five keys in one transaction, and a read. Files go to $TMPDIR (or /tmp): point it at the disk you
// want measured, since a RAM-backed folder makes every sync free.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/saved_keys.hpp"
#include "engine/prefs.hpp"

namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "graylock-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Every fixed key of the game, so the store is the size a real save is.
void fill_like_a_save(engine::Prefs& prefs) {
  int n = 0;
  for (const auto& key : core::keys::all_keys()) {
    switch (key.type) {
      case engine::PrefType::Int: prefs.set_int(key.name, ++n); break;
      case engine::PrefType::Float: prefs.set_float(key.name, 0.5f * static_cast<float>(++n)); break;
      case engine::PrefType::String: prefs.set_string(key.name, "value " + std::to_string(++n)); break;
    }
  }
  for (int slot = 0; slot < 20; ++slot) core::keys::levelUnlocked(slot).write(prefs, 1);
}

void BM_Prefs_Write(benchmark::State& state) {
  TempDir dir;
  auto prefs = engine::open_sqlite_prefs(dir.path() / "prefs.db");
  fill_like_a_save(*prefs);
  int gold = 0;
  for (auto _ : state) {
    // A new value each time: the store skips writes that change nothing.
    core::keys::kGold.write(*prefs, ++gold);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Prefs_Write)->UseRealTime();

// What the shop and the rewards do: several keys in one transaction, one commit and one sync, so
// it should cost about what one durable write costs.
void BM_Prefs_Transaction5(benchmark::State& state) {
  TempDir dir;
  auto prefs = engine::open_sqlite_prefs(dir.path() / "prefs.db");
  fill_like_a_save(*prefs);
  int n = 0;
  for (auto _ : state) {
    ++n;
    prefs->transaction([&] {
      core::keys::kGold.write(*prefs, n);
      core::keys::kGrenade.write(*prefs, n);
      core::keys::kInjection.write(*prefs, n);
      core::keys::kExperience.write(*prefs, n);
      core::keys::kLastLevel.write(*prefs, n);
    });
  }
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_Prefs_Transaction5)->UseRealTime();

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
  }
}

// The floor for our write: the same upsert with the same pragmas; the argument is the synchronous
// level (1 = NORMAL, 2 = FULL), so the cost of syncing on every commit can be weighed.
void BM_Prefs_WriteRawSqlite(benchmark::State& state) {
  TempDir dir;
  sqlite3* db = nullptr;
  std::string file = (dir.path() / "raw.db").string();
  check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
        db, "open");
  check(sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr), db, "locking");
  check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db, "wal");
  std::string sync = "PRAGMA synchronous=" + std::to_string(state.range(0));
  check(sqlite3_exec(db, sync.c_str(), nullptr, nullptr, nullptr), db, "synchronous");
  check(sqlite3_exec(db,
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)"
                     " WITHOUT ROWID",
                     nullptr, nullptr, nullptr),
        db, "create");
  sqlite3_stmt* stmt = nullptr;
  check(sqlite3_prepare_v3(db,
                           "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr),
        db, "prepare");
  int gold = 0;
  for (auto _ : state) {
    sqlite3_bind_text(stmt, 1, "gold", 4, SQLITE_STATIC);
    sqlite3_bind_int(stmt, 2, 0);
    sqlite3_bind_int(stmt, 3, ++gold);
    check(sqlite3_step(stmt), db, "step");
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  state.SetLabel(state.range(0) == 2 ? "synchronous=FULL" : "synchronous=NORMAL");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Prefs_WriteRawSqlite)->Arg(1)->Arg(2)->UseRealTime();

void BM_Prefs_Read(benchmark::State& state) {
  TempDir dir;
  auto prefs = engine::open_sqlite_prefs(dir.path() / "prefs.db");
  fill_like_a_save(*prefs);
  for (auto _ : state) {
    benchmark::DoNotOptimize(core::keys::kGold.read(*prefs));
    benchmark::DoNotOptimize(core::keys::kMusic.read(*prefs));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_Prefs_Read);

}  // namespace
