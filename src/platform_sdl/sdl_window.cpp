/*
 * Owns the window and its OpenGL context, which open creates together and the destructor releases.
 * The setters skip a request that changes nothing, so they can be called every frame. The size and
 * DPI queries answer with harmless values before the window is open, and swap then does nothing.
 */
#include "platform_sdl/sdl_window.hpp"

#include "engine/log.hpp"

#include <epoxy/gl.h>

namespace client {

// The mouse is let go first and the context goes before the window it was made for. The checks let
// an object that was never opened be destroyed too.
SdlWindow::~SdlWindow() {
  if (relative_) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::open(const std::string& title, glm::ivec2 size, bool full_screen, std::string* error) {
  // SDL reads these attributes while it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // The outline round a targeted figure is kept off the figure itself with the stencil.
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (!window_) {
    if (error) *error = std::string("the window cannot be opened: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    if (error) *error = std::string("OpenGL 3.3 is not available: ") + SDL_GetError();
    // is_open looks only at window_, so a window without a context must not stay behind.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  // glGetString below needs a current context.
  SDL_GL_MakeCurrent(window_, context_);
  SDL_SetWindowMinimumSize(window_, 320, 180);
  engine::log::info("client: OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return true;
}

void SdlWindow::set_full_screen(bool full_screen) {
  if (!window_ || full_screen == this->full_screen()) return;
  if (SDL_SetWindowFullscreen(window_, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    engine::log::warn("client: full screen cannot be {}: {}", full_screen ? "entered" : "left", SDL_GetError());
}

bool SdlWindow::full_screen() const {
  // SDL is asked each time, so a change made outside set_full_screen is seen as well.
  return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlWindow::set_vsync(bool on) {
  // vsync_ starts at -1, which equals neither 0 nor 1, so the first call always reaches the
  // driver. The request is stored even if the driver refuses it, so it is not repeated each frame.
  if (!window_ || vsync_ == static_cast<int>(on)) return;
  vsync_ = static_cast<int>(on);
  // Vertical sync is a nicety: some drivers (the virtual X server) refuse it.
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) SDL_GL_SetSwapInterval(0);
}

void SdlWindow::set_relative_mouse(bool relative) {
  if (relative == relative_) return;
  // This holds what was asked for; mouse_captured tells what SDL really did.
  relative_ = relative;
  SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

glm::ivec2 SdlWindow::size() const {
  // One rather than zero, so that a ratio of the two is defined before the window opens.
  int w = 1, h = 1;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 SdlWindow::drawable_size() const {
  int w = 1, h = 1;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

float SdlWindow::dpi() const {
  float d = 96.0f;
  if (window_ && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &d, nullptr, nullptr) != 0) d = 96.0f;
  // Catches a display that reports success with a DPI of zero.
  return d > 0.0f ? d : 96.0f;
}

void SdlWindow::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace client
