/*
 * Classifies an open key store, vets backup copies and copies whole databases. The two small query
 * helpers turn a failed prepare or a missing row into an empty optional, and their callers decide
 * whether that means damage, an unusable copy or an exception. Inspection reads the identity marks
 * first, then runs the integrity check and counts keys; vetting a copy follows the same order but
 * answers with a reason instead of throwing. Result codes are masked to their low byte before
 * being matched.
 */
#include "engine/sqlite_store_file.hpp"

#include "engine/sqlite_statement.hpp"

#include <stdexcept>
#include <system_error>

namespace engine::sqlite_store {
namespace {

// With no connection to ask, the generic text for `rc` stands in for the connection's message.
// SQLITE_FULL without a connection gives "the disk is full (database or disk is full)".
std::string message_of(sqlite3* db, int rc) {
  std::string text = describe(rc).value_or("error");
  text += " (";
  text += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  text += ")";
  return text;
}

std::optional<std::int64_t> query_int(sqlite3* db, const char* sql) {
  SqliteStatement stmt;
  if (sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) != SQLITE_OK) return std::nullopt;
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(stmt.get(), 0);
}

// The column text belongs to the statement, so it is copied before `stmt` is finalized. SQL NULL
// becomes an empty string, which stays distinct from the empty optional of a failed query.
std::optional<std::string> query_text(sqlite3* db, const char* sql) {
  SqliteStatement stmt;
  if (sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) != SQLITE_OK) return std::nullopt;
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  return text != nullptr ? std::string(text) : std::string();
}

// Both removals report into `ec`, which is ignored: a missing file or journal is normal here.
void remove_with_journal(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  std::filesystem::path journal = file;
  journal += "-journal";
  std::filesystem::remove(journal, ec);
}

// Reads the connection's latest error, so no other call on `db` may come between the failure and
// this one.
[[noreturn]] void refuse(sqlite3* db, const std::string& what) {
  std::string message = what;
  if (auto words = describe(sqlite3_errcode(db))) message += ": " + *words;
  message += std::string(" (") + sqlite3_errmsg(db) + ")";
  throw std::runtime_error(message);
}

std::int64_t must_query_int(sqlite3* db, const char* sql) {
  if (auto value = query_int(db, sql)) return *value;
  refuse(db, "cannot read the file");
}

}  // namespace

Inspection inspect(sqlite3* db, bool zero_length) {
  Inspection out;
  // First real read of the file: a file SQLite cannot read at all is damage, not a stranger.
  {
    SqliteStatement probe;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, probe.out(), nullptr) != SQLITE_OK ||
        sqlite3_step(probe.get()) != SQLITE_ROW) {
      // A locked or unreadable file throws here instead of being reported as Damaged; only the two
      // codes that speak about the content itself count as damage.
      const int code = sqlite3_errcode(db) & 0xff;
      if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) refuse(db, "cannot read the file");
      out.state = StoreState::Damaged;
      out.reason = std::string(code == SQLITE_NOTADB ? "not a saved-key store" : "the file is damaged") + " (" +
                   sqlite3_errmsg(db) + ")";
      return out;
    }
  }
  const std::int64_t application_id = must_query_int(db, "PRAGMA application_id");
  const std::int64_t version = must_query_int(db, "PRAGMA user_version");
  // Both values are 0 in a database that never set them. That alone does not prove it is new, so
  // the schema must also be empty before the file counts as fresh.
  if (application_id == 0 && version == 0) {
    if (must_query_int(db, "SELECT count(*) FROM sqlite_master") != 0)
      throw std::runtime_error("not a saved-key store of this game (it holds other data)");
    out.state = StoreState::Empty;
    out.fresh = true;
    out.reason = zero_length ? "the file is empty" : "the store is new";
    return out;
  }
  if (application_id != kApplicationId) throw std::runtime_error("not a saved-key store of this game");
  // With kSchemaVersion at 1, version 2 is refused here, 0 by the next test, and only 1 goes on.
  if (version > kSchemaVersion)
    throw std::runtime_error("written by a newer version of the game (store version " + std::to_string(version) + ")");
  if (version < 1) throw std::runtime_error("not a saved-key store of this game (no store version)");

  // Refuse a damaged file instead of half-loading it and writing over the rest. A row that only
  // breaks our value rules is not damage: loading skips it and leaves it in place.
  sqlite3_exec(db, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
  const auto check = query_text(db, "PRAGMA quick_check");
  const std::string result = check ? *check : std::string(sqlite3_errmsg(db));
  sqlite3_exec(db, "PRAGMA ignore_check_constraints=OFF", nullptr, nullptr, nullptr);
  if (result != "ok") {
    out.state = StoreState::Damaged;
    out.reason = "the file is damaged: " + result;
    return out;
  }
  const auto keys = query_int(db, "SELECT count(*) FROM prefs");
  // A missing prefs table makes the query fail, which counts as damage; a table with no rows is
  // merely Empty, with `fresh` left false because the schema exists.
  if (!keys) {
    out.state = StoreState::Damaged;
    out.reason = std::string("the file is damaged: ") + sqlite3_errmsg(db);
  } else if (*keys == 0) {
    out.state = StoreState::Empty;
    out.reason = "the store holds no keys";
  }
  return out;
}

