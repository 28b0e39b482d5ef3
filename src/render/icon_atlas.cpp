/*
 * Draws a list of named icons into one grid image by evaluating a signed-distance function at the
 * centre of each texel. Small shape functions give a distance that is negative inside, zero on the
 * edge and positive outside; icon() combines them by name, and make_icon_atlas() turns the result
 * into alpha. For drawing, icon_index() turns a sprite name into a cell number and icon_uv() turns
 * that number into texture coordinates. Lookup and image agree because both follow the order of
 * kIconNames and the same row-by-row grid.
 */
#include "render/icon_atlas.hpp"

#include "engine/ui/sprites.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace render {
namespace {

using glm::vec2;
constexpr float kPi = 3.14159265358979f;

// Signed distances in icon space: x right, y up, -1 to 1 across the cell.
float circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }
// Here h holds half extents and r rounds the corners without growing the box: the core shrinks by
// r and the distance then gives r back. With h.x = 0.15 and r = 0.05, a point at x = 0.15 on the
// middle line has q.x = 0.05, so the result is 0, still on the edge. Keep r no larger than the
// smaller half extent.
float box(vec2 p, vec2 c, vec2 h, float r = 0.0f) {
  const vec2 q = glm::abs(p - c) - h + vec2(r);
  return std::min(std::max(q.x, q.y), 0.0f) + glm::length(glm::max(q, vec2(0.0f))) - r;
}
// A capsule-ended stroke of half width r: p is projected on the line, and clamping h to 0..1 makes
// points past an end measure to that end. The ends must differ, because the projection divides by
// the squared length.
float segment(vec2 p, vec2 a, vec2 b, float r) {
  const vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}
// The band reaches w to both sides of the radius, so r = 0.5 and w = 0.1 fill 0.4 to 0.6.
float ring(vec2 p, vec2 c, float r, float w) { return std::abs(circle(p, c, r)) - w; }
/// A convex polygon given counter-clockwise.
float polygon(vec2 p, std::initializer_list<vec2> pts) {
  std::vector<vec2> v(pts);
  // The largest of the edge distances wins, so a point is inside only when it is behind every edge
  // line. Beyond a corner this is less than the true distance, which leaves corners sharp.
  float d = -1e9f;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const vec2 a = v[i], b = v[(i + 1) % v.size()];
    const vec2 e = glm::normalize(b - a);
    // The edge direction turned a quarter clockwise, which points outward only for
    // counter-clockwise points with y up. An edge running right, (1, 0), gives (0, -1), below the
    // shape.
    const vec2 n{e.y, -e.x};
    d = std::max(d, glm::dot(p - a, n));
  }
  return d;
}
float unite(float a, float b) { return std::min(a, b); }
// Keeps what is inside a and outside b; negating b swaps its inside and outside.
float cut(float a, float b) { return std::max(a, -b); }
float star(vec2 p, vec2 c, float r) {
  // Five points: the distance to the union of five thin triangles approximates a star.
  float d = 1e9f;
  for (int k = 0; k < 5; ++k) {
    // Tips start straight up and follow every 72 degrees; the inner corners lie 36 degrees to
    // either side of each tip.
    const float a = kPi * 0.5f + static_cast<float>(k) * 2.0f * kPi / 5.0f;
    const vec2 tip = c + r * vec2(std::cos(a), std::sin(a));
    const vec2 l = c + r * 0.42f * vec2(std::cos(a + kPi / 5.0f), std::sin(a + kPi / 5.0f));
    const vec2 rr = c + r * 0.42f * vec2(std::cos(a - kPi / 5.0f), std::sin(a - kPi / 5.0f));
    // Each piece is a kite from the centre through two inner corners to the tip. The order right,
    // tip, left, centre is counter-clockwise, as polygon() needs.
    d = std::min(d, polygon(p, {rr, tip, l, c}));
  }
  return d;
}

