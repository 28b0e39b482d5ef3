#pragma once
// The game's window with its OpenGL 3.3 core context: 1280x720 and resizable, full screen on
// request (the desktop's own resolution, so switching is instant).
#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include <string>

namespace client {

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Opens the window and its context; answers false with SDL's reason in `error`.
  bool open(const std::string& title, glm::ivec2 size, bool full_screen, std::string* error);
  bool is_open() const { return window_ != nullptr; }

  void set_full_screen(bool full_screen);
  bool full_screen() const;
  void set_relative_mouse(bool relative);
  /// Whether the mouse really is held (hidden, relative motion): a driver or desktop may refuse.
  bool mouse_captured() const { return SDL_GetRelativeMouseMode() == SDL_TRUE; }
  /// Waits for the display's refresh on each swap (when the driver allows it).
  void set_vsync(bool on);
  /// Size in window points (what mouse events use) and in pixels (what OpenGL draws).
  glm::ivec2 size() const;
  glm::ivec2 drawable_size() const;
  float dpi() const;
  void swap();
  SDL_Window* handle() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool relative_ = false;
  int vsync_ = -1;
};

}  // namespace client
