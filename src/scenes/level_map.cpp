/*
 * Draws a level from above into an RGB picture with north at the top. The Canvas keeps a colour,
 * the height of the highest surface drawn and the index of its solid for each pixel. draw_solids
 * has to run first because it fills in those heights and indices, which draw_navigation then reads
 * to match the mesh to the visible floor. The boundary, soldiers and player starts are painted
 * afterwards, over everything else.
 */
#include "scenes/level_map.hpp"

#include "scenes/level_geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace scenes {
namespace {

// Lies below any real surface, so the first solid that covers a pixel wins the height comparison
// without a special case.
constexpr float kNoHeight = -std::numeric_limits<float>::infinity();

// Digits 0-9 in a 3 x 5 pixel font, one row of three bits per entry.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigits{{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
}};

// Three arrays of the same length, stored row by row from the top left. World z grows to the north
// while pixel y grows downwards, so the conversions flip that axis.
class Canvas {
 public:
  // `area` is west x, south z, east x, north z.
  Canvas(const glm::vec4& area, float ppm) : ppm_(ppm), x0_(area.x), z1_(area.w) {
    // Rounded up so that a partly covered last column is kept: 50.3 m at 4 pixels per metre is
    // 201.2 and gives 202. The picture is at least one pixel wide and high.
    width_ = std::max(1, static_cast<int>(std::ceil((area.z - area.x) * ppm)));
    height_ = std::max(1, static_cast<int>(std::ceil((area.w - area.y) * ppm)));
    rgb_.assign(static_cast<std::size_t>(width_ * height_), glm::vec3(0.08f, 0.09f, 0.11f));
    top_.assign(rgb_.size(), kNoHeight);
    id_.assign(rgb_.size(), -1);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  // With the west edge at -10, the north edge at 20 and 4 pixels per metre, world (-5, 15) becomes
  // pixel (20, 20). to_world undoes this; add 0.5 to a pixel index to get the pixel's centre.
  glm::vec2 to_pixel(float x, float z) const { return {(x - x0_) * ppm_, (z1_ - z) * ppm_}; }
  glm::vec2 to_world(float px, float py) const { return {x0_ + px / ppm_, z1_ - py / ppm_}; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  std::size_t at(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }

  // This accessor and the two after it do not check the range, so callers must stay within the
  // width and height.
  glm::vec3& colour(int x, int y) { return rgb_[at(x, y)]; }
  float& top(int x, int y) { return top_[at(x, y)]; }
  int& id(int x, int y) { return id_[at(x, y)]; }

  // Pixels outside the picture are dropped, which lets dots, lines and numbers run over the edge
  // without clipping of their own.
  void blend(int x, int y, const glm::vec3& c, float alpha) {
    if (!inside(x, y)) return;
    auto& p = colour(x, y);
    p = p * (1.0f - alpha) + c * alpha;
  }
  // Fills the pixels whose centres lie within the radius.
  void dot(float px, float py, float radius, const glm::vec3& c) {
    for (int y = static_cast<int>(py - radius); y <= static_cast<int>(py + radius); ++y)
      for (int x = static_cast<int>(px - radius); x <= static_cast<int>(px + radius); ++x)
        if (std::hypot(x + 0.5f - px, y + 0.5f - py) <= radius) blend(x, y, c, 1.0f);
  }
  void line(glm::vec2 a, glm::vec2 b, const glm::vec3& c, float alpha = 1.0f) {
    // Takes about 1.5 samples per pixel of length so that no gaps appear: a line of 10 pixels gets
    // 15 steps, or 16 points with both ends. A line of no length still takes one step, which
    // avoids dividing by zero.
    const int steps = std::max(1, static_cast<int>(glm::distance(a, b) * 1.5f));
    for (int i = 0; i <= steps; ++i) {
      const glm::vec2 p = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps));
      blend(static_cast<int>(p.x), static_cast<int>(p.y), c, alpha);
    }
  }
  // The value must not be negative, since a minus sign would index outside the font. Each font
  // pixel becomes a 2 x 2 block, so a digit is 6 wide and 10 high, and the advance of 8 leaves a
  // gap of 2.
  void number(int value, int px, int py, const glm::vec3& c) {
    const std::string text = std::to_string(value);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto& glyph = kDigits[static_cast<std::size_t>(text[i] - '0')];
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (glyph[static_cast<std::size_t>(row)] & (4 >> col))
            for (int sy = 0; sy < 2; ++sy)
              for (int sx = 0; sx < 2; ++sx)
                blend(px + static_cast<int>(i) * 8 + col * 2 + sx, py + row * 2 + sy, c, 1.0f);
    }
  }

  LevelMapImage image() const {
    LevelMapImage out{width_, height_, {}};
    out.rgb.reserve(rgb_.size() * 3);
    for (const auto& p : rgb_)
      for (int k = 0; k < 3; ++k)
        out.rgb.push_back(static_cast<std::uint8_t>(std::clamp(p[k], 0.0f, 1.0f) * 255.0f + 0.5f));
    return out;
  }

 private:
  float ppm_, x0_, z1_;
  int width_ = 0, height_ = 0;
  std::vector<glm::vec3> rgb_;
  std::vector<float> top_;
  // Index into the list of solids handed to draw_solids, or -1 where nothing was drawn.
  std::vector<int> id_;
};

