/*
 * Rectangle arithmetic on two corner points; nothing here enforces that min lies below max, and
 * empty() counts an inverted rectangle as empty.
 */
#pragma once
// An axis-aligned rectangle (interface layout, screen areas).
#include <glm/glm.hpp>

#include <algorithm>
#include <array>

namespace engine {

struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  /// Edges count as inside, so a tap exactly on a border hits.
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // Strict comparisons: rectangles that merely share an edge do not overlap.
  bool overlaps(const Rect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  Rect intersection(const Rect& o) const {
    Rect r{glm::max(min, o.min), glm::min(max, o.max)};
    // Rectangles that miss each other leave max below min; raising it gives zero size on that
    // axis: 0..2 against 5..6 becomes 5..5.
    r.max = glm::max(r.max, r.min);
    return r;
  }
  bool empty() const { return max.x <= min.x || max.y <= min.y; }

  // The corners may come in any order, as those of a turned rectangle do.
  static Rect bounding(const std::array<glm::vec2, 4>& corners) {
    Rect r{corners[0], corners[0]};
    for (const auto& c : corners) {
      r.min = glm::min(r.min, c);
      r.max = glm::max(r.max, c);
    }
    return r;
  }
  friend bool operator==(const Rect& a, const Rect& b) { return a.min == b.min && a.max == b.max; }
};

}  // namespace engine
