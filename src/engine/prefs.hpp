#pragma once
// The saved-key store: typed values under case-sensitive string keys that outlive the process.
// A key holds one type at a time; a read with another type, or of a missing key, answers the default.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileIo;

enum class PrefType { Int, Float, String };

/// One stored key as listed by `Prefs::entries()`.
struct PrefEntry {
  std::string key;
  PrefType type = PrefType::Int;
  int int_value = 0;
  float float_value = 0.0f;
  std::string string_value;
};

/// The interface every part of the game reads and writes saved keys through.
///
/// Writes are durable when the call returns. When the storage refuses a write (a full disk, a
/// read-only or failing device), the write does not throw: the value is kept, reads see it, it is
/// written again with the next write, `flush()` or scene change, and `save_problem()` says why it
/// is waiting, so the game goes on and can tell the player.
class Prefs {
 public:
  virtual ~Prefs() = default;

  virtual int get_int(std::string_view key, int default_value = 0) const = 0;
  virtual float get_float(std::string_view key, float default_value = 0.0f) const = 0;
  virtual std::string get_string(std::string_view key, std::string_view default_value = {}) const = 0;

  virtual void set_int(std::string_view key, int value) = 0;
  virtual void set_float(std::string_view key, float value) = 0;
  virtual void set_string(std::string_view key, std::string_view value) = 0;

  virtual bool has_key(std::string_view key) const = 0;
  virtual void delete_key(std::string_view key) = 0;
  virtual void delete_all() = 0;

  /// Every stored key, sorted by key.
  virtual std::vector<PrefEntry> entries() const = 0;

  /// Runs `steps` as one unit: every write inside it reaches the file in one commit, so a process
  /// killed at any moment leaves all of them or none. Nested calls join the outermost one. When
  /// `steps` throws, its writes are undone (reads see the old values again) and the exception
  /// goes on. Use it wherever the game takes and gives in one step (gold for a pack).
  template <typename Steps>
  void transaction(Steps&& steps) {
    begin_transaction();
    try {
      steps();
    } catch (...) {
      rollback_transaction();
      throw;
    }
    commit_transaction();
  }

  // The three steps `transaction` is made of; call `transaction`, not these. A store that does not
  // override them writes each key on its own.
  virtual void begin_transaction() {}
  virtual void commit_transaction() {}
  virtual void rollback_transaction() {}

  /// Why writes are waiting to be stored ("the disk is full"), or nothing when all are stored.
  virtual std::optional<std::string> save_problem() const { return std::nullopt; }
  /// Writes what is waiting; true when nothing is left waiting.
  virtual bool flush() { return true; }
  /// Folds the store's write-ahead log into the file so the log never grows without bound.
  virtual void checkpoint() {}
  /// Replaces the store's backup copy with the current state; false (logged) when it cannot.
  virtual bool back_up() { return true; }
};

/// Prefs kept in memory only: for tests and for a run whose store could not be opened.
std::unique_ptr<Prefs> make_memory_prefs();

/// How the SQLite-backed store keeps and checks its file.
struct SqlitePrefsOptions {
  /// The copy `back_up()` writes and a damaged or empty store is restored from; none when empty.
  std::filesystem::path backup_file{};
  /// The file operations the store runs on; the system's when null.
  FileIo* io = nullptr;
  /// Dates the name of a damaged file kept aside; the system clock when empty.
  std::function<std::chrono::system_clock::time_point()> wall_clock{};
};

/// Opens (creating if needed) the SQLite-backed store in `file`. A store that is damaged, or empty
/// while its backup holds keys, is kept aside and restored from a good backup. Throws
/// `std::runtime_error` with a message naming the file when it cannot be opened, is not a store
/// of ours, or is damaged with no good backup; such a file is left as it was.
std::unique_ptr<Prefs> open_sqlite_prefs(const std::filesystem::path& file, SqlitePrefsOptions options = {});

}  // namespace engine