// Gives the distance from p to the named icon's shape. A new name in kIconNames needs a branch
// here as well, with its shape kept within -1 to 1 so that the cell's margin stays empty.
float icon(std::string_view name, vec2 p) {
  if (name == "pause") return unite(box(p, {-0.3f, 0}, {0.15f, 0.6f}, 0.05f), box(p, {0.3f, 0}, {0.15f, 0.6f}, 0.05f));
  if (name == "play") return polygon(p, {{-0.45f, -0.65f}, {0.65f, 0.0f}, {-0.45f, 0.65f}});
  if (name == "gear") {
    float d = circle(p, {0, 0}, 0.5f);
    // Eight teeth, 45 degrees apart, start inside the disc at 0.45 so that they join it, and end
    // at 0.72 + 0.13 = 0.85. The hole is cut last, after the union.
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * kPi / 4.0f;
      const vec2 dir{std::cos(a), std::sin(a)};
      d = unite(d, segment(p, dir * 0.45f, dir * 0.72f, 0.13f));
    }
    return cut(d, circle(p, {0, 0}, 0.22f));
  }
  if (name == "back" || name == "arrow") {
    // The sign mirrors one drawing: the head is at x = -0.6 for "back" and at 0.6 for "arrow".
    const float s = name == "back" ? 1.0f : -1.0f;
    return unite(segment(p, {-0.55f * s, 0}, {0.6f * s, 0}, 0.1f),
                 unite(segment(p, {-0.6f * s, 0}, {-0.1f * s, 0.5f}, 0.1f), segment(p, {-0.6f * s, 0}, {-0.1f * s, -0.5f}, 0.1f)));
  }
  if (name == "close") return unite(segment(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.12f), segment(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.12f));
  if (name == "check") return unite(segment(p, {-0.6f, 0.0f}, {-0.2f, -0.4f}, 0.12f), segment(p, {-0.2f, -0.4f}, {0.6f, 0.45f}, 0.12f));
  if (name == "star") return star(p, {0, -0.05f}, 0.8f);
  if (name == "lock")
    return unite(box(p, {0, -0.25f}, {0.5f, 0.4f}, 0.08f), cut(ring(p, {0, 0.2f}, 0.3f, 0.09f), box(p, {0, -0.2f}, {0.6f, 0.4f})));
  if (name == "coin") return unite(cut(circle(p, {0, 0}, 0.75f), ring(p, {0, 0}, 0.55f, 0.05f)), box(p, {0, 0}, {0.08f, 0.3f}));
  if (name == "grenade")
    return unite(circle(p, {0, -0.15f}, 0.55f), unite(box(p, {0.05f, 0.5f}, {0.18f, 0.12f}), segment(p, {0.25f, 0.55f}, {0.55f, 0.3f}, 0.07f)));
  if (name == "medkit") return cut(box(p, {0, 0}, {0.7f, 0.55f}, 0.12f), unite(box(p, {0, 0}, {0.1f, 0.35f}), box(p, {0, 0}, {0.35f, 0.1f})));
  if (name == "reload") {
    const float a = std::atan2(p.y, p.x);
    float d = ring(p, {0, 0}, 0.5f, 0.1f);
    if (a > 0.3f && a < 1.4f) d = 1.0f;  // the gap of the circular arrow
    return unite(d, polygon(p, {{0.28f, 0.35f}, {0.78f, 0.42f}, {0.45f, 0.85f}}));
  }
  if (name == "home") return unite(polygon(p, {{-0.7f, 0.05f}, {0.7f, 0.05f}, {0.0f, 0.7f}}), cut(box(p, {0, -0.35f}, {0.5f, 0.4f}), box(p, {0, -0.5f}, {0.15f, 0.3f})));
  if (name == "cart")
    return unite(unite(polygon(p, {{-0.55f, -0.2f}, {0.6f, -0.2f}, {0.7f, 0.35f}, {-0.65f, 0.35f}}), segment(p, {-0.65f, 0.35f}, {-0.8f, 0.6f}, 0.07f)),
                 unite(circle(p, {-0.35f, -0.5f}, 0.13f), circle(p, {0.4f, -0.5f}, 0.13f)));
  if (name == "skull")
    return cut(unite(circle(p, {0, 0.15f}, 0.55f), box(p, {0, -0.4f}, {0.3f, 0.2f}, 0.05f)),
               unite(unite(circle(p, {-0.22f, 0.1f}, 0.15f), circle(p, {0.22f, 0.1f}, 0.15f)), box(p, {0, -0.45f}, {0.04f, 0.2f})));
  if (name == "target")
    return unite(unite(ring(p, {0, 0}, 0.6f, 0.07f), circle(p, {0, 0}, 0.15f)),
                 unite(box(p, {0, 0}, {0.04f, 0.85f}), box(p, {0, 0}, {0.85f, 0.04f})));
  if (name == "heart")
    return unite(unite(circle(p, {-0.3f, 0.2f}, 0.35f), circle(p, {0.3f, 0.2f}, 0.35f)), polygon(p, {{-0.62f, 0.1f}, {0.0f, -0.7f}, {0.62f, 0.1f}}));
  if (name == "plus") return unite(box(p, {0, 0}, {0.12f, 0.6f}, 0.04f), box(p, {0, 0}, {0.6f, 0.12f}, 0.04f));
  if (name == "minus") return box(p, {0, 0}, {0.6f, 0.12f}, 0.04f);
  if (name == "sound")
    return unite(polygon(p, {{-0.7f, -0.25f}, {-0.35f, -0.25f}, {0.05f, -0.6f}, {0.05f, 0.6f}, {-0.35f, 0.25f}, {-0.7f, 0.25f}}),
                 cut(ring(p, {0.0f, 0}, 0.55f, 0.07f), box(p, {-0.4f, 0}, {0.55f, 1.0f})));
  if (name == "music")
    return unite(unite(circle(p, {-0.3f, -0.45f}, 0.2f), circle(p, {0.4f, -0.3f}, 0.2f)),
                 unite(unite(box(p, {-0.13f, 0.05f}, {0.05f, 0.5f}), box(p, {0.57f, 0.2f}, {0.05f, 0.5f})), segment(p, {-0.13f, 0.55f}, {0.57f, 0.7f}, 0.08f)));
  if (name == "trophy")
    return unite(unite(polygon(p, {{-0.5f, 0.7f}, {0.5f, 0.7f}, {0.3f, 0.0f}, {-0.3f, 0.0f}}), box(p, {0, -0.2f}, {0.08f, 0.25f})),
                 unite(box(p, {0, -0.55f}, {0.35f, 0.1f}, 0.03f), unite(ring(p, {-0.5f, 0.4f}, 0.2f, 0.05f), ring(p, {0.5f, 0.4f}, 0.2f, 0.05f))));
  if (name == "bullet") return unite(box(p, {0, -0.25f}, {0.22f, 0.45f}, 0.03f), circle(p, {0, 0.2f}, 0.22f) - 0.0f);
  if (name == "gift")
    return cut(unite(box(p, {0, -0.2f}, {0.6f, 0.45f}, 0.05f), unite(ring(p, {-0.2f, 0.45f}, 0.15f, 0.06f), ring(p, {0.2f, 0.45f}, 0.15f, 0.06f))),
               unite(box(p, {0, -0.2f}, {0.06f, 0.5f}), box(p, {0, 0.05f}, {0.7f, 0.04f})));
  if (name == "clock") return unite(ring(p, {0, 0}, 0.62f, 0.08f), unite(segment(p, {0, 0}, {0, 0.4f}, 0.07f), segment(p, {0, 0}, {0.3f, -0.1f}, 0.07f)));
  if (name == "user") return unite(circle(p, {0, 0.3f}, 0.3f), cut(circle(p, {0, -0.75f}, 0.65f), box(p, {0, -1.05f}, {1.0f, 0.3f})));
  if (name == "video") return unite(box(p, {-0.15f, 0}, {0.45f, 0.35f}, 0.08f), polygon(p, {{0.3f, 0.0f}, {0.75f, -0.35f}, {0.75f, 0.35f}}));
  // A name without a shape is far outside everywhere, so its cell comes out fully transparent.
  return 1.0f;
}

}  // namespace

