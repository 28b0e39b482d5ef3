/*
 * Turns the interface's draw items and the client's own text into Canvas2D calls, and owns the two
 * GL textures they sample: a one-channel glyph atlas and an RGBA icon atlas. A frame runs begin(),
 * then draw_items() and text() in painter's order, then end(). Looking up a glyph while drawing
 * may change the atlas pixels in memory, so end() uploads the dirty rows before it flushes the
 * canvas. Images are sorted by sprite name into special drawings that return early or into one
 * shared rectangle path; text goes through layout, placement and draw_block(). Screen coordinates
 * are y up, while text layout is y down.
 */
#include "render/ui_renderer.hpp"

#include "engine/log.hpp"
#include "engine/ui/sprites.hpp"
#include "render/icon_atlas.hpp"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

// Passed to the glyph atlas along with glyph index and raster size. Glyph indices belong to one
// font, so the id must match the face that is handed over with it.
constexpr int kRegularId = 1;
constexpr int kBoldId = 2;

// Mixes toward white and leaves alpha alone: a channel of 0.5 with amount 0.12 becomes 0.56.
glm::vec4 lighten(glm::vec4 c, float amount) { return {glm::mix(glm::vec3(c), glm::vec3(1.0f), amount), c.a}; }

bool is_bold(engine::FontStyle style) {
  return style == engine::FontStyle::Bold || style == engine::FontStyle::BoldItalic;
}

/// Horizontal and vertical placement factors of an anchor (0 left/top, 0.5 centre, 1 right/bottom).
glm::vec2 anchor_factors(engine::TextAnchor a) {
  switch (a) {
    case engine::TextAnchor::UpperLeft: return {0.0f, 0.0f};
    case engine::TextAnchor::UpperCenter: return {0.5f, 0.0f};
    case engine::TextAnchor::UpperRight: return {1.0f, 0.0f};
    case engine::TextAnchor::MiddleLeft: return {0.0f, 0.5f};
    case engine::TextAnchor::MiddleCenter: return {0.5f, 0.5f};
    case engine::TextAnchor::MiddleRight: return {1.0f, 0.5f};
    case engine::TextAnchor::LowerLeft: return {0.0f, 1.0f};
    case engine::TextAnchor::LowerCenter: return {0.5f, 1.0f};
    case engine::TextAnchor::LowerRight: return {1.0f, 1.0f};
  }
  // Reached only by a value outside the enumerators; such text is placed at the upper left.
  return {0.0f, 0.0f};
}

/// The part of the rectangle a horizontal or vertical fill leaves: corners and size.
void fill_part(const engine::UiDrawItem& item, std::array<glm::vec2, 4>& corners, glm::vec2& size) {
  // Clamping keeps the cut edge inside the rectangle, since glm::mix would extrapolate beyond 0 to
  // 1.
  const float t = std::clamp(item.fill_amount, 0.0f, 1.0f);
  const auto& c = item.corners;  // bl, tl, tr, br
  if (item.fill_method == engine::FillMethod::Horizontal) {
    const bool from_right = item.fill_origin == 1;
    // The edge at the fill's origin stays and the opposite edge slides toward it. With width 200
    // and t 0.25, a fill from the left keeps the left corners and puts the right ones 50 along.
    // Interpolating between corners also works for rotated rectangles.
    if (!from_right) corners = {c[0], c[1], glm::mix(c[1], c[2], t), glm::mix(c[0], c[3], t)};
    else corners = {glm::mix(c[3], c[0], t), glm::mix(c[2], c[1], t), c[2], c[3]};
    // The size has to shrink with the corners, because the caller limits the corner radius by it.
    size = {item.size.x * t, item.size.y};
  } else {
    const bool from_top = item.fill_origin == 1;
    if (!from_top) corners = {c[0], glm::mix(c[0], c[1], t), glm::mix(c[3], c[2], t), c[3]};
    else corners = {glm::mix(c[1], c[0], t), c[1], c[2], glm::mix(c[2], c[3], t)};
    size = {item.size.x, item.size.y * t};
  }
}

