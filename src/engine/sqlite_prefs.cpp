#include "engine/prefs.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "engine/file_io.hpp"
#include "engine/log.hpp"
#include "engine/sqlite_io_vfs.hpp"
#include "engine/sqlite_statement.hpp"
#include "engine/sqlite_store_file.hpp"

namespace engine {
namespace {

using sqlite_store::kApplicationId;
using sqlite_store::kSchemaVersion;

// Long enough to ride out a checkpoint, short enough that a second game instance fails promptly.
constexpr int kBusyTimeoutMs = 500;
// The log is folded into the file every 128 pages and cut back to 512 KiB afterwards, so a long
// mission never lets it fill a small disk.
constexpr int kAutoCheckpointPages = 128;
constexpr int kLogSizeLimitBytes = 512 * 1024;

// Stored type codes; they are part of the file format.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// Floats are stored as their 32-bit pattern: SQLite turns NaN into NULL and may store an integral
// REAL as an integer, which would lose -0.0 and NaN payloads.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  value NOT NULL,"
    "  CHECK ((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    "      OR (type = 1 AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)"
    "      OR (type = 2 AND typeof(value) = 'text'))"
    ") WITHOUT ROWID";

using Value = std::variant<int, float, std::string>;
// A change waiting for its commit: the new value, or nothing for a deletion.
using Change = std::optional<Value>;

// Lets the table be searched with a string_view, so a read allocates nothing.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

bool same_value(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  // Floats compare by bit pattern so that -0.0 replaces 0.0 and NaN equals the same NaN.
  if (auto* fa = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

using FileState = sqlite_store::StoreState;

class SqlitePrefs final : public Prefs {
 public:
  SqlitePrefs(std::filesystem::path file, SqlitePrefsOptions options)
      : file_(std::move(file)), options_(std::move(options)),
        io_(options_.io != nullptr ? *options_.io : FileIo::system()), vfs_(io_) {
    try {
      open();
    } catch (...) {
      close();
      throw;
    }
  }
  ~SqlitePrefs() override {
    if (!flush()) {
      log::error("saved-key store \"{}\": {} changes could not be saved: {}", file_.string(), pending_.size(),
                 problem_.value_or("the storage refused them"));
    }
    close();
  }
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  int get_int(std::string_view key, int default_value) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return default_value;
  }
  float get_float(std::string_view key, float default_value) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return default_value;
  }
  std::string get_string(std::string_view key, std::string_view default_value) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(default_value);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(default_value);
  }

  void set_int(std::string_view key, int value) override { store(key, Value(value)); }
  void set_float(std::string_view key, float value) override { store(key, Value(value)); }
  void set_string(std::string_view key, std::string_view value) override {
    store(key, Value(std::string(value)));
  }

  bool has_key(std::string_view key) const override { return values_.find(key) != values_.end(); }

  void delete_key(std::string_view key) override {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    remember_for_undo(it->first);
    pending_.insert_or_assign(std::string(key), Change());
    values_.erase(it);
    commit_pending(key);
  }

  void delete_all() override {
    for (const auto& entry : values_) remember_for_undo(entry.first);
    values_.clear();
    pending_.clear();
    pending_clear_ = true;
    commit_pending({});
  }

  std::vector<PrefEntry> entries() const override {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
      PrefEntry e;
      e.key = key;
      if (auto* i = std::get_if<int>(&value)) {
        e.type = PrefType::Int;
        e.int_value = *i;
      } else if (auto* f = std::get_if<float>(&value)) {
        e.type = PrefType::Float;
        e.float_value = *f;
      } else {
        e.type = PrefType::String;
        e.string_value = std::get<std::string>(value);
      }
      out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return out;
  }

  void begin_transaction() override {
    Frame frame;
    frame.pending = pending_;
    frame.pending_clear = pending_clear_;
    frames_.push_back(std::move(frame));
  }

