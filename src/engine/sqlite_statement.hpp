#pragma once
// Small owners of SQLite handles for the key store (inside src/engine only).
#include <sqlite3.h>

#include <utility>

namespace engine {

/// A prepared statement, finalized with its owner.
class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  SqliteStatement(SqliteStatement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  SqliteStatement& operator=(SqliteStatement&& other) noexcept {
    std::swap(stmt_, other.stmt_);
    return *this;
  }
  ~SqliteStatement() { sqlite3_finalize(stmt_); }
  sqlite3_stmt** out() { return &stmt_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

/// Leaves a cached statement ready for its next use, whatever happened during this one.
class SqliteResetGuard {
 public:
  explicit SqliteResetGuard(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~SqliteResetGuard() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  SqliteResetGuard(const SqliteResetGuard&) = delete;
  SqliteResetGuard& operator=(const SqliteResetGuard&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

/// A database connection, closed with its owner.
class SqliteConnection {
 public:
  SqliteConnection() = default;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
  ~SqliteConnection() { sqlite3_close(db_); }
  sqlite3** out() { return &db_; }
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace engine