void draw_solids(Canvas& canvas, const core::LevelLayout& layout, const std::vector<LevelSolid>& solids,
                 const LevelMapOptions& options) {
  // Starting from 0 and 1 keeps high at least 1 above low, so the division that works out the
  // brightness cannot hit zero, even for an empty or flat level.
  float low = 0.0f, high = 1.0f;
  for (const auto& s : solids) {
    low = std::min(low, s.top());
    high = std::max(high, s.top());
  }
  // With low at 0 and a tallest solid of 20 m, high becomes 12. A surface at 6 m is then drawn at
  // 0.6 + 0.5 * 0.5 = 0.85 of its colour, and one at 12 m or more at 1.1.
  high = std::min(high, low + 12.0f);  // cranes and towers should not wash out the floors
  for (std::size_t i = 0; i < solids.size(); ++i) {
    const LevelSolid& s = solids[i];
    if (s.source == SolidSource::Boundary) continue;
    // Leaves out solids that begin at or above the cut, so that the rooms beneath an upper floor
    // can be seen.
    if (options.cut_height && s.bottom() >= *options.cut_height) continue;
    const core::LevelMaterial* material = layout.find_material(s.material);
    const glm::vec3 base = material ? material->color : glm::vec3(0.5f);
    // Half the diagonal of the footprint covers the solid at whatever angle it is turned: 6 by 8
    // gives 5. The box only limits which pixels are tried; top_height_at decides which are
    // covered.
    const float radius = 0.5f * std::hypot(s.size.x, s.size.z);
    const glm::vec2 a = canvas.to_pixel(s.center.x - radius, s.center.z + radius);
    const glm::vec2 b = canvas.to_pixel(s.center.x + radius, s.center.z - radius);
    for (int y = std::max(0, static_cast<int>(a.y)); y <= std::min(canvas.height() - 1, static_cast<int>(b.y)); ++y)
      for (int x = std::max(0, static_cast<int>(a.x)); x <= std::min(canvas.width() - 1, static_cast<int>(b.x)); ++x) {
        const glm::vec2 w = canvas.to_world(x + 0.5f, y + 0.5f);
        auto top = top_height_at(s, w.x, w.y);
        if (!top) continue;
        float shown = *top;
        // A solid that reaches through the cut is treated as if it ended there.
        if (options.cut_height) shown = std::min(shown, *options.cut_height);
        // The highest surface wins whatever the order of the solids; at equal height the one drawn
        // first stays.
        if (shown <= canvas.top(x, y)) continue;
        canvas.top(x, y) = shown;
        canvas.id(x, y) = static_cast<int>(i);
        // Higher is brighter; obstacles are drawn a little darker than floors.
        const float lift = 0.6f + 0.5f * std::min(1.0f, (shown - low) / (high - low));
        // Obstacles lean toward slate so that walls and cover stand out from the floors.
        canvas.colour(x, y) = s.walkable ? base * lift : glm::mix(base * lift, glm::vec3(0.16f, 0.18f, 0.22f), 0.45f);
      }
  }
  // Dark edges where the surface seen from above steps up or down.
  for (int y = 1; y + 1 < canvas.height(); ++y)
    for (int x = 1; x + 1 < canvas.width(); ++x) {
      const float h = canvas.top(x, y);
      const float diff = std::max({std::abs(h - canvas.top(x + 1, y)), std::abs(h - canvas.top(x, y + 1)),
                                   std::abs(h - canvas.top(x - 1, y)), std::abs(h - canvas.top(x, y - 1))});
      // Only the upper side of a step is darkened, which keeps the outline thin. A slope gets none
      // across its middle because its uphill neighbour is higher, while a surface next to empty
      // background does, the difference being infinite.
      if (diff > 0.25f && h >= std::max({canvas.top(x + 1, y), canvas.top(x, y + 1), canvas.top(x - 1, y),
                                         canvas.top(x, y - 1)}))
        canvas.colour(x, y) *= 0.35f;
    }
}

