#pragma once
// Two placements of one interface rectangle, one for wide canvases and one for tall ones, so a
// screen can stand its parts side by side on a landscape window and stack them on a portrait
// one. The matching placement is applied before each layout pass, only when the canvas changes
// shape: code that moves the rectangle in between (a gliding list) keeps its move until then.
#include "engine/ui/ui_adjuster.hpp"

#include <functional>
#include <optional>

namespace engine {

class UiAspectSwitch final : public UiAdjuster {
 public:
  /// Anchors, pivot, anchored position and size, as UiRect::set_layout takes them.
  struct Placement {
    glm::vec2 anchor_min{0.5f};
    glm::vec2 anchor_max{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchor_offset{0.0f};
    glm::vec2 size_offset{100.0f};
  };

  Placement wide;
  Placement tall;
  /// Canvases at least this many times as wide as they are high count as wide.
  float min_wide_aspect = 1.0f;
  /// Runs with the new shape (true: wide) whenever a placement is applied, for what a placement
  /// alone cannot say (a text's alignment, say). It must not activate or destroy objects.
  std::function<void(bool wide)> on_switch;

  int adjust_pass() const override { return 0; }
  void adjust(glm::vec2 screen_size) override;
  /// Whether the last placement applied was the wide one (nothing before the first).
  std::optional<bool> applied() const { return applied_; }
  /// Applies the matching placement at the next adjustment even if the shape has not changed.
  void reapply() { applied_.reset(); }

 private:
  std::optional<bool> applied_;
};

}  // namespace engine
