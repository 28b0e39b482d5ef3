/*
 * Places the frame-time panel where it hides least of the interface, then draws averaged timings,
 * the last frame's render counters and a bar graph into it. The layout is worked out first, as
 * plain rectangles in pixels with y up, and drawing only reads those rectangles. Both scale by the
 * same unit, which the layout carries along. The panel's height is the sum of its lines, so a line
 * added to one must be added to the other.
 */
#include "platform_sdl/frame_overlay.hpp"

#include "platform_sdl/frame_stats.hpp"
#include "render/ui_renderer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace client {
namespace {

// Overlay units: the panel, its padding and the heights of its lines, top to bottom.
constexpr float kWidth = 288.0f;
constexpr float kPad = 10.0f;
constexpr float kTitleHeight = 22.0f;
constexpr float kRowHeight = 20.0f;
constexpr float kFooterHeight = 18.0f;
constexpr float kCountHeight = 16.0f;
constexpr float kGap = 6.0f;
constexpr float kGraphHeight = 26.0f;
// Adds up to 10 + 22 + 60 + 18 + 32 + 6 + 26 + 10 = 184 units. It must match the lines handed out
// in frame_overlay_layout, or the graph would miss the bottom padding.
constexpr float kHeight =
    kPad + kTitleHeight + 3.0f * kRowHeight + kFooterHeight + 2.0f * kCountHeight + kGap + kGraphHeight + kPad;
constexpr float kMargin = 12.0f;

// Sums the overlap with each rectangle separately, so a spot covered by two of them counts twice.
// That is enough for a score that ranks places, where zero means free.
float covered_area(const engine::Rect& panel, const std::vector<engine::Rect>& occupied) {
  float area = 0.0f;
  for (const engine::Rect& r : occupied)
    if (panel.overlaps(r)) {
      const engine::Rect i = panel.intersection(r);
      area += i.width() * i.height();
    }
  return area;
}

}  // namespace

FrameOverlayLayout frame_overlay_layout(glm::ivec2 size, const std::vector<engine::Rect>& occupied) {
  FrameOverlayLayout l;
  const glm::vec2 screen(size);
  // Sized by the shorter side, so a portrait window gets the landscape one's overlay.
  l.unit = std::max(std::min(screen.x, screen.y) / 720.0f, 0.75f);
  // For example, 1280x720 gives 1.0 and 1080x1920 gives 1.5, while 800x480 would give 0.67 and is
  // held at 0.75 so the text stays readable.
  const float u = l.unit;
  const glm::vec2 extent{kWidth * u, kHeight * u};
  const float m = kMargin * u;
  const float mid_y = (screen.y - extent.y) * 0.5f;
  // The order is the order of preference, since the search below stops at the first free place.
  const std::array<glm::vec2, 6> corners = {{
      {m, m},
      {screen.x - m - extent.x, m},
      {m, screen.y - m - extent.y},
      {screen.x - m - extent.x, screen.y - m - extent.y},
      {m, mid_y},
      {screen.x - m - extent.x, mid_y},
  }};
  float best = std::numeric_limits<float>::max();
  for (const glm::vec2& at : corners) {
    const engine::Rect panel{at, at + extent};
    const float area = covered_area(panel, occupied);
    // Strictly less, so the earlier place wins a tie. The huge starting value makes the first
    // place a valid choice even when everything is covered.
    if (area < best) {
      best = area;
      l.panel = panel;
    }
    if (area <= 0.0f) break;
  }

  // Top to bottom inside the panel.
  const float left = l.panel.min.x + kPad * u;
  const float right = l.panel.max.x - kPad * u;
  float top = l.panel.max.y - kPad * u;
  // Each call cuts a strip off the top of what is left and moves `top` down, so the order of calls
  // is the order on screen. At unit 1 in a panel 184 high, `top` starts at 174, the title takes
  // 152 to 174, and the graph ends up at 10 to 36.
  const auto line = [&](float height) {
    const engine::Rect r{{left, top - height * u}, {right, top}};
    top -= height * u;
    return r;
  };
  l.title = line(kTitleHeight);
  for (auto& row : l.rows) row = line(kRowHeight);
  l.footer = line(kFooterHeight);
  for (auto& count : l.counts) count = line(kCountHeight);
  top -= kGap * u;
  l.graph = line(kGraphHeight);
  return l;
}

