#pragma once
// The ears of the scene (usually on the main camera): the client hears 3D sounds from its
// position. The global listener volume lives on the Audio subsystem; these reach it from anywhere.
#include "engine/component.hpp"

namespace engine {

class Engine;

class Listener : public Component {
 public:
  static float volume(Engine& engine);
  /// 0 to 1 (clamped); "Sound" settings write it.
  static void set_volume(Engine& engine, float volume);
  static bool pause(Engine& engine);
  static void set_pause(Engine& engine, bool paused);
  /// The first active and enabled listener, or null.
  static Listener* active(const Engine& engine);

  void on_create() override;
};

}  // namespace engine