/// The corners of a centred square of side `side` inside the item's rectangle.
std::array<glm::vec2, 4> fit_square(const engine::UiDrawItem& item, float side) {
  // Derives the item's own axes from its corners, so a rotated item gets a rotated square. A zero
  // width or height falls back to the screen axis instead of dividing by zero.
  const auto& c = item.corners;
  const glm::vec2 x = item.size.x > 0.0f ? (c[3] - c[0]) / item.size.x : glm::vec2(1, 0);
  const glm::vec2 y = item.size.y > 0.0f ? (c[1] - c[0]) / item.size.y : glm::vec2(0, 1);
  const glm::vec2 center = (c[0] + c[2]) * 0.5f;
  const float h = side * 0.5f;
  return {center - x * h - y * h, center - x * h + y * h, center + x * h + y * h, center + x * h - y * h};
}

}  // namespace

// Needs the GL context that init() used to be current. Names still at 0 were not generated, so an
// object whose init() stopped early deletes nothing.
UiRenderer::~UiRenderer() {
  if (atlas_texture_) glDeleteTextures(1, &atlas_texture_);
  if (icon_texture_) glDeleteTextures(1, &icon_texture_);
}

bool UiRenderer::init() {
  // Without a canvas nothing can be drawn, so this returns before fonts or textures exist.
  if (!canvas_.init()) return false;
  regular_ = FontFace::load(kRegularFontFile);
  bold_ = FontFace::load(kBoldFontFile);
  if (regular_ && !bold_) engine::log::warn("render: the bold font is missing; bold text uses the regular face");

  glGenTextures(1, &atlas_texture_);
  glBindTexture(GL_TEXTURE_2D, atlas_texture_);
  // The glyph atlas has one byte per pixel, so rows are read without padding whatever its width;
  // the GL default expects rows aligned to 4 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.size(), atlas_.size(), 0, GL_RED, GL_UNSIGNED_BYTE, atlas_.pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The call above sent the whole image, so the pending dirty range is taken and dropped;
  // otherwise the first end() could send the same rows again.
  atlas_.take_dirty_rows();
  uploaded_generation_ = atlas_.generation();

  const IconAtlasImage icons = make_icon_atlas();
  glGenTextures(1, &icon_texture_);
  glBindTexture(GL_TEXTURE_2D, icon_texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, icons.width, icons.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, icons.rgba.data());
  // The minifying filter set below reads mip levels, so they must exist before the icons are
  // drawn.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Only the regular face decides the result, because bold text can fall back to it. The textures
  // are made either way, so images still draw after a false answer.
  return regular_ != nullptr;
}

void UiRenderer::begin(glm::ivec2 size) {
  glyphs_drawn_ = 0;
  items_drawn_ = 0;
  // Comes before the frame's first glyph lookup: draw_block() copies atlas coordinates into the
  // canvas, and they must still match the texture when end() flushes.
  atlas_.trim();
  canvas_.begin(size);
}

void UiRenderer::end() {
  // The upload must precede the flush, or glyphs first used this frame would be sampled from stale
  // texture rows.
  upload_atlas();
  canvas_.flush();
}

