#pragma once
// The saved-key store: typed values under case-sensitive string keys that outlive the process.
// A key holds one type at a time; a read with another type, or of a missing key, answers the default.
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <filesystem>
#include <functional>

namespace engine {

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
/// Writes are durable when the call returns (implementations that persist must make them so).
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

  /// Runs `work` as one durable write: every write it makes lands together when it returns, or
  /// none does when it throws (the exception then passes on and reads see the values from before).
  /// A transaction inside another is part of the outer one.
  virtual void transaction(std::function<void()> work) = 0;
};

/// Prefs kept in memory only: for tests and for a run whose store could not be opened.
std::unique_ptr<Prefs> make_memory_prefs();

/// Opens (creating if needed) the SQLite-backed store in `file`. Throws `std::runtime_error`
/// with a message naming the file when it cannot be opened or is not a store of ours.
std::unique_ptr<Prefs> open_sqlite_prefs(const std::filesystem::path& file);

}  // namespace engine