std::optional<int> icon_index(std::string_view sprite) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  if (sprite.rfind(engine::sprites::kIconPrefix, 0) == 0) sprite.remove_prefix(engine::sprites::kIconPrefix.size());
  int i = 0;
  for (std::string_view name : engine::sprites::kIconNames) {
    if (name == sprite) return i;
    ++i;
  }
  return std::nullopt;
}

// The index is not checked against the list, so pass one that icon_index() returned. Index 10 is
// column 2 of row 1, and its left edge is 128 / 512 = 0.25.
std::pair<glm::vec2, glm::vec2> icon_uv(int index) {
  constexpr int kCount = static_cast<int>(std::size(engine::sprites::kIconNames));
  // Rounds up, so 9 icons take 2 rows of 8. The height must equal the one make_icon_atlas() gives
  // the image, or every v coordinate shifts.
  constexpr int kRows = (kCount + IconAtlasImage::kColumns - 1) / IconAtlasImage::kColumns;
  const float w = static_cast<float>(IconAtlasImage::kCell * IconAtlasImage::kColumns);
  const float h = static_cast<float>(IconAtlasImage::kCell * kRows);
  const int cx = index % IconAtlasImage::kColumns, cy = index / IconAtlasImage::kColumns;
  const glm::vec2 min{static_cast<float>(cx * IconAtlasImage::kCell) / w, static_cast<float>(cy * IconAtlasImage::kCell) / h};
  return {min, min + glm::vec2(static_cast<float>(IconAtlasImage::kCell) / w, static_cast<float>(IconAtlasImage::kCell) / h)};
}