void UiRenderer::upload_atlas() {
  // The range is half open, and an empty one means no glyph pixels changed since the last upload.
  const auto [first, last] = atlas_.take_dirty_rows();
  if (first >= last) return;
  glBindTexture(GL_TEXTURE_2D, atlas_texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Sends full-width rows only. With a 2048-wide atlas and rows 100 to 140, that is 40 rows
  // starting at byte 100 * 2048 = 204800.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlas_.size(), last - first, GL_RED, GL_UNSIGNED_BYTE,
                  atlas_.pixels().data() + static_cast<std::size_t>(first) * static_cast<std::size_t>(atlas_.size()));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void UiRenderer::draw_items(const std::vector<engine::UiDrawItem>& items) {
  // Counts the items handed in, including those that end up drawing nothing, such as an empty
  // fill.
  items_drawn_ += static_cast<int>(items.size());
  for (const auto& item : items) {
    // The clip is set anew for each item, so one item's clip cannot carry over to the next.
    if (item.clip_rect) canvas_.set_clip(std::array<glm::vec2, 2>{item.clip_rect->min, item.clip_rect->max});
    else canvas_.set_clip(std::nullopt);
    if (item.kind == engine::UiDrawItem::Kind::Image) draw_image(item);
    else draw_text_item(item);
  }
  // Leaves the canvas unclipped for overlays drawn after the interface items.
  canvas_.set_clip(std::nullopt);
}

void UiRenderer::draw_image(const engine::UiDrawItem& item) {
  namespace sp = engine::sprites;
  // Colour, corners and size are copied because the button state and the fill change them while
  // the item stays const.
  glm::vec4 color = item.color;
  std::array<glm::vec2, 4> corners = item.corners;
  glm::vec2 size = item.size;
  // Radii and offsets below are in unscaled units and multiplied by this: at scale 2 a sliced
  // panel's radius is 20 pixels. The floor keeps it positive for a zero scale.
  const float px = std::max(item.scale_factor, 0.01f);
  const std::string_view sprite = item.sprite;
  const bool button = item.selection_state.has_value();

  // A pressed button sinks a little; a highlighted one lifts toward white.
  if (button) {
    switch (*item.selection_state) {
      case engine::InteractionState::Highlighted: color = lighten(color, 0.12f); break;
      case engine::InteractionState::Pressed: {
        // Shrinks about the centre, so the button does not drift: 200 by 50 becomes 192 by 48.
        // Size and corners must change together, as the radii are worked out from size.
        const glm::vec2 center = (corners[0] + corners[2]) * 0.5f;
        for (auto& c : corners) c = center + (c - center) * 0.96f;
        size *= 0.96f;
        break;
      }
      case engine::InteractionState::Disabled: {
        // Weighted brightness, then 70% of the way to that grey with alpha kept. Pure red has grey
        // 0.3 and becomes (0.51, 0.21, 0.21).
        const float grey = glm::dot(glm::vec3(color), glm::vec3(0.3f, 0.59f, 0.11f));
        color = {glm::mix(glm::vec3(color), glm::vec3(grey), 0.7f), color.a};
        break;
      }
      case engine::InteractionState::Normal: break;
    }
  }

  // The branches below either set this radius and go on to the shared rectangle code, or draw the
  // sprite themselves and return. Order matters: the icon lookup and the unknown-name warning come
  // after the procedural names.
  float radius = 0.0f;
  if (sprite.empty()) {
    // Sliced plain images are the layout's panels and cards: they get rounded corners; a button's
    // background always does.
    if (item.image_type == engine::ImageType::Sliced) radius = 10.0f * px;
    else if (button) radius = 6.0f * px;
  } else if (sprite == sp::kRounded) {
    radius = 12.0f * px;
  } else if (sprite == sp::kPill) {
    radius = std::min(size.x, size.y) * 0.5f;
  } else if (sprite == sp::kScopeOverlay) {
    draw_scope(item, color);
    return;
  } else if (sprite == sp::kLightRays) {
    draw_rays(item, color);
    return;
  } else if (sprite == sp::kMedal) {
    draw_medal(item, color);
    return;
  } else if (sprite == sp::kCircle || sprite == sp::kRound) {
    radius = std::min(size.x, size.y) * 0.5f;
    // Rectangles within half a pixel of square keep their corners. Others shrink to a centred
    // square, so 200 by 100 gives a circle of diameter 100 rather than a pill.
    if (std::abs(size.x - size.y) > 0.5f) {
      corners = fit_square(item, std::min(size.x, size.y));
      size = glm::vec2(std::min(size.x, size.y));
    }
  } else if (sprite == sp::kRing) {
    const float side = std::min(size.x, size.y);
    // The stroke is 8% of the side, so a 100 pixel ring gets 8 pixels; the 1.5 pixel minimum keeps
    // tiny rings visible.
    canvas_.border(fit_square(item, side), glm::vec2(side), color, std::max(side * 0.08f, 1.5f), side * 0.5f);
    return;
  } else if (sprite == sp::kGradient) {
    // The second colour keeps the same RGB at zero alpha, so the gradient fades out without
    // shifting toward black.
    canvas_.gradient_rect(corners, size, color, glm::vec4(glm::vec3(color), 0.0f));
    return;
  } else if (sprite == sp::kShadow) {
    const float blur = std::max(std::min(size.x, size.y) * 0.15f, 4.0f);
    const glm::vec2 center = (corners[0] + corners[2]) * 0.5f;
    std::array<glm::vec2, 4> inner = corners;
    // The shadow's body is scaled to 85% about the centre: a 200 by 100 item gets a 170 by 85 body
    // with a blur of 15.
    for (auto& c : inner) c = center + (c - center) * 0.85f;
    canvas_.shadow(inner, size * 0.85f, color, 12.0f * px, blur);
    return;
  } else if (sprite == sp::kVignette) {
    // The bands come from two borders of different width. At 400 pixels wide this is 100, giving a
    // 50 pixel band at half alpha and a 100 pixel band at 0.35, so the outer part is covered twice
    // and is darkest.
    const float blur = std::max(size.x, size.y) * 0.25f;
    // A ring of darkness: four soft bands along the edges.
    canvas_.border(corners, size, glm::vec4(glm::vec3(color), color.a * 0.5f), blur * 0.5f, 0.0f);
    canvas_.border(corners, size, glm::vec4(glm::vec3(color), color.a * 0.35f), blur, 0.0f);
    return;
  } else if (auto icon = icon_index(sprite)) {
    // Icons are square whatever the rectangle, as if their aspect were always preserved.
    const float side = std::min(size.x, size.y);
    // fit_square() reads the item's original corners, but a press shrinks about the same centre
    // and its scale is already in `side`, so the icon still sinks with its button.
    const auto square = fit_square(item, side);
    const auto [uv0, uv1] = icon_uv(*icon);
    // An icon is never cut by its fill; alpha falls to 0.35 at amount 0 and is 0.675 at 0.5.
    // Radial fills do not affect icons here.
    if (item.image_type == engine::ImageType::Filled && item.fill_method != engine::FillMethod::Radial360 &&
        item.fill_amount < 1.0f) {
      // Icons fill by fading the unfilled part.
      color.a *= 0.35f + 0.65f * item.fill_amount;
    }
    // The corners run bottom left, top left, top right, bottom right. `uv0` belongs to the top
    // left, so v grows downward in the icon atlas while the screen is y up.
    canvas_.image(icon_texture_, square, {glm::vec2(uv0.x, uv1.y), uv0, glm::vec2(uv1.x, uv0.y), uv1}, color);
    return;
  } else if (!unknown_sprites_.contains(sprite)) {
    // Remembers the name so the warning appears once per renderer and not every frame. Both the
    // first and later uses go on to the plain rectangle below.
    unknown_sprites_.emplace(sprite);
    engine::log::warn("render: no sprite named '{}'; drawn as a plain rectangle", sprite);
  }

  // Large opaque panels sit on a soft shadow, so stacked panels read as layers.
  const bool panel = radius > 0.0f && !button && color.a > 0.75f && size.x > 80.0f * px && size.y > 40.0f * px;
  // Judged on the full size, before a fill cuts it. At scale 1 a panel must be over 80 wide and 40
  // high.
  if (panel) {
    std::array<glm::vec2, 4> down = corners;
    // Negative y is down on screen. The shadow is drawn before the rectangle, which then covers
    // all but its edges.
    for (auto& c : down) c += glm::vec2(0.0f, -4.0f * px);
    canvas_.shadow(down, size, glm::vec4(0.0f, 0.0f, 0.0f, 0.35f * color.a), radius, 10.0f * px);
  }

  // A radial fill gets the whole rectangle and leaves the cutting to the canvas; the other methods
  // cut the corners here and then draw an ordinary rectangle.
  if (item.image_type == engine::ImageType::Filled) {
    if (item.fill_method == engine::FillMethod::Radial360) {
      canvas_.radial_fill(corners, size, color, item.fill_amount, item.fill_origin, item.fill_clockwise, radius);
      return;
    }
    if (item.fill_amount <= 0.0f) return;
    fill_part(item, corners, size);
  }
  // The radius is limited again because the fill may have made the rectangle narrow: a bar cut to
  // 4 pixels wide with radius 6 is drawn with radius 2.
  canvas_.rect(corners, size, color, std::min(radius, std::min(size.x, size.y) * 0.5f));
  if (panel) {
    // A hairline of light along the top edge.
    const glm::vec2 top_a = corners[1], top_b = corners[2];
    // Unit vector from the top edge toward the bottom. It moves the line one scaled pixel inside,
    // and each end is pulled in by the radius so the line stays off the rounded corners: radius 10
    // on width 200 trims 5% per end.
    const glm::vec2 inward = size.y > 0.0f ? (corners[0] - corners[1]) / size.y : glm::vec2(0, -1);
    canvas_.line(top_a + inward * px + (top_b - top_a) * (radius / std::max(size.x, 1.0f)),
                 top_b + inward * px - (top_b - top_a) * (radius / std::max(size.x, 1.0f)), std::max(px, 1.0f),
                 glm::vec4(1.0f, 1.0f, 1.0f, 0.07f * color.a));
  }
  if (button && *item.selection_state == engine::InteractionState::Highlighted)
    canvas_.border(corners, size, glm::vec4(1.0f, 1.0f, 1.0f, 0.45f * color.a), std::max(1.5f * px, 1.0f), radius);
}

// Works from the axis-aligned screen rectangle, not the corners, so rotation is ignored. On 1920
// by 1080 the sight's radius is 1080 * 0.46 = 496.8.
void UiRenderer::draw_scope(const engine::UiDrawItem& item, glm::vec4 color) {
  // Everything dark but a round sight; the sight is a square's inscribed circle at the centre.
  const glm::vec2 lo = item.screen_rect.min, hi = item.screen_rect.max;
  const glm::vec2 center = (lo + hi) * 0.5f;
  const float r = std::min(hi.x - lo.x, hi.y - lo.y) * 0.46f;
  const glm::vec2 sq_lo = center - glm::vec2(r), sq_hi = center + glm::vec2(r);
  // The side strips take the full height and the other two only the width between them, so no area
  // is covered twice and a translucent colour stays even.
  canvas_.fill({lo.x, lo.y}, {sq_lo.x, hi.y}, color);
  canvas_.fill({sq_hi.x, lo.y}, {hi.x, hi.y}, color);
  canvas_.fill({sq_lo.x, lo.y}, {sq_hi.x, sq_lo.y}, color);
  canvas_.fill({sq_lo.x, sq_hi.y}, {sq_hi.x, hi.y}, color);
  // The corners of the square outside the circle: a wide ring clipped to the square.
  const auto previous = item.clip_rect;
  glm::vec2 clip_lo = sq_lo, clip_hi = sq_hi;
  // Intersects with the item's own clip, so the ring does not escape a clipped parent.
  if (previous) {
    clip_lo = glm::max(clip_lo, previous->min);
    clip_hi = glm::min(clip_hi, previous->max);
  }
  canvas_.set_clip(std::array<glm::vec2, 2>{clip_lo, clip_hi});
  // The ring reaches from r to 1.5r. A corner of the square lies about 1.414r from the centre, so
  // the ring covers it fully and the clip removes the rest.
  const float outer = r * 1.5f;
  canvas_.border(Canvas2D::corners_of(center - glm::vec2(outer), center + glm::vec2(outer)), glm::vec2(outer * 2.0f), color,
                 outer - r, outer);
  // A soft dark rim inside the glass, and the reticle.
  canvas_.border(Canvas2D::corners_of(center - glm::vec2(r), center + glm::vec2(r)), glm::vec2(r * 2.0f),
                 glm::vec4(glm::vec3(color), color.a * 0.45f), r * 0.06f, r);
  // Back to the item's own clip before the reticle is drawn.
  if (previous) canvas_.set_clip(std::array<glm::vec2, 2>{previous->min, previous->max});
  else canvas_.set_clip(std::nullopt);
  const glm::vec4 ink{0.02f, 0.02f, 0.02f, std::min(1.0f, color.a + 0.1f)};
  // Line widths grow with the sight but keep a minimum: r = 500 gives 2 and 9 pixels, a small
  // sight 1 and 3.
  const float thin = std::max(1.0f, r * 0.004f), thick = std::max(3.0f, r * 0.018f);
  canvas_.line({center.x - r, center.y}, {center.x + r, center.y}, thin, ink);
  canvas_.line({center.x, center.y - r}, {center.x, center.y + r}, thin, ink);
  // Heavy posts run from the rim to 35% of the radius on the left, right and bottom, leaving the
  // centre and the top with thin lines only.
  canvas_.line({center.x - r, center.y}, {center.x - r * 0.35f, center.y}, thick, ink);
  canvas_.line({center.x + r * 0.35f, center.y}, {center.x + r, center.y}, thick, ink);
  canvas_.line({center.x, center.y - r}, {center.x, center.y - r * 0.35f}, thick, ink);
  for (int k = 1; k <= 4; ++k) {
    // Short marks below the centre in steps of 8% of the radius: 40, 80, 120 and 160 pixels down
    // for r = 500.
    const float y = center.y - r * 0.08f * static_cast<float>(k);
    canvas_.line({center.x - r * 0.025f, y}, {center.x + r * 0.025f, y}, thin, ink);
  }
  canvas_.circle(center, std::max(1.5f, r * 0.008f), glm::vec4(0.9f, 0.15f, 0.1f, 0.9f));
}

void UiRenderer::draw_rays(const engine::UiDrawItem& item, glm::vec4 color) {
  const auto& c = item.corners;
  const glm::vec2 center = (c[0] + c[2]) * 0.5f;
  // Rays are built on the item's own axes, so they turn with a rotated rectangle; a zero side
  // falls back to the screen axis.
  const glm::vec2 x = item.size.x > 0.0f ? (c[3] - c[0]) / item.size.x : glm::vec2(1, 0);
  const glm::vec2 y = item.size.y > 0.0f ? (c[1] - c[0]) / item.size.y : glm::vec2(0, 1);
  const float r = std::min(item.size.x, item.size.y) * 0.5f;
  canvas_.shadow(Canvas2D::corners_of(center - glm::vec2(r * 0.3f), center + glm::vec2(r * 0.3f)), glm::vec2(r * 0.6f),
                 glm::vec4(glm::vec3(color), color.a * 0.8f), r * 0.3f, r * 0.35f);
  constexpr int kRays = 14;
  for (int k = 0; k < kRays; ++k) {
    // Spaces the rays evenly over a full turn, about 25.7 degrees apart.
    const float a = static_cast<float>(k) * 6.2831853f / static_cast<float>(kRays);
    const glm::vec2 dir = x * std::cos(a) + y * std::sin(a);
    const glm::vec2 across{-dir.y, dir.x};
    const float w = r * 0.09f;
    // A wedge from a point at the centre to a wide soft end.
    const glm::vec2 tip = center + dir * (r * 0.15f), end = center + dir * r;
    // For r = 100 the wedge widens from 1.8 pixels at 15 from the centre to 18 at 100. All four
    // texture coordinates are equal, so the colour is uniform.
    canvas_.image(0, {tip - across * (w * 0.1f), end - across * w, end + across * w, tip + across * (w * 0.1f)},
                  {glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f)},
                  glm::vec4(glm::vec3(color), color.a * 0.35f));
  }
}

