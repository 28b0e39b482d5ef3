#include "engine/prefs.hpp"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "engine/log.hpp"

namespace engine {
namespace {

// Marks the file as ours ("GRLK"), so a stranger's database is refused instead of written into.
constexpr int kApplicationId = 0x47524C4B;
constexpr int kSchemaVersion = 1;
// Long enough to ride out a checkpoint, short enough that a second game instance fails promptly.
constexpr int kBusyTimeoutMs = 500;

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

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept {
    std::swap(stmt_, other.stmt_);
    return *this;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  sqlite3_stmt** out() { return &stmt_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Leaves a cached statement ready for its next use, whatever happened during this one.
class ResetGuard {
 public:
  explicit ResetGuard(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~ResetGuard() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  ResetGuard(const ResetGuard&) = delete;
  ResetGuard& operator=(const ResetGuard&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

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

class SqlitePrefs final : public Prefs {
 public:
  explicit SqlitePrefs(std::filesystem::path file) : file_(std::move(file)) {
    try {
      open();
    } catch (...) {
      close();
      throw;
    }
  }
  ~SqlitePrefs() override { close(); }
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
    sqlite3_stmt* stmt = delete_.get();
    ResetGuard guard(stmt);
    bind_key(stmt, 1, key);
    step_done(stmt, "delete key", key);
    remember(key);
    values_.erase(values_.find(key));
  }

  void delete_all() override {
    sqlite3_stmt* stmt = delete_all_.get();
    ResetGuard guard(stmt);
    step_done(stmt, "delete every key", {});
    if (in_transaction_)
      for (const auto& entry : values_) remember(entry.first);
    values_.clear();
  }

  void transaction(std::function<void()> work) override {
    if (in_transaction_) {
      work();
      return;
    }
    exec("BEGIN IMMEDIATE", "cannot start a transaction");
    in_transaction_ = true;
    undo_.clear();
    try {
      work();
      exec("COMMIT", "cannot commit a transaction");
    } catch (...) {
      // The file keeps what it held before; so must the copy in memory.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      for (auto& [key, before] : undo_) {
        if (before) values_.insert_or_assign(key, std::move(*before));
        else if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
      }
      undo_.clear();
      in_transaction_ = false;
      throw;
    }
    undo_.clear();
    in_transaction_ = false;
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

 private:
  [[noreturn]] void fail(std::string_view what) const {
    throw std::runtime_error("saved-key store \"" + file_.string() + "\": " + std::string(what));
  }

  // Names the usual causes in plain words and keeps SQLite's own text for the rest.
  [[noreturn]] void fail_sqlite(std::string_view what) const {
    std::string message(what);
    if (db_ != nullptr) {
      int code = sqlite3_errcode(db_) & 0xff;
      if (code == SQLITE_NOTADB) message += ": not a saved-key store";
      else if (code == SQLITE_CANTOPEN) message += ": the file or its folder cannot be reached";
      else if (code == SQLITE_CORRUPT) message += ": the file is damaged";
      else if (code == SQLITE_BUSY || code == SQLITE_LOCKED) message += ": the file is in use by another process";
      else if (code == SQLITE_FULL) message += ": the disk is full";
      else if (code == SQLITE_READONLY) message += ": the file is read-only";
      message += " (";
      message += sqlite3_errmsg(db_);
      message += ")";
    }
    fail(message);
  }

  void exec(const char* sql, std::string_view what) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail_sqlite(what);
  }

  Statement prepare(const char* sql) {
    Statement stmt;
    // Persistent: these statements live as long as the store.
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt.out(), nullptr) != SQLITE_OK) {
      fail_sqlite("not a saved-key store of this game");
    }
    return stmt;
  }

  std::int64_t pragma_int(const char* sql) {
    Statement stmt;
    if (sqlite3_prepare_v2(db_, sql, -1, stmt.out(), nullptr) != SQLITE_OK) fail_sqlite("cannot read the file");
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) fail_sqlite("cannot read the file");
    return sqlite3_column_int64(stmt.get(), 0);
  }

  std::string pragma_text(const char* sql, std::string_view what) {
    Statement stmt;
    if (sqlite3_prepare_v2(db_, sql, -1, stmt.out(), nullptr) != SQLITE_OK) fail_sqlite(what);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) fail_sqlite(what);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    return text != nullptr ? std::string(text) : std::string();
  }

