#pragma once
// What the autoplay player sees of the interface on one frame: the widgets it could press (by
// object name, with their place on the screen), the texts drawn and the pictures drawn (by object
// name; a picture with how far it is turned, as an arrow on the HUD is). It is read
// from the interface's own lists, the same ones the renderer draws, so nothing hidden or covered
// is ever "seen".
#include "engine/object.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/interactive.hpp"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace autoplay {

class ScreenView {
 public:
  struct SeenWidget {
    engine::WeakRef<engine::Entity> object;
    std::string name;
    engine::Interactive::Kind kind = engine::Interactive::Kind::Other;
    engine::Rect rect;
    bool interactable = false;
  };
  struct SeenText {
    engine::WeakRef<engine::Entity> object;
    std::string name;
    std::string text;
    engine::Rect rect;
  };

  struct SeenImage {
    engine::WeakRef<engine::Entity> object;
    std::string name;
    engine::Rect rect;
    /// Turned this many degrees counter-clockwise.
    float rotation_degrees = 0.0f;
  };

  /// Reads the screen as the frame just run left it.
  void refresh(engine::Engine& engine);
  /// The frame (engine frame count) of the last refresh.
  long long frame() const { return frame_; }

  /// A widget with this name that a tap at its centre would reach (greyed-out ones included),
  /// optionally only one below an object named `under`.
  const SeenWidget* widget(std::string_view name, std::string_view under = {}) const;
  /// The same, but only when it can be used.
  const SeenWidget* usable(std::string_view name, std::string_view under = {}) const;
  /// The text drawn by an object of this name (below `under` when given).
  std::optional<std::string> text(std::string_view name, std::string_view under = {}) const;
  /// The text as a whole number (its leading digits), when it shows one.
  std::optional<int> number(std::string_view name, std::string_view under = {}) const;
  /// A picture drawn by an object of this name (below `under` when given).
  const SeenImage* image(std::string_view name, std::string_view under = {}) const;
  /// Some drawn text equals `content`.
  bool shows(std::string_view content) const;

  const std::vector<SeenWidget>& widgets() const { return widgets_; }
  const std::vector<SeenText>& texts() const { return texts_; }
  /// Names of the reachable widgets in draw order, joined (what changed on the screen).
  const std::string& signature() const { return signature_; }

  /// Whether `object` has an ancestor (or is itself) named `name`.
  static bool is_under(const engine::Entity& object, std::string_view name);
  /// The leading whole number of `text` ("12 / 30" is 12, "-3" is -3), if it starts with one.
  static std::optional<int> leading_number(std::string_view text);

 private:
  std::vector<SeenWidget> widgets_;
  std::vector<SeenText> texts_;
  std::vector<SeenImage> images_;
  std::string signature_;
  long long frame_ = -1;
};

}  // namespace autoplay