// Painted back to front: ribbons, shadow, disc, inner ring, star. Only the centre and the shorter
// side are taken from the item, so the medal stays upright when the item is rotated.
void UiRenderer::draw_medal(const engine::UiDrawItem& item, glm::vec4 color) {
  const glm::vec2 center = (item.corners[0] + item.corners[2]) * 0.5f;
  const float r = std::min(item.size.x, item.size.y) * 0.5f;
  const glm::vec4 ribbon{0.75f, 0.16f, 0.14f, color.a};
  // Ribbon tails behind the disc.
  for (float side : {-1.0f, 1.0f}) {
    // The tails start 0.4r below the centre and spread outward to 1.0r below; the disc drawn later
    // hides their upper ends.
    const glm::vec2 top = center + glm::vec2(side * r * 0.35f, -r * 0.4f);
    const glm::vec2 bottom = center + glm::vec2(side * r * 0.6f, -r * 1.0f);
    canvas_.line(top, bottom, r * 0.32f, ribbon);
  }
  canvas_.shadow(Canvas2D::corners_of(center - glm::vec2(r * 0.8f), center + glm::vec2(r * 0.8f)), glm::vec2(r * 1.6f),
                 glm::vec4(0.0f, 0.0f, 0.0f, 0.4f * color.a), r * 0.8f, r * 0.12f);
  canvas_.circle(center, r * 0.82f, color);
  canvas_.ring(center, r * 0.66f, r * 0.05f, glm::vec4(glm::vec3(color) * 0.7f, color.a));
  // If the icon atlas has no such icon, the medal is simply drawn without it.
  if (auto star = icon_index("star")) {
    const auto [uv0, uv1] = icon_uv(*star);
    const float s = r * 0.55f;
    canvas_.image(icon_texture_, Canvas2D::corners_of(center - glm::vec2(s), center + glm::vec2(s)),
                  {glm::vec2(uv0.x, uv1.y), uv0, glm::vec2(uv1.x, uv0.y), uv1},
                  glm::vec4(glm::vec3(1.0f, 0.97f, 0.88f), color.a));
  }
}

