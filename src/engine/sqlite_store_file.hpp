#pragma once
// The key store's file format and the whole-file operations on it: checking a backup copy and
// copying a store with SQLite's online backup API (inside src/engine only).
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine::sqlite_store {

// Marks the file as ours ("GRLK"), so a stranger's database is refused instead of written into.
inline constexpr int kApplicationId = 0x47524C4B;
inline constexpr int kSchemaVersion = 1;

/// What the first look at a store found: one of ours that is intact and holds keys, one that is
/// new or holds no keys, or one SQLite cannot read or that fails its check.
enum class StoreState { Good, Empty, Damaged };

struct Inspection {
  StoreState state = StoreState::Good;
  std::string reason;  ///< why it is empty or damaged
  bool fresh = false;  ///< a new database with no schema yet
};

/// Looks at the open store `db` without writing to it. Throws std::runtime_error saying why for a
/// file that is not a store of ours (another program's database, a newer version), which must be
/// left alone whatever else is at hand.
Inspection inspect(sqlite3* db, bool zero_length);

/// Plain words for an SQLite result code ("the disk is full"), or nothing for codes without them.
std::optional<std::string> describe(int code);

/// True for failures of the storage that may pass (a full disk, an I/O error, a read-only or busy
/// file): the write is kept and tried again rather than refused.
bool is_storage_failure(int code);

/// Why the store copy in `file` cannot be used to restore a store, or nothing when it can: it must
/// be one of ours, intact and hold at least one key. Opens it read-only through `vfs`.
std::optional<std::string> copy_problem(const std::filesystem::path& file, const char* vfs);

/// Writes the database `source` into a new file `target` (replacing any file there) with the online
/// backup API, in rollback-journal mode so the copy is one self-contained file. Throws
/// std::runtime_error saying what failed; a failed copy leaves no `target` behind.
void copy_database(sqlite3* source, const std::filesystem::path& target, const char* vfs);

/// The same from the store copy in the file `source`, opened read-only.
void copy_database_file(const std::filesystem::path& source, const std::filesystem::path& target, const char* vfs);

}  // namespace engine::sqlite_store