// Floors the agents can reach keep their colour; floors without mesh (the margins along walls,
// ledges, places nobody can stand) are darkened, and islands of mesh nobody can walk to are orange.
void draw_navigation(Canvas& canvas, const std::vector<LevelSolid>& solids, const engine::NavMesh& navigation,
                     const LevelMapOptions& options) {
  // The order matters: std::max below lets a connected triangle win over an island on the same
  // pixel.
  enum : std::uint8_t { kNone, kIsland, kConnected };
  std::vector<std::uint8_t> cover(static_cast<std::size_t>(canvas.width() * canvas.height()), kNone);
  for (const auto& t : navigation.triangles()) {
    const glm::vec2 p[3] = {canvas.to_pixel(t.a.x, t.a.z), canvas.to_pixel(t.b.x, t.b.z), canvas.to_pixel(t.c.x, t.c.z)};
    // Twice the signed area. Triangles that collapse to a line seen from above are skipped, as the
    // area is a divisor below; its sign cancels out there, so either winding works.
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (std::abs(area) < 1e-6f) continue;
    const int x0 = std::max(0, static_cast<int>(std::min({p[0].x, p[1].x, p[2].x})));
    const int x1 = std::min(canvas.width() - 1, static_cast<int>(std::max({p[0].x, p[1].x, p[2].x})));
    const int y0 = std::max(0, static_cast<int>(std::min({p[0].y, p[1].y, p[2].y})));
    const int y1 = std::min(canvas.height() - 1, static_cast<int>(std::max({p[0].y, p[1].y, p[2].y})));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const glm::vec2 q(x + 0.5f, y + 0.5f);
        // Barycentric weights of the pixel centre, which add up to 1. A negative one means the
        // centre is outside; otherwise they also blend the corner heights into the height of the
        // mesh at that point.
        const float w0 = ((p[1].x - q.x) * (p[2].y - q.y) - (p[2].x - q.x) * (p[1].y - q.y)) / area;
        const float w1 = ((p[2].x - q.x) * (p[0].y - q.y) - (p[0].x - q.x) * (p[2].y - q.y)) / area;
        const float w2 = 1.0f - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        // Only the mesh on the surface seen from above counts (not the floor under a catwalk).
        const float h = w0 * t.a.y + w1 * t.b.y + w2 * t.c.y;
        if (std::abs(h - canvas.top(x, y)) > 0.6f || (options.cut_height && h > *options.cut_height)) continue;
        auto& c = cover[canvas.at(x, y)];
        c = std::max(c, t.connected ? std::uint8_t{kConnected} : std::uint8_t{kIsland});
      }
  }
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const int id = canvas.id(x, y);
      // Indexes the same list that draw_solids was given; a different or reordered list would
      // match pixels to the wrong solids. Obstacles and empty background keep their colour.
      if (id < 0 || !solids[static_cast<std::size_t>(id)].walkable) continue;
      switch (cover[canvas.at(x, y)]) {
        case kNone: canvas.colour(x, y) *= 0.72f; break;
        case kIsland: canvas.blend(x, y, glm::vec3(1.0f, 0.5f, 0.1f), 0.45f); break;
        default: break;
      }
    }
}

// Direction in pixel space for a yaw in degrees: 0 gives (0, -1), up and so north, and 90 gives
// (1, 0), to the east.
glm::vec2 facing(float yaw) { return {std::sin(glm::radians(yaw)), -std::cos(glm::radians(yaw))}; }