// Needs no GL state, so placement can be computed without a renderer. Line offsets are returned
// apart from the glyph pens, and the drawing code must add them.
PlacedText place_text(const FontFace& face, const engine::UiDrawItem& item) {
  PlacedText placed;
  const float px = std::max(item.scale_factor, 0.01f);
  const glm::vec2 box = item.size;
  float size = static_cast<float>(item.font_size) * px;
  if (item.best_fit)
    size = best_fit_size(face, item.text, box, static_cast<float>(item.min_size) * px, static_cast<float>(item.max_size) * px,
                         item.line_spacing);
  // Keeps a zero or negative font size from reaching the layout.
  size = std::max(size, 1.0f);
  placed.block = layout_text(face, item.text, size, box.x, item.line_spacing);
  const glm::vec2 factors = anchor_factors(item.alignment);
  // Top-left of the block in screen pixels (y up): the rectangle's top minus the vertical slack.
  const glm::vec2 rect_min = item.center - box * 0.5f;
  const glm::vec2 rect_max = item.center + box * 0.5f;
  // A 40 pixel block in a 100 pixel box with factor 0.5 starts 30 below the top. A block taller
  // than the box has negative slack, so centred text overflows equally at both ends.
  const float top = rect_max.y - (box.y - placed.block.size.y) * factors.y;
  placed.top_left = {rect_min.x, top};
  // Starts inverted so the first line sets both limits; with no lines they are collapsed to the
  // left edge below.
  float left = rect_max.x, right = rect_min.x;
  for (float width : placed.block.line_widths) {
    // A line of 120 in a box of 200 gets offset 40 when centred and 80 when right aligned.
    const float offset = (box.x - width) * factors.x;
    placed.line_offsets.push_back(offset);
    left = std::min(left, rect_min.x + offset);
    right = std::max(right, rect_min.x + offset + width);
  }
  if (placed.block.line_widths.empty()) left = right = rect_min.x;
  placed.bounds = {{left, top - placed.block.size.y}, {right, top}};
  return placed;
}

