#pragma once
// One thing for the renderer to draw, as `UiSystem::collect_draw_items` hands it over: plain
// values in screen pixels (origin bottom-left, y up), in draw order.
#include "engine/object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/interactive.hpp"
#include "engine/ui/text.hpp"

#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <string>

namespace engine {

struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  /// The object drawn, valid until the frame's destroyed objects go.
  Entity* object = nullptr;
  ObjectId object_id = 0;
  int sort_order = 0;
  bool overlay = true;

  /// The rectangle, turned with the object: bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec2, 4> corners{};
  /// Its bounds.
  Rect screen_rect;
  /// Centre, unturned size (scale included) and turn in degrees, counter-clockwise.
  glm::vec2 center{0.0f};
  glm::vec2 size{0.0f};
  float rotation_degrees = 0.0f;
  /// Pixels per canvas unit along the object's up axis, its scales and the canvas's together
  /// (font sizes are in canvas units).
  float scale_factor = 1.0f;
  /// Colour with the widget state's tint and the interface group' alpha applied.
  glm::vec4 color{1.0f};
  /// Set when a mask above clips the item: draw only inside this rectangle.
  std::optional<Rect> clip_rect;

  // Image
  std::string sprite;
  ImageType image_type = ImageType::Simple;
  FillMethod fill_method = FillMethod::Horizontal;
  float fill_amount = 1.0f;
  int fill_origin = 0;
  bool fill_clockwise = true;
  bool preserve_aspect = false;

  // Text
  std::string text;
  std::string font;
  int font_size = 14;
  FontStyle font_style = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool best_fit = false;
  int min_size = 10;
  int max_size = 40;
  float line_spacing = 1.0f;

  /// The state of the widget whose look this graphic is (a button's background), if any.
  std::optional<InteractionState> selection_state;
};

}  // namespace engine
