#pragma once
// A pressable widget as the interface lists it for tests and the autoplay player.
#include "engine/ui/rect.hpp"
#include "engine/ui/interactive.hpp"

#include <string>

namespace engine {

class Entity;

/// One entry of `UiSystem::selectables`.
struct InteractiveInfo {
  Entity* object = nullptr;
  std::string name;
  Interactive::Kind kind = Interactive::Kind::Other;
  Rect screen_rect;
  bool interactable = false;
  /// A tap at the centre would reach it (nothing covers it there).
  bool reachable = false;
};

}  // namespace engine