  void commit_transaction() override {
    if (frames_.empty()) return;
    Frame done = std::move(frames_.back());
    frames_.pop_back();
    if (!frames_.empty()) {
      // The outer transaction now answers for these writes too.
      for (auto& [key, before] : done.undo) frames_.back().undo.try_emplace(key, std::move(before));
      return;
    }
    commit_pending({});
  }

  void rollback_transaction() override {
    if (frames_.empty()) return;
    Frame undone = std::move(frames_.back());
    frames_.pop_back();
    for (auto& [key, before] : undone.undo) {
      if (before) values_.insert_or_assign(key, std::move(*before));
      else if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    }
    pending_ = std::move(undone.pending);
    pending_clear_ = undone.pending_clear;
  }

  std::optional<std::string> save_problem() const override { return problem_; }

  bool flush() override { return frames_.empty() ? commit_pending({}) : false; }

  void checkpoint() override {
    if (db_ == nullptr || !frames_.empty()) return;
    commit_pending({});
    truncate_log();
  }

  bool back_up() override {
    if (options_.backup_file.empty()) return true;
    if (!flush()) {
      log::warn("saved-key store \"{}\": no copy taken while changes wait to be saved", file_.string());
      return false;
    }
    const std::filesystem::path& backup = options_.backup_file;
    std::filesystem::path temporary = backup;
    temporary += ".tmp";
    try {
      sqlite_store::copy_database(db_, temporary, vfs_.name());
      if (io_.rename(temporary, backup) != 0)
        throw std::runtime_error("cannot replace " + backup.string() + ": " + describe_io_error(errno));
      sync_directory(io_, backup.parent_path());
      return true;
    } catch (const std::exception& e) {
      std::error_code ec;
      std::filesystem::remove(temporary, ec);
      log::warn("saved-key store \"{}\": no copy taken: {}", file_.string(), e.what());
      return false;
    }
  }

 private:
  // One open transaction: what to put back if it is undone.
  struct Frame {
    std::map<std::string, std::optional<Value>, std::less<>> undo;  // first value seen per key
    std::map<std::string, Change, std::less<>> pending;
    bool pending_clear = false;
  };

  [[noreturn]] void fail(std::string_view what) const {
    throw std::runtime_error("saved-key store \"" + file_.string() + "\": " + std::string(what));
  }

  // Names the usual causes in plain words and keeps SQLite's own text for the rest.
  [[noreturn]] void fail_sqlite(std::string_view what) const {
    std::string message(what);
    if (db_ != nullptr) {
      const int code = sqlite3_errcode(db_);
      if (auto words = sqlite_store::describe(code)) message += ": " + *words;
      message += " (";
      message += sqlite3_errmsg(db_);
      message += ")";
    }
    fail(message);
  }

  void exec(const char* sql, std::string_view what) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail_sqlite(what);
  }

