#pragma once
// A label. Laying the glyphs out (and best fit) is the renderer's job: this is what to show.
#include "engine/ui/visual.hpp"

#include <string>

namespace engine {

/// Where the text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

class Text final : public Visual {
 public:
  Kind visual_kind() const override { return Kind::Text; }

  std::string text;
  /// Font name for the renderer; empty is the game's default font.
  std::string font;
  int font_size = 14;
  FontStyle font_style = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Shrinks or grows the size between min_size and max_size so the text fills its rectangle.
  bool best_fit = false;
  int min_size = 10;
  int max_size = 40;
  float line_spacing = 1.0f;
};

}  // namespace engine