// The mask drops the extended part: SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10, SQLITE_IOERR.
std::optional<std::string> describe(int code) {
  switch (code & 0xff) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY: return "the file is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "the file is in use by another process";
    case SQLITE_IOERR: return "the storage cannot be written";
    case SQLITE_CANTOPEN: return "the file or its folder cannot be reached";
    case SQLITE_CORRUPT: return "the file is damaged";
    case SQLITE_NOTADB: return "not a saved-key store";
    case SQLITE_NOMEM: return "out of memory";
    default: return std::nullopt;
  }
}

bool is_storage_failure(int code) {
  switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL: return true;
    default: return false;
  }
}

std::optional<std::string> copy_problem(const std::filesystem::path& file, const char* vfs) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return "there is no copy";
  // If the size cannot be read, file_size returns the largest value rather than 0, and the open
  // below decides.
  if (std::filesystem::file_size(file, ec) == 0) return "the copy is empty";
  SqliteConnection db;
  if (sqlite3_open_v2(file.c_str(), db.out(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, vfs) != SQLITE_OK)
    return "the copy cannot be opened";
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Opening does not yet read the header, so a file that is no database first fails at this query.
  const auto id = query_int(db.get(), "PRAGMA application_id");
  if (!id) return "the copy is not a saved-key store";
  if (*id != kApplicationId) return "the copy is not a saved-key store of this game";
  const auto version = query_int(db.get(), "PRAGMA user_version");
  if (!version || *version < 1 || *version > kSchemaVersion) return "the copy has another store version";
  const auto check = query_text(db.get(), "PRAGMA quick_check");
  if (!check || *check != "ok") return "the copy is damaged";
  const auto keys = query_int(db.get(), "SELECT count(*) FROM prefs");
  if (!keys) return "the copy cannot be read";
  if (*keys == 0) return "the copy holds no keys";
  return std::nullopt;
}

void copy_database(sqlite3* source, const std::filesystem::path& target, const char* vfs) {
  // A leftover journal beside the new file could be taken for its own and rolled back into it, so
  // both go first.
  remove_with_journal(target);
  auto fail = [&](const std::string& what) {
    remove_with_journal(target);
    throw std::runtime_error("cannot copy the store to " + target.string() + ": " + what);
  };
  {
    SqliteConnection copy;
    if (sqlite3_open_v2(target.c_str(), copy.out(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        vfs) != SQLITE_OK)
      fail(message_of(copy.get(), sqlite3_errcode(copy.get())));
    sqlite3_extended_result_codes(copy.get(), 1);
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source, "main");
    if (backup == nullptr) fail(message_of(copy.get(), sqlite3_errcode(copy.get())));
    // -1 copies all remaining pages in one step. The backup is finished before either result is
    // tested, because `fail` throws and would otherwise leave it open.
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE) fail(message_of(copy.get(), step));
    if (finish != SQLITE_OK) fail(message_of(copy.get(), finish));
    // The source logs ahead; the copy must not need a log beside it to be read.
    const auto mode = query_text(copy.get(), "PRAGMA journal_mode=DELETE");
    if (!mode || *mode != "delete") fail("cannot leave write-ahead logging");
    // Closed by hand because the destructor ignores the result. The handle is then nulled so that
    // the destructor does not close it twice.
    if (sqlite3_close(copy.get()) != SQLITE_OK) fail("cannot close the copy");
    *copy.out() = nullptr;
  }
}

// A source that cannot be opened throws before `target` is touched, so an existing file there
// survives.
void copy_database_file(const std::filesystem::path& source, const std::filesystem::path& target, const char* vfs) {
  SqliteConnection from;
  if (sqlite3_open_v2(source.c_str(), from.out(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, vfs) != SQLITE_OK)
    throw std::runtime_error("cannot open the store copy " + source.string());
  copy_database(from.get(), target, vfs);
}

}  // namespace engine::sqlite_store