void draw_frame_overlay(render::UiRenderer& ui, const FrameOverlayLayout& l, const FrameStats& stats,
                        float render_scale, int quality, std::size_t voices) {
  const float u = l.unit;
  const FrameSample a = stats.average();
  render::Canvas2D& c = ui.canvas();
  c.fill(l.panel.min, l.panel.max, glm::vec4(0.04f, 0.05f, 0.07f, 0.82f), 8.0f * u);
  // The rate comes from the average frame time, so 20 ms shows as 50 fps. With no samples yet the
  // average is zero and the rate shows as 0.
  const float fps = a.frame_ms > 0.0 ? static_cast<float>(1000.0 / a.frame_ms) : 0.0f;
  const glm::vec4 white{0.95f, 0.96f, 0.97f, 1.0f}, muted{0.6f, 0.65f, 0.7f, 1.0f};
  const glm::vec4 logic_c{0.35f, 0.7f, 1.0f, 1.0f}, physics_c{1.0f, 0.69f, 0.13f, 1.0f}, render_c{0.4f, 0.85f, 0.45f, 1.0f};
  ui.text(fmt::format("{:.0f} fps  {:.2f} ms", fps, a.frame_ms), l.title.min, l.title.max, 16.0f * u, white, true,
          engine::TextAnchor::MiddleLeft);
  // Must hold one entry for each of the layout's three rows, as the loop indexes both with the
  // same number.
  const std::pair<const char*, std::pair<double, glm::vec4>> rows[] = {
      {"logic", {a.logic_ms, logic_c}}, {"physics", {a.physics_ms, physics_c}}, {"render", {a.render_ms, render_c}}};
  for (std::size_t i = 0; i < l.rows.size(); ++i) {
    const engine::Rect& r = l.rows[i];
    const auto& [label, value] = rows[i];
    const float key_y = r.center().y;
    c.fill({r.min.x, key_y - 4.0f * u}, {r.min.x + 8.0f * u, key_y + 4.0f * u}, value.second, 2.0f * u);
    ui.text(label, {r.min.x + 16.0f * u, r.min.y}, r.max, 14.0f * u, muted, false, engine::TextAnchor::MiddleLeft);
    ui.text(fmt::format("{:.2f} ms", value.first), {r.min.x + 16.0f * u, r.min.y}, {r.min.x + 158.0f * u, r.max.y},
            14.0f * u, white, false, engine::TextAnchor::MiddleRight);
  }
  ui.text(fmt::format("quality {}  scale {:.2f}  voices {}", quality, render_scale, voices), l.footer.min, l.footer.max,
          12.0f * u, muted, false, engine::TextAnchor::MiddleLeft);
  // What the last frame's drawing took.
  if (!stats.history().empty()) {
    // These counts belong to the newest frame alone, unlike the averaged times above. The check
    // for an empty history protects back().
    const render::RenderCounters& k = stats.history().back().counters;
    ui.text(fmt::format("draws {}  states {}  uniforms {}  uploads {}", k.draw_calls, k.state_changes, k.uniform_uploads,
                        k.buffer_uploads),
            l.counts[0].min, l.counts[0].max, 11.0f * u, muted, false, engine::TextAnchor::MiddleLeft);
    // A negative fragment count means there is no figure to show. Otherwise 2,500,000 reads as
    // 2.50M, followed by the overdraw factor.
    const std::string fragments =
        k.fragments >= 0 ? fmt::format("{:.2f}M frags x{:.1f}", static_cast<double>(k.fragments) / 1.0e6, k.overdraw()) : "frags n/a";
    ui.text(fmt::format("shadow {}  full {}  {}  cpu {:.1f} ms", k.shadow_passes, k.fullscreen_passes, fragments, k.cpu_ms),
            l.counts[1].min, l.counts[1].max, 11.0f * u, muted, false, engine::TextAnchor::MiddleLeft);
  }
  // The last frames as stacked bars, 33 ms to the top.
  const auto& history = stats.history();
  // Bars are sized for a full history, so a shorter one leaves the right end of the graph empty.
  // Once it is full, the newest frame is the rightmost bar.
  const float bar_w = l.graph.width() / static_cast<float>(FrameStats::kHistory);
  float x = l.graph.min.x;
  for (const auto& s : history) {
    // The parts of one frame are stacked upwards from here: physics, then logic, then render.
    float base = l.graph.min.y;
    for (const auto& [ms, color] : {std::pair{s.physics_ms, physics_c}, std::pair{s.logic_ms, logic_c}, std::pair{s.render_ms, render_c}}) {
      // A part's height is its share of 33.3 ms, so 3.33 ms fills a tenth of the graph. One part
      // alone can reach the full height at most.
      const float h = std::min(static_cast<float>(ms) / 33.3f, 1.0f) * l.graph.height();
      // Slivers of 0.2 pixels or less are not drawn, though they still raise the base for the next
      // part. The top is cut at the graph's edge when the stack grows past it.
      if (h > 0.2f) c.fill({x, base}, {x + bar_w * 0.8f, std::min(base + h, l.graph.max.y)}, color);
      base += h;
      if (base >= l.graph.max.y) break;
    }
    x += bar_w;
  }
}

}  // namespace client