IconAtlasImage make_icon_atlas() {
  constexpr int kCount = static_cast<int>(std::size(engine::sprites::kIconNames));
  IconAtlasImage image;
  const int cell = IconAtlasImage::kCell;
  image.width = cell * IconAtlasImage::kColumns;
  image.height = cell * ((kCount + IconAtlasImage::kColumns - 1) / IconAtlasImage::kColumns);
  // Starting from zero leaves the cells after the last icon transparent.
  image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
  const float pixel = 2.0f / static_cast<float>(cell);  // one texel in icon units
  for (int i = 0; i < kCount; ++i) {
    const std::string_view name = engine::sprites::kIconNames[i];
    const int ox = (i % IconAtlasImage::kColumns) * cell, oy = (i / IconAtlasImage::kColumns) * cell;
    for (int y = 0; y < cell; ++y) {
      for (int x = 0; x < cell; ++x) {
        // Icons keep a margin inside their cell so filtering never bleeds between cells.
        const vec2 p{(static_cast<float>(x) + 0.5f) / static_cast<float>(cell) * 2.2f - 1.1f,
                     1.1f - (static_cast<float>(y) + 0.5f) / static_cast<float>(cell) * 2.2f};
        const float d = icon(name, p);
        // The cell spans 2.2 units, so pixel * 1.1 = 0.034375 is the real texel step. Alpha
        // therefore falls from 1 to 0 over one texel centred on the edge: d = 0 gives 0.5, and
        // half a step inward gives 1.
        const float coverage = std::clamp(0.5f - d / (pixel * 1.1f), 0.0f, 1.0f);
        std::uint8_t* px = &image.rgba[(static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(ox + x)) * 4];
        // Colour is white even where alpha is 0, so filtering across an icon's edge does not mix
        // in black.
        px[0] = px[1] = px[2] = 255;
        px[3] = static_cast<std::uint8_t>(coverage * 255.0f + 0.5f);
      }
    }
  }
  return image;
}

}  // namespace render