void UiRenderer::draw_text_item(const engine::UiDrawItem& item) {
  const bool bold = is_bold(item.font_style);
  const FontFace* f = face(bold);
  // A missing bold face falls back to regular; with neither face the item draws nothing.
  if (!f) f = regular_.get();
  if (!f) return;
  const PlacedText placed = place_text(*f, item);
  const TextBlock& block = placed.block;
  const float size = block.pixel_size;
  // Compares the face actually chosen, so bold text that fell back to regular uses the regular id.
  const int face_id = f == bold_.get() ? kBoldId : kRegularId;
  if (size >= 11.0f) {
    // Offset of 1 pixel up to size 18, then growing in proportion: size 36 drops by 2. Text below
    // 11 pixels gets no shadow.
    const float drop = std::max(1.0f, size / 18.0f);
    TextBlock shadow = block;
    // Tag colours are removed because draw_block() prefers a glyph's own colour, which would tint
    // the shadow.
    for (auto& g : shadow.glyphs) g.color.reset();
    const glm::vec4 shade{0.0f, 0.0f, 0.0f, 0.35f * item.color.a};
    // Draw line by line so each line takes its own horizontal alignment.
    for (auto& g : shadow.glyphs) g.pen.x += placed.line_offsets[static_cast<std::size_t>(g.line)];
    draw_block(*f, face_id, shadow, {placed.top_left.x + drop, placed.top_left.y - drop}, shade);
  }
  TextBlock shifted = block;
  for (auto& g : shifted.glyphs) g.pen.x += placed.line_offsets[static_cast<std::size_t>(g.line)];
  draw_block(*f, face_id, shifted, placed.top_left, item.color);
}

