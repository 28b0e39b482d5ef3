#pragma once
// Identity shared by scene objects and components, and handles that can tell when their target is gone.
#include <cstdint>

namespace engine {

using ObjectId = std::uint64_t;

/// Base of everything that lives in a scene. Ids are never reused within a process, so a handle
/// that outlives its target (or even its engine) simply resolves to nothing.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }

  /// True while an object with this id exists.
  static bool is_alive(ObjectId id);

 private:
  ObjectId id_;
};

/// A handle to an object that may be destroyed while the handle is held (a bullet's shooter, a
/// bot's target, a controller's `Instance`). `get()` answers null once the target is gone.
template <typename T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* target) : id_(target ? static_cast<const Object*>(target)->id() : 0), target_(target) {}  // NOLINT

  T* get() const { return (target_ && Object::is_alive(id_)) ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { id_ = 0; target_ = nullptr; }
  ObjectId id() const { return id_; }

  friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.get() == b.get(); }

 private:
  ObjectId id_ = 0;
  T* target_ = nullptr;
};

}  // namespace engine
