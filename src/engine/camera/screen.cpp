/*
 * Keeps the window's size, density and full-screen flag as plain values that are written from two
 * sides. Requests from the game store new values and raise the revision counter, while reports
 * from the client store values and leave the counter alone. A size or density that fails its check
 * is logged and the old value stays.
 */
#include "engine/camera/screen.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <cmath>

namespace engine {
namespace {
bool valid_size(int width, int height) {
  return width >= 1 && height >= 1 && width <= Screen::kMaxDimension && height <= Screen::kMaxDimension;
}
}  // namespace

Screen& Screen::of(Engine& engine) {
  if (auto* screen = engine.subsystem<Screen>()) return *screen;
  return engine.add_subsystem<Screen>();
}

bool Screen::set_resolution(int width, int height, bool full_screen) {
  if (!valid_size(width, height)) {
    log::error("screen: resolution {}x{} refused (1 to {} pixels each way); kept {}x{}", width, height, kMaxDimension,
               width_, height_);
    return false;
  }
  width_ = width;
  height_ = height;
  full_screen_ = full_screen;
  // Raised even when nothing differs from the current values, so a repeated request still shows as
  // a change.
  ++revision_;
  return true;
}

void Screen::set_full_screen(bool full_screen) {
  full_screen_ = full_screen;
  ++revision_;
}

void Screen::report_window_size(int width, int height) {
  if (!valid_size(width, height)) {
    log::error("screen: the window reported an impossible size {}x{}; kept {}x{}", width, height, width_, height_);
    return;
  }
  width_ = width;
  height_ = height;
}

void Screen::report_dpi(float dpi) {
  if (!std::isfinite(dpi) || dpi <= 0.0f) {
    log::warn("screen: the display reported density {}; kept {}", dpi, dpi_);
    return;
  }
  dpi_ = dpi;
}

}  // namespace engine
