#pragma once
// Class-wide values of the game ("static" fields) in one resettable place, so that every engine,
// and so every test, starts from the same values.
#include <functional>
#include <utility>

namespace engine {

class Statics {
 public:
  /// Registers `reset`, run by `reset_all()`.
  static void on_reset(std::function<void()> reset);
  /// Puts every registered value back to its first value (each new Engine calls this).
  static void reset_all();
};

/// A class-wide value that goes back to its initial value whenever `Statics::reset_all()` runs.
template <typename T>
class ResettableStatic {
 public:
  explicit ResettableStatic(T initial = T{}) : initial_(initial), value_(initial) {
    Statics::on_reset([this] { value_ = initial_; });
  }
  ResettableStatic(const ResettableStatic&) = delete;
  ResettableStatic& operator=(const ResettableStatic&) = delete;

  ResettableStatic& operator=(T value) { value_ = std::move(value); return *this; }
  operator T&() { return value_; }  // NOLINT
  operator const T&() const { return value_; }  // NOLINT
  T& get() { return value_; }
  const T& get() const { return value_; }
  T* operator->() { return &value_; }

 private:
  T initial_;
  T value_;
};

}  // namespace engine
