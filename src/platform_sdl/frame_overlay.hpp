#pragma once
// The frame-time overlay (F3): where it goes and how its lines stack. It takes the first corner
// of the window where it covers nothing of the interface a player reads or presses (the kill
// counter, the pause button, a menu's title), and its lines are laid out top to bottom inside
// the panel so none is cut or drawn over another.
#include "engine/ui/rect.hpp"

#include <glm/glm.hpp>

#include <array>
#include <vector>

namespace render {
class UiRenderer;
}

namespace client {

class FrameStats;

struct FrameOverlayLayout {
  /// Pixels per overlay unit: the overlay is drawn for a window whose shorter side is 720 pixels,
  /// and scaled.
  float unit = 1.0f;
  engine::Rect panel;
  /// The frame rate line, the logic, physics and render lines, the quality line, and two lines of
  /// what the renderer did (calls, state changes, uploads; passes, fragments, its own time).
  engine::Rect title;
  std::array<engine::Rect, 3> rows;
  engine::Rect footer;
  std::array<engine::Rect, 2> counts;
  /// The last frames as stacked bars.
  engine::Rect graph;
};

/// The layout for a window of `size` pixels (origin bottom-left, y up), placed in the first of
/// the corners (bottom-left, bottom-right, top-left, top-right, then the middle of the left and
/// right edges) where the panel meets none of `occupied`; where every place meets something, the
/// one that covers least.
FrameOverlayLayout frame_overlay_layout(glm::ivec2 size, const std::vector<engine::Rect>& occupied);

/// Draws the overlay at `layout`.
void draw_frame_overlay(render::UiRenderer& ui, const FrameOverlayLayout& layout, const FrameStats& stats,
                        float render_scale, int quality, std::size_t voices);

}  // namespace client