void draw_soldier(Canvas& canvas, const core::SoldierSpawn& s, const glm::vec3& colour) {
  const glm::vec2 p = canvas.to_pixel(s.position.x, s.position.z);
  if (s.patrols()) {
    // Joins neighbouring points only, without a leg from the last back to the first.
    for (std::size_t k = 0; k + 1 < s.patrol_route.size(); ++k)
      canvas.line(canvas.to_pixel(s.patrol_route[k].x, s.patrol_route[k].z),
                  canvas.to_pixel(s.patrol_route[k + 1].x, s.patrol_route[k + 1].z), colour, 0.7f);
    for (const auto& q : s.patrol_route) canvas.dot(canvas.to_pixel(q.x, q.z).x, canvas.to_pixel(q.x, q.z).y, 1.5f, colour);
  }
  // Seven pixels long whatever the scale. It is drawn before the dot so that the dot covers its
  // start.
  canvas.line(p, p + facing(s.yaw) * 7.0f, colour);
  canvas.dot(p.x, p.y, 3.0f, colour);
  // A white centre tells guards from soldiers on patrol.
  if (!s.patrols()) canvas.dot(p.x, p.y, 1.2f, glm::vec3(1.0f));
}

}  // namespace

LevelMapImage render_level_map(const core::LevelLayout& layout, const LevelMapOptions& options,
                               const engine::NavMesh* navigation) {
  const auto& b = layout.boundary;
  glm::vec4 area = options.area.value_or(glm::vec4(b.min.x - 4.0f, b.min.y - 4.0f, b.max.x + 4.0f, b.max.y + 4.0f));
  // Never larger than the level itself, so that a careless area cannot ask for a giant picture.
  area = glm::vec4(std::max(area.x, b.min.x - 4.0f), std::max(area.y, b.min.y - 4.0f), std::min(area.z, b.max.x + 4.0f),
                   std::min(area.w, b.max.y + 4.0f));
  // Reached when the requested area misses the level or is turned around. If the level with its
  // margin ends at x = 54 and the area starts at 60, clamping leaves a width of -6, and the plain
  // boundary is shown instead.
  if (area.z - area.x < 1.0f || area.w - area.y < 1.0f) area = glm::vec4(b.min.x, b.min.y, b.max.x, b.max.y);
  // The limits on the scale bound the size of the picture and keep the scale above zero, which
  // to_world divides by.
  Canvas canvas(area, std::clamp(options.pixels_per_metre, 0.5f, 32.0f));
  const std::vector<LevelSolid> solids = level_solids(layout, false);
  draw_solids(canvas, layout, solids, options);
  if (navigation) draw_navigation(canvas, solids, *navigation, options);

  // The boundary as a thin white frame.
  const glm::vec2 corners[4] = {canvas.to_pixel(b.min.x, b.min.y), canvas.to_pixel(b.max.x, b.min.y),
                                canvas.to_pixel(b.max.x, b.max.y), canvas.to_pixel(b.min.x, b.max.y)};
  for (int i = 0; i < 4; ++i) canvas.line(corners[i], corners[(i + 1) % 4], glm::vec3(0.9f), 0.6f);

  // Soldiers appear only when a slot is chosen, in red for those present from the start and
  // magenta for the waves. A slot the level does not have draws none.
  if (options.slot)
    if (const core::SlotSpawns* slot = layout.find_slot(*options.slot)) {
      for (const auto& s : slot->soldiers) draw_soldier(canvas, s, glm::vec3(0.95f, 0.12f, 0.1f));
      for (const auto& wave : slot->waves)
        for (const auto& s : wave.soldiers) draw_soldier(canvas, s, glm::vec3(0.95f, 0.2f, 0.9f));
    }
  if (options.player_starts)
    for (const auto& slot : layout.slots) {
      // Without a chosen slot the starts of all slots are drawn, and the number beside each tells
      // them apart.
      if (options.slot && slot.slot != *options.slot) continue;
      const glm::vec2 p = canvas.to_pixel(slot.player.position.x, slot.player.position.z);
      const glm::vec3 cyan(0.2f, 0.9f, 1.0f);
      canvas.line(p, p + facing(slot.player.yaw) * 12.0f, cyan);
      canvas.dot(p.x, p.y, 4.0f, cyan);
      canvas.number(slot.slot, static_cast<int>(p.x) + 6, static_cast<int>(p.y) + 4, glm::vec3(1.0f));
    }
  return canvas.image();
}

}  // namespace scenes
