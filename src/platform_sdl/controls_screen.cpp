/*
 * Draws the key-binding panel with the shared UI renderer and turns clicks and key presses into
 * changed bindings. The screen edits its own copy of the bindings, taken when it opens, and passes
 * every change to the input mapper and the file through one function. Drawing and input meet in
 * the list of hit areas: each draw rebuilds it, and a click is tested against the areas of the
 * last frame drawn. Both work in window pixels with y up, so mouse positions are converted first.
 * While an action waits for its new trigger, events go to that capture alone.
 */
#include "platform_sdl/controls_screen.hpp"

#include "engine/log.hpp"
#include "platform_sdl/input_mapper.hpp"
#include "render/ui_renderer.hpp"

#include <algorithm>

namespace client {
namespace {

// The menus' palette: dark slate, one amber accent, white type.
constexpr glm::vec4 kScrim{0.0f, 0.0f, 0.0f, 0.72f};
constexpr glm::vec4 kPanel{0.118f, 0.145f, 0.180f, 0.98f};
constexpr glm::vec4 kRaised{0.161f, 0.196f, 0.239f, 1.0f};
constexpr glm::vec4 kLine{0.235f, 0.282f, 0.337f, 1.0f};
constexpr glm::vec4 kAccent{1.0f, 0.690f, 0.125f, 1.0f};
constexpr glm::vec4 kOnAccent{0.075f, 0.063f, 0.035f, 1.0f};
constexpr glm::vec4 kText{0.949f, 0.957f, 0.969f, 1.0f};
constexpr glm::vec4 kMuted{0.604f, 0.647f, 0.694f, 1.0f};

}  // namespace

// Opening and closing both drop a half-finished capture and the old status line. The bindings are
// copied only on opening, so edits start from what `current` holds at that moment.
void ControlsScreen::toggle(const KeyBindings& current) {
  open_ = !open_;
  capture_.reset();
  status_.clear();
  if (open_) bindings_ = current;
}

// SDL reports the mouse in window points while drawing is in pixels, and the two differ on a
// high-density display. Sizes are held at 1 or more so the division in to_pixels never meets a
// zero.
void ControlsScreen::set_window_size(glm::vec2 points, glm::vec2 pixels) {
  points_ = glm::max(points, glm::vec2(1.0f));
  pixels_ = glm::max(pixels, glm::vec2(1.0f));
}

// Scales points to pixels and flips y, since SDL counts down from the top and the canvas counts up
// from the bottom. With 1280x720 points on 2560x1440 pixels, the mouse at (100, 50) becomes (200,
// 1340).
glm::vec2 ControlsScreen::to_pixels(int x, int y) const {
  const glm::vec2 s = pixels_ / points_;
  return {static_cast<float>(x) * s.x, pixels_.y - static_cast<float>(y) * s.y};
}

// Edges count as inside, and the first match in drawing order wins. Before the first draw the list
// is empty, so nothing is hit.
std::optional<ControlsScreen::Hit> ControlsScreen::hit_at(glm::vec2 p) const {
  for (const Hit& h : hits_)
    if (p.x >= h.min.x && p.x <= h.max.x && p.y >= h.min.y && p.y <= h.max.y) return h;
  return std::nullopt;
}

// The mapper gets the bindings before the file is written, so a failed save still leaves the new
// keys working for this run. The status line then shows the reason.
void ControlsScreen::apply(InputMapper& mapper) {
  mapper.set_bindings(bindings_);
  std::string why;
  if (bindings_.save(file_, &why)) {
    status_ = "Saved";
  } else {
    status_ = "Not saved: " + why;
    engine::log::error("controls: {}", why);
  }
}

// The answer tells the caller whether the event was used up: false only while the screen is
// closed.
bool ControlsScreen::handle(const SDL_Event& e, InputMapper& mapper) {
  if (!open_) return false;
  if (capture_) {
    std::optional<Trigger> chosen;
    // Auto-repeats are ignored, so a key that is still held down cannot bind itself. Releases are
    // not looked at either, so letting go of the click that started the capture does not end it.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      // Escape cancels here and leaves the screen open, so it cannot be chosen as a binding.
      if (e.key.keysym.sym == SDLK_ESCAPE) {
        capture_.reset();
        return true;
      }
      chosen = Trigger::of_key(e.key.keysym.sym);
    } else if (e.type == SDL_MOUSEBUTTONDOWN) {
      chosen = Trigger::of_mouse(e.button.button);
    } else if (e.type == SDL_MOUSEWHEEL && e.wheel.y != 0) {
      chosen = Trigger{e.wheel.y > 0 ? Trigger::Kind::WheelUp : Trigger::Kind::WheelDown, SDLK_UNKNOWN, 0};
    }
    if (chosen) {
      const Action action = static_cast<Action>(*capture_);
      // A key does one thing: whatever had it before takes this action's old key.
      for (Action other : bindings_.actions_for(*chosen))
        if (other != action) bindings_.bind(other, bindings_.trigger(action));
      // This has to follow the loop, which still reads the action's old trigger. With Reload on R
      // and Grenade on G, choosing R for Grenade first gives G to Reload and then R to Grenade, so
      // neither is left without a key.
      bindings_.bind(action, *chosen);
      capture_.reset();
      apply(mapper);
    }
    // Everything is swallowed during a capture, including mouse motion and events that chose
    // nothing.
    return true;
  }
  switch (e.type) {
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE) open_ = false;
      return true;
    case SDL_MOUSEMOTION:
      hover_ = to_pixels(e.motion.x, e.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      const auto hit = hit_at(to_pixels(e.button.x, e.button.y));
      if (!hit) return true;
      switch (hit->kind) {
        case Hit::Kind::Row: capture_ = hit->row; break;
        case Hit::Kind::Invert:
          bindings_.invert_look = !bindings_.invert_look;
          apply(mapper);
          break;
        case Hit::Kind::Defaults:
          bindings_ = KeyBindings::defaults();
          apply(mapper);
          break;
        case Hit::Kind::Close: open_ = false; break;
      }
      return true;
    }
    default:
      return true;  // nothing reaches the game while the screen is open
  }
}

