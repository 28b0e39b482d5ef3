#pragma once
// A small scene loader that also tracks whether a press is held on the upper part of the world
// seen by the main camera (above y = -4). One instance.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <string_view>

namespace engine {
class Engine;
}

namespace frontend {

class PlayManager : public engine::Component {
 public:
  static inline engine::WeakRef<PlayManager> Instance;
  static constexpr float kPressFloorY = -4.0f;

  bool _isDemoBarOn = false;
  bool _isBackgroundOn = false;
  bool _isFirstPlay = true;
  int medalCount = 0;
  bool _WebDemoController = false;
  bool _isButtonDown = false;

  void on_create() override;
  void on_frame() override;
  /// Loads `sceneName` in the background; it replaces the current scene once loaded.
  void SceneLoad(std::string_view sceneName);
  /// Loads `sceneName` through the scene's PlayManager, or straight through the engine (with a
  /// log line) when the scene has none, so a screen without one still leaves.
  static void Load(engine::Engine& engine, std::string_view sceneName);
  void InIt() {}
};

}  // namespace frontend