void UiRenderer::draw_block(const FontFace& f, int face_id, const TextBlock& block, glm::vec2 top_left, glm::vec4 color) {
  // Glyphs are rasterised at whole sizes up to the atlas limit and the quads scaled by the
  // remainder: size 13.4 uses raster size 13 and a scale of about 1.03. Larger text reuses the
  // biggest raster.
  const int raster = std::clamp(static_cast<int>(std::lround(block.pixel_size)), 1, GlyphAtlas::kMaxPixelSize);
  const float up = block.pixel_size / static_cast<float>(raster);
  for (const auto& g : block.glyphs) {
    if (g.codepoint == U' ' || g.codepoint == U'\t') continue;
    const GlyphAtlas::Glyph& a = atlas_.get(f, face_id, g.glyph, raster);
    // A glyph without a bitmap takes no quad and is not counted.
    if (a.size.x <= 0.0f) continue;
    // Pen positions are y down from the block's top; the screen is y up. Snap to whole pixels
    // at natural size so small text stays crisp.
    glm::vec2 pen{top_left.x + g.pen.x, top_left.y - g.pen.y};
    // Exact equality is intended: it holds only when the requested size is itself a raster size.
    if (up == 1.0f) pen = glm::floor(pen + 0.5f);
    // The bitmap offset is y down from the pen, so it is subtracted. With pen y 100, offset -9 and
    // height 12, the quad spans 97 to 109.
    const glm::vec2 min{pen.x + a.offset.x * up, pen.y - (a.offset.y + a.size.y) * up};
    const glm::vec2 max{pen.x + (a.offset.x + a.size.x) * up, pen.y - a.offset.y * up};
    // The tag's alpha is multiplied by the text's, so coloured spans fade along with the rest.
    glm::vec4 c = g.color ? glm::vec4(glm::vec3(*g.color), g.color->a * color.a) : color;
    canvas_.glyph(atlas_texture_, min, max, a.uv_min, a.uv_max, c);
    ++glyphs_drawn_;
  }
}