void ControlsScreen::draw(render::UiRenderer& ui, glm::ivec2 size) {
  render::Canvas2D& c = ui.canvas();
  const glm::vec2 s(size);
  // Pixels per layout unit: the panel is laid out for a window 720 high, so a height of 1440 gives
  // u = 2. The panel measures 920 by 600 units.
  const float u = s.y / 720.0f;
  // Areas must be dropped before each redraw, or clicks would still match places from an earlier
  // window size.
  hits_.clear();
  c.fill({0, 0}, s, kScrim);
  const glm::vec2 half{460.0f * u, 300.0f * u};
  const glm::vec2 center = s * 0.5f;
  const glm::vec2 lo = center - half, hi = center + half;
  c.shadow(render::Canvas2D::corners_of(lo - glm::vec2(0, 6 * u), hi - glm::vec2(0, 6 * u)), hi - lo, glm::vec4(0, 0, 0, 0.5f),
           14.0f * u, 18.0f * u);
  c.fill(lo, hi, kPanel, 14.0f * u);
  ui.text("CONTROLS", {lo.x + 32 * u, hi.y - 70 * u}, {hi.x - 32 * u, hi.y - 24 * u}, 30.0f * u, kText, true,
          engine::TextAnchor::MiddleLeft);
  ui.text(capture_ ? "Press a key or mouse button (Esc cancels)" : "Click an action to change its key",
          {lo.x + 32 * u, hi.y - 96 * u}, {hi.x - 32 * u, hi.y - 70 * u}, 15.0f * u, capture_ ? kAccent : kMuted, false,
          engine::TextAnchor::MiddleLeft);
  c.fill({lo.x + 32 * u, hi.y - 106 * u}, {hi.x - 32 * u, hi.y - 104 * u}, kLine);

  const float row_h = 38.0f * u;
  // The width left after 32 units of margin on each side and a 24 unit gutter, split in two: (920
  // - 64 - 24) / 2 = 416 units.
  const float col_w = (hi.x - lo.x - 64 * u - 24 * u) * 0.5f;
  for (int i = 0; i < kActionCount; ++i) {
    // Ten actions to a column, so action 13 lands in column 1, row 3. Ten rows end 102 units above
    // the panel's bottom and the footer reaches up to 78, and there is width for two columns.
    const int col = i / 10, row = i % 10;
    const glm::vec2 rlo{lo.x + 32 * u + static_cast<float>(col) * (col_w + 24 * u), hi.y - 118 * u - row_h * static_cast<float>(row + 1)};
    const glm::vec2 rhi{rlo.x + col_w, rlo.y + row_h - 4 * u};
    const bool hovered = hover_.x >= rlo.x && hover_.x <= rhi.x && hover_.y >= rlo.y && hover_.y <= rhi.y;
    // An empty optional equals no number, so no row is waiting unless a capture is running.
    const bool waiting = capture_ == i;
    if (hovered || waiting) c.fill(rlo, rhi, kRaised, 8.0f * u);
    const auto action = static_cast<Action>(i);
    ui.text(action_label(action), {rlo.x + 12 * u, rlo.y}, {rhi.x, rhi.y}, 16.0f * u, kText, false,
            engine::TextAnchor::MiddleLeft);
    const std::string key = waiting ? "..." : trigger_name(bindings_.trigger(action));
    const glm::vec2 chip_lo{rhi.x - 150 * u, rlo.y + 5 * u}, chip_hi{rhi.x - 8 * u, rhi.y - 5 * u};
    c.fill(chip_lo, chip_hi, waiting ? kAccent : glm::vec4(0.086f, 0.106f, 0.133f, 1.0f), 6.0f * u);
    // Long names ("Mouse Wheel Down") shrink to fit their chip.
    const std::string shown = key.empty() ? "-" : key;
    // Text width grows in step with its size, so one multiplication is enough. The chip leaves 130
    // units for the name: one that measures 195 units at size 14 is drawn at about 9.3.
    float px = 14.0f * u;
    const float room = chip_hi.x - chip_lo.x - 12.0f * u;
    if (const float w = ui.measure(shown, px, true).x; w > room) px *= room / w;
    ui.text(shown, chip_lo, chip_hi, px, waiting ? kOnAccent : kText, true, engine::TextAnchor::MiddleCenter);
    hits_.push_back({Hit::Kind::Row, i, rlo, rhi});
  }

  // Footer: look inversion, defaults, and the one accent button to close.
  const float by = lo.y + 28 * u, bh = 50 * u;
  // Draws a footer button and records its hit area in the same step, so what is seen and what can
  // be clicked stay the same rectangle.
  auto button = [&](Hit::Kind kind, const std::string& label, glm::vec2 blo, float w, bool accent) {
    const glm::vec2 bhi{blo.x + w, blo.y + bh};
    const bool hovered = hover_.x >= blo.x && hover_.x <= bhi.x && hover_.y >= blo.y && hover_.y <= bhi.y;
    glm::vec4 fill = accent ? kAccent : kRaised;
    if (hovered) fill = glm::vec4(glm::mix(glm::vec3(fill), glm::vec3(1.0f), 0.12f), 1.0f);
    c.fill(blo, bhi, fill, 8.0f * u);
    ui.text(label, blo, bhi, 17.0f * u, accent ? kOnAccent : kText, true, engine::TextAnchor::MiddleCenter);
    hits_.push_back({kind, 0, blo, bhi});
  };
  button(Hit::Kind::Invert, bindings_.invert_look ? "Invert look: On" : "Invert look: Off", {lo.x + 32 * u, by}, 220 * u, false);
  button(Hit::Kind::Defaults, "Defaults", {lo.x + 268 * u, by}, 160 * u, false);
  button(Hit::Kind::Close, "Close", {hi.x - 32 * u - 180 * u, by}, 180 * u, true);
  // The message sits between Defaults and Close with a 16 unit gap on each side: Defaults ends at
  // 268 + 160 = 428, and Close begins 212 units from the right edge.
  if (!status_.empty())
    ui.text(status_, {lo.x + 444 * u, by}, {hi.x - 228 * u, by + bh}, 14.0f * u, kMuted, false, engine::TextAnchor::MiddleCenter);
}

}  // namespace client