  SqliteStatement prepare(const char* sql) {
    SqliteStatement stmt;
    // Persistent: these statements live as long as the store.
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt.out(), nullptr) != SQLITE_OK) {
      fail_sqlite("not a saved-key store of this game");
    }
    return stmt;
  }

  std::string pragma_text(const char* sql, std::string_view what) {
    SqliteStatement stmt;
    if (sqlite3_prepare_v2(db_, sql, -1, stmt.out(), nullptr) != SQLITE_OK) fail_sqlite(what);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) fail_sqlite(what);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    return text != nullptr ? std::string(text) : std::string();
  }

  void open() {
    std::error_code ec;
    if (std::filesystem::is_directory(file_, ec)) fail("is a directory, not a file");
    std::string reason;
    const FileState state = connect_and_inspect(reason);
    if (state != FileState::Good && !options_.backup_file.empty()) {
      if (auto problem = sqlite_store::copy_problem(options_.backup_file, vfs_.name())) {
        if (state == FileState::Damaged)
          log::error("saved-key store \"{}\": {}; its copy {} cannot replace it: {}", file_.string(), reason,
                     options_.backup_file.string(), *problem);
      } else {
        restore_from_copy(reason);
        return;
      }
    }
    // Never replace a store we cannot read without a good copy: the player's progress is in it.
    if (state == FileState::Damaged) fail(reason);
    finish_open();
  }

  // Opens the file and looks at it without writing: refuses a file that is not ours (throws) and
  // tells a good store from an empty or a damaged one.
  FileState connect_and_inspect(std::string& reason) {
    std::error_code ec;
    const bool zero_length = std::filesystem::is_regular_file(file_, ec) && std::filesystem::file_size(file_, ec) == 0;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file_.c_str(), &db_, flags, vfs_.name()) != SQLITE_OK) fail_sqlite("cannot open the file");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // A crafted file must not be able to run its own schema code through us.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (sqlite3_db_readonly(db_, "main") == 1) fail("the file is read-only");

    // The in-memory copy is only right while nobody else writes the file, so hold it for ourselves.
    exec("PRAGMA locking_mode=EXCLUSIVE", "cannot lock the file");

    sqlite_store::Inspection inspection;
    try {
      inspection = sqlite_store::inspect(db_, zero_length);
    } catch (const std::runtime_error& e) {
      fail(e.what());
    }
    fresh_ = inspection.fresh;
    reason = std::move(inspection.reason);
    return inspection.state;
  }

  // Copies the good copy beside the file, puts the bad file (and its log) aside, moves the copy in.
  void restore_from_copy(const std::string& reason) {
    close();
    fresh_ = false;
    std::filesystem::path staged = file_;
    staged += ".restore";
    try {
      sqlite_store::copy_database_file(options_.backup_file, staged, vfs_.name());
    } catch (const std::exception& e) {
      fail(std::string(reason) + "; restoring it from its copy failed: " + e.what());
    }
    const auto now = options_.wall_clock ? options_.wall_clock() : std::chrono::system_clock::now();
    std::error_code ec;
    std::filesystem::path kept;
    if (std::filesystem::exists(file_, ec)) {
      kept = keep_damaged_file(io_, file_, now);
      if (kept.empty()) {
        std::filesystem::remove(staged, ec);
        fail(std::string(reason) + "; it cannot be put aside to restore its copy: " + describe_io_error(errno));
      }
      // A log left beside the bad file belongs to it, never to the restored copy.
      for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path log_file = file_;
        log_file += suffix;
        if (!std::filesystem::exists(log_file, ec)) continue;
        std::filesystem::path kept_log = kept;
        kept_log += suffix;
        if (io_.rename(log_file, kept_log) != 0) std::filesystem::remove(log_file, ec);
      }
    }
    if (io_.rename(staged, file_) != 0) {
      const int error = errno;
      std::filesystem::remove(staged, ec);
      fail(std::string(reason) + "; its copy cannot be put in its place: " + describe_io_error(error));
    }
    sync_directory(io_, file_.parent_path());
    if (kept.empty()) {
      log::warn("saved-key store \"{}\": {}; restored from its copy {}", file_.string(), reason,
                options_.backup_file.string());
    } else {
      log::warn("saved-key store \"{}\": {}; restored from its copy {}; the bad file is kept as {}", file_.string(),
                reason, options_.backup_file.string(), kept.string());
    }
    std::string again;
    if (connect_and_inspect(again) != FileState::Good) fail("the restored copy cannot be read: " + again);
    finish_open();
  }

  void finish_open() {
    if (pragma_text("PRAGMA journal_mode=WAL", "cannot switch to write-ahead logging") != "wal") {
      fail("cannot switch to write-ahead logging");
    }
    // FULL syncs the log on every commit, so a write also survives power loss, not only a killed process.
    exec("PRAGMA synchronous=FULL", "cannot set synchronous writes");
    exec(("PRAGMA wal_autocheckpoint=" + std::to_string(kAutoCheckpointPages)).c_str(), "cannot set checkpoints");
    exec(("PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimitBytes)).c_str(), "cannot limit the log");

    if (fresh_) {
      exec("BEGIN IMMEDIATE", "cannot lock the file");
      exec(kCreateSchema, "cannot create the store");
      exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), "cannot create the store");
      exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(), "cannot create the store");
      exec("COMMIT", "cannot create the store");
    }

    upsert_ = prepare(
        "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    delete_ = prepare("DELETE FROM prefs WHERE key = ?1");
    delete_all_ = prepare("DELETE FROM prefs");
    begin_ = prepare("BEGIN IMMEDIATE");
    commit_ = prepare("COMMIT");
    load();
  }

  void load() {
    values_.clear();
    SqliteStatement select = prepare("SELECT key, type, value FROM prefs");
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      sqlite3_stmt* s = select.get();
      const auto* key_text = static_cast<const char*>(sqlite3_column_blob(s, 0));
      std::string key(key_text != nullptr ? key_text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
      int type = sqlite3_column_int(s, 1);
      int storage = sqlite3_column_type(s, 2);
      std::int64_t number = storage == SQLITE_INTEGER ? sqlite3_column_int64(s, 2) : 0;
      if (type == kTypeInt && storage == SQLITE_INTEGER && number >= INT32_MIN && number <= INT32_MAX) {
        values_.emplace(std::move(key), Value(static_cast<int>(number)));
      } else if (type == kTypeFloat && storage == SQLITE_INTEGER && number >= 0 && number <= UINT32_MAX) {
        values_.emplace(std::move(key), Value(std::bit_cast<float>(static_cast<std::uint32_t>(number))));
      } else if (type == kTypeString && storage == SQLITE_TEXT) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(s, 2));
        values_.emplace(std::move(key),
                        Value(std::string(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2)))));
      } else {
        // Left in the file untouched; the key reads as never written until it is written again.
        log::error("saved-key store \"{}\": skipped key \"{}\" with an unreadable value", file_.string(), key);
      }
    }
    if (rc != SQLITE_DONE) fail_sqlite("cannot read the saved keys");
  }

  void close() {
    upsert_ = SqliteStatement();
    delete_ = SqliteStatement();
    delete_all_ = SqliteStatement();
    begin_ = SqliteStatement();
    commit_ = SqliteStatement();
    if (db_ != nullptr) {
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }

  static void bind_key(sqlite3_stmt* stmt, int index, std::string_view key) {
    // The data outlives the step, so SQLite need not copy it.
    sqlite3_bind_text64(stmt, index, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  }

  void remember_for_undo(std::string_view key) {
    if (frames_.empty()) return;
    auto& undo = frames_.back().undo;
    if (undo.find(key) != undo.end()) return;
    auto it = values_.find(key);
    undo.emplace(std::string(key), it != values_.end() ? std::optional<Value>(it->second) : std::nullopt);
  }

  void store(std::string_view key, Value value) {
    auto it = values_.find(key);
    // Memory holds what the file holds or is about to, so an unchanged value needs no disk write.
    if (it != values_.end() && same_value(it->second, value)) return;
    remember_for_undo(key);
    pending_.insert_or_assign(std::string(key), Change(value));
    if (it != values_.end()) {
      it->second = std::move(value);
    } else {
      values_.emplace(std::string(key), std::move(value));
    }
    commit_pending(key);
  }

  // One step of a cached statement; SQLITE_OK when it ran to the end.
  static int run(sqlite3_stmt* stmt) {
    SqliteResetGuard guard(stmt);
    const int rc = sqlite3_step(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int write_change(const std::string& key, const Change& change) {
    if (!change) {
      sqlite3_stmt* stmt = delete_.get();
      bind_key(stmt, 1, key);
      return run(stmt);
    }
    sqlite3_stmt* stmt = upsert_.get();
    bind_key(stmt, 1, key);
    if (auto* i = std::get_if<int>(&*change)) {
      sqlite3_bind_int(stmt, 2, kTypeInt);
      sqlite3_bind_int64(stmt, 3, *i);
    } else if (auto* f = std::get_if<float>(&*change)) {
      sqlite3_bind_int(stmt, 2, kTypeFloat);
      sqlite3_bind_int64(stmt, 3, std::bit_cast<std::uint32_t>(*f));
    } else {
      const std::string& text = std::get<std::string>(*change);
      sqlite3_bind_int(stmt, 2, kTypeString);
      sqlite3_bind_text64(stmt, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    return run(stmt);
  }

  void rollback_if_open() {
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  // Every waiting change in one commit (a lone change commits by itself, which costs the same);
  // SQLITE_OK, or the failing code with nothing committed.
  int write_pending() {
    const bool alone = !pending_clear_ && pending_.size() == 1;
    int rc = SQLITE_OK;
    if (!alone && (rc = run(begin_.get())) != SQLITE_OK) return rc;
    if (pending_clear_ && (rc = run(delete_all_.get())) != SQLITE_OK) {
      rollback_if_open();
      return rc;
    }
    for (const auto& [key, change] : pending_) {
      if ((rc = write_change(key, change)) != SQLITE_OK) {
        rollback_if_open();
        return rc;
      }
    }
    if (!alone && (rc = run(commit_.get())) != SQLITE_OK) {
      rollback_if_open();
      return rc;
    }
    return SQLITE_OK;
  }

  bool truncate_log() {
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
  }

  // Writes what waits, unless a transaction is still open. `key` names the write that asked, for
  // the log. False when the storage refused: the changes stay waiting and `problem_` says why.
  bool commit_pending(std::string_view key) {
    if (!frames_.empty()) return true;
    if (pending_.empty() && !pending_clear_) return true;
    if (db_ == nullptr) return false;
    bool truncated = false;
    for (;;) {
      const int rc = write_pending();
      if (rc == SQLITE_OK) {
        pending_.clear();
        pending_clear_ = false;
        if (problem_) {
          log::info("saved-key store \"{}\": the changes that were waiting are saved", file_.string());
          problem_.reset();
        }
        return true;
      }
      if (!sqlite_store::is_storage_failure(rc)) {
        // Not the storage's fault, so trying again cannot help: undo in memory and say so.
        const std::string message = sqlite3_errmsg(db_);
        pending_.clear();
        pending_clear_ = false;
        load();
        fail("cannot write key \"" + std::string(key) + "\": " + message);
      }
      // A log that grew before the disk filled up gives its room back once it is folded in.
      if ((rc & 0xff) == SQLITE_FULL && !truncated) {
        truncated = true;
        if (truncate_log()) continue;
      }
      const std::string problem = sqlite_store::describe(rc).value_or("the storage cannot be written");
      if (!problem_) {
        const std::string what = !key.empty()          ? "write key \"" + std::string(key) + "\""
                                 : !pending_.empty()   ? "write key \"" + pending_.begin()->first + "\""
                                                       : std::string("delete every key");
        log::error("saved-key store \"{}\": cannot {}: {} ({}); the change is kept and saved when the storage "
                   "allows",
                   file_.string(), what, problem, sqlite3_errmsg(db_));
      }
      problem_ = problem;
      return false;
    }
  }

  std::filesystem::path file_;
  SqlitePrefsOptions options_;
  FileIo& io_;
  SqliteIoVfs vfs_;
  sqlite3* db_ = nullptr;
  bool fresh_ = false;
  SqliteStatement upsert_;
  SqliteStatement delete_;
  SqliteStatement delete_all_;
  SqliteStatement begin_;
  SqliteStatement commit_;
  // What the game sees: the file's keys with the waiting changes applied.
  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
  // Changes not yet in the file, in key order; with pending_clear_ every other key goes first.
  std::map<std::string, Change, std::less<>> pending_;
  bool pending_clear_ = false;
  std::vector<Frame> frames_;
  std::optional<std::string> problem_;
};

}  // namespace

std::unique_ptr<Prefs> open_sqlite_prefs(const std::filesystem::path& file, SqlitePrefsOptions options) {
  return std::make_unique<SqlitePrefs>(file, std::move(options));
}

}  // namespace engine
