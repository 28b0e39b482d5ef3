#pragma once
// A pressable widget as the interface lists it for tests and the autoplay player.
#include "engine/ui/rect.hpp"
#include "engine/ui/selectable.hpp"

#include <string>

namespace engine {

class GameObject;

/// One entry of `UiSystem::selectables`.
struct UiSelectableInfo {
  GameObject* object = nullptr;
  std::string name;
  Selectable::Kind kind = Selectable::Kind::Other;
  Rect screen_rect;
  bool interactable = false;
  /// A tap at the centre would reach it (nothing covers it there).
  bool reachable = false;
};

}  // namespace engine