  void open() {
    std::error_code ec;
    if (std::filesystem::is_directory(file_, ec)) {
      fail("is a directory, not a file");
    }
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      fail_sqlite("cannot open the file");
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // A crafted file must not be able to run its own schema code through us.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (sqlite3_db_readonly(db_, "main") == 1) fail("the file is read-only");

    // The in-memory copy is only right while nobody else writes the file, so hold it for ourselves.
    exec("PRAGMA locking_mode=EXCLUSIVE", "cannot lock the file");

    // First real read of the file: a garbage file is refused here, before anything is written.
    std::int64_t application_id = pragma_int("PRAGMA application_id");
    std::int64_t version = pragma_int("PRAGMA user_version");
    bool fresh = false;
    if (application_id == 0 && version == 0) {
      if (pragma_int("SELECT count(*) FROM sqlite_master") != 0) {
        fail("not a saved-key store of this game (it holds other data)");
      }
      fresh = true;
    } else if (application_id != kApplicationId) {
      fail("not a saved-key store of this game");
    } else if (version > kSchemaVersion) {
      fail("written by a newer version of the game (store version " + std::to_string(version) + ")");
    } else if (version < 1) {
      fail("not a saved-key store of this game (no store version)");
    }

    if (pragma_text("PRAGMA journal_mode=WAL", "cannot switch to write-ahead logging") != "wal") {
      fail("cannot switch to write-ahead logging");
    }
    // FULL syncs the log on every commit, so a write also survives power loss, not only a killed process.
    exec("PRAGMA synchronous=FULL", "cannot set synchronous writes");

    if (fresh) {
      exec("BEGIN IMMEDIATE", "cannot lock the file");
      exec(kCreateSchema, "cannot create the store");
      exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), "cannot create the store");
      exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(), "cannot create the store");
      exec("COMMIT", "cannot create the store");
    } else {
      // Refuse a damaged file instead of half-loading it and writing over the rest. A row that only
      // breaks our value rules is not damage: loading skips it and leaves it in place.
      exec("PRAGMA ignore_check_constraints=ON", "cannot check the file");
      std::string check = pragma_text("PRAGMA quick_check", "the file is damaged");
      exec("PRAGMA ignore_check_constraints=OFF", "cannot check the file");
      if (check != "ok") fail("the file is damaged: " + check);
    }

    upsert_ = prepare(
        "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    delete_ = prepare("DELETE FROM prefs WHERE key = ?1");
    delete_all_ = prepare("DELETE FROM prefs");
    load();
  }

  void load() {
    Statement select = prepare("SELECT key, type, value FROM prefs");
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
    upsert_ = Statement();
    delete_ = Statement();
    delete_all_ = Statement();
    if (db_ != nullptr) {
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }

  static void bind_key(sqlite3_stmt* stmt, int index, std::string_view key) {
    // The data outlives the step, so SQLite need not copy it.
    sqlite3_bind_text64(stmt, index, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  }

  void step_done(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      std::string message = "cannot " + std::string(what);
      if (!key.empty()) message += " \"" + std::string(key) + "\"";
      fail_sqlite(message);
    }
  }

  void store(std::string_view key, Value value) {
    auto it = values_.find(key);
    // The in-memory copy equals the file, so an unchanged value needs no disk write.
    if (it != values_.end() && same_value(it->second, value)) return;

    sqlite3_stmt* stmt = upsert_.get();
    ResetGuard guard(stmt);
    bind_key(stmt, 1, key);
    if (auto* i = std::get_if<int>(&value)) {
      sqlite3_bind_int(stmt, 2, kTypeInt);
      sqlite3_bind_int64(stmt, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
      sqlite3_bind_int(stmt, 2, kTypeFloat);
      sqlite3_bind_int64(stmt, 3, std::bit_cast<std::uint32_t>(*f));
    } else {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_int(stmt, 2, kTypeString);
      sqlite3_bind_text64(stmt, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    step_done(stmt, "write key", key);
    remember(key);

    // Only after the commit, so memory never claims a value the file does not hold.
    if (it != values_.end()) {
      it->second = std::move(value);
    } else {
      values_.emplace(std::string(key), std::move(value));
    }
  }

  // Inside a transaction: keeps a key's value from before its first change, for a rollback.
  void remember(std::string_view key) {
    if (!in_transaction_ || undo_.find(key) != undo_.end()) return;
    auto it = values_.find(key);
    undo_.emplace(std::string(key), it == values_.end() ? std::nullopt : std::optional<Value>(it->second));
  }

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  bool in_transaction_ = false;
  std::unordered_map<std::string, std::optional<Value>, KeyHash, std::equal_to<>> undo_;
  Statement upsert_;
  Statement delete_;
  Statement delete_all_;
  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
};

}  // namespace

std::unique_ptr<Prefs> open_sqlite_prefs(const std::filesystem::path& file) {
  return std::make_unique<SqlitePrefs>(file);
}

}  // namespace engine
