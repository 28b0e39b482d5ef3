#pragma once
// A finger on the screen (or the mouse), as the current frame sees it.
#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled };

struct Pointer {
  int id = 0;
  /// Screen pixels, origin at the bottom-left corner (see Screen for the top-left conversion).
  glm::vec2 position{0.0f};
  /// Movement since the previous frame.
  glm::vec2 delta{0.0f};
  glm::vec2 start_position{0.0f};
  /// Began wins over Ended when a touch starts and ends within one frame (`began_this_frame`
  /// and `ended_this_frame` tell both).
  PointerPhase phase = PointerPhase::Began;
  bool began_this_frame = false;
  bool ended_this_frame = false;

  /// Still touching (it has not ended or been cancelled).
  bool is_down() const { return !ended_this_frame; }
};

}  // namespace engine