// Places lines like place_text(), but takes the size in final pixels with no scale factor or best
// fit. Without any face it draws nothing and answers zero.
glm::vec2 UiRenderer::text(std::string_view text, glm::vec2 min, glm::vec2 max, float pixel_size, glm::vec4 color, bool bold,
                           engine::TextAnchor alignment, bool wrap, float line_spacing, bool shadow) {
  const FontFace* f = face(bold);
  if (!f) f = regular_.get();
  if (!f) return glm::vec2(0.0f);
  const glm::vec2 box = max - min;
  const TextBlock block = layout_text(*f, text, pixel_size, wrap ? box.x : 0.0f, line_spacing);
  const glm::vec2 factors = anchor_factors(alignment);
  const float top = max.y - (box.y - block.size.y) * factors.y;
  TextBlock placed = block;
  // Each glyph moves by its own line's slack, so lines of different widths align separately.
  for (auto& g : placed.glyphs) g.pen.x += (box.x - block.line_widths[static_cast<std::size_t>(g.line)]) * factors.x;
  const int face_id = f == bold_.get() ? kBoldId : kRegularId;
  if (shadow) draw_block(*f, face_id, placed, {min.x + 1.0f, top - 1.0f}, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f * color.a));
  draw_block(*f, face_id, placed, {min.x, top}, color);
  return block.size;
}

// Uses the same face fallback and layout as text(), so it matches an unwrapped text() call at line
// spacing 1. It touches neither the atlas nor the canvas.
glm::vec2 UiRenderer::measure(std::string_view text, float pixel_size, bool bold) const {
  const FontFace* f = face(bold);
  if (!f) f = regular_.get();
  if (!f) return glm::vec2(0.0f);
  return layout_text(*f, text, pixel_size, 0.0f).size;
}

}  // namespace render
