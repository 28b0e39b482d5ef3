#pragma once
// The controls screen: every action with its key, changed by clicking the action and pressing
// the new key or mouse button (Escape cancels), look inversion, and the defaults back. Every
// change is saved to controls.json at once. Opened with F1, or by the game tapping the virtual
// button "Controls" (a settings screen's "Controls" button); the game hears no input while it
// is open.
#include "platform_sdl/key_bindings.hpp"

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace render {
class UiRenderer;
}

namespace client {

class InputMapper;

class ControlsScreen {
 public:
  /// The virtual button that opens the screen.
  static constexpr const char* kOpenButton = "Controls";

  explicit ControlsScreen(std::filesystem::path file) : file_(std::move(file)) {}

  bool is_open() const { return open_; }
  /// Waiting for the key of an action.
  bool capturing() const { return open_ && capture_.has_value(); }
  /// Opens with `current`, or closes.
  void toggle(const KeyBindings& current);
  void set_window_size(glm::vec2 points, glm::vec2 pixels);

  /// Takes the event while open (answers true); changed bindings go to `mapper` and the file.
  bool handle(const SDL_Event& event, InputMapper& mapper);
  void draw(render::UiRenderer& ui, glm::ivec2 size);

  const KeyBindings& bindings() const { return bindings_; }
  const std::string& status() const { return status_; }

 private:
  struct Hit {
    enum class Kind { Row, Invert, Defaults, Close } kind;
    int row = 0;
    glm::vec2 min{0.0f}, max{0.0f};
  };
  void apply(InputMapper& mapper);
  std::optional<Hit> hit_at(glm::vec2 p) const;
  glm::vec2 to_pixels(int x, int y) const;

  std::filesystem::path file_;
  KeyBindings bindings_ = KeyBindings::defaults();
  bool open_ = false;
  std::optional<int> capture_;
  std::vector<Hit> hits_;
  glm::vec2 hover_{-1.0f};
  glm::vec2 points_{1280.0f, 720.0f}, pixels_{1280.0f, 720.0f};
  std::string status_;
};

}  // namespace client
