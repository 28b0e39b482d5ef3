#pragma once
// Scenes: named, numbered builders of objects; one is active at a time, replaced by a load.
#include <functional>
#include <string>

namespace engine {

class Engine;

/// Builds the objects of a scene into the engine (the scene being loaded is already active).
using SceneBuilder = std::function<void(Engine&)>;

class Scene {
 public:
  Scene(std::string name, int build_index) : name_(std::move(name)), build_index_(build_index) {}
  const std::string& name() const { return name_; }
  /// Position in the build list, or -1 for the scene of objects kept across loads.
  int build_index() const { return build_index_; }
  bool is_loaded() const { return loaded_; }

 private:
  friend class Engine;
  std::string name_;
  int build_index_;
  bool loaded_ = false;
};

/// A scene load that finishes on a later frame.
class SceneLoad {
 public:
  /// 0 to 0.9 while loading; 1 once the new scene is active.
  float progress() const { return progress_; }
  bool is_done() const { return done_; }
  /// While false, the load stops at 0.9 and the new scene does not replace the old one.
  bool may_activate = true;

 private:
  friend class Engine;
  float progress_ = 0.0f;
  bool done_ = false;
};

}  // namespace engine
