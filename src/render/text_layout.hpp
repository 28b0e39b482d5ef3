#pragma once
// Lays a label out in pixels: UTF-8 decoding, the simple rich-text colour tags, word wrapping,
// line spacing and the largest size that fits for best fit. Pure CPU work, so tests measure it.
#include "render/font_face.hpp"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace render {

struct PlacedGlyph {
  int glyph = 0;
  char32_t codepoint = 0;
  /// Pen position on the baseline, from the block's top-left corner (y down), in pixels.
  glm::vec2 pen{0.0f};
  int line = 0;
  /// Set inside a <color=...> span.
  std::optional<glm::vec4> color;
};

struct TextBlock {
  std::vector<PlacedGlyph> glyphs;
  std::vector<float> line_widths;
  float pixel_size = 0.0f;
  float line_height = 0.0f;
  /// Width of the widest line and height of all lines.
  glm::vec2 size{0.0f};
};

/// Code points of UTF-8 `text`; malformed bytes become U+FFFD.
std::u32string decode_utf8(std::string_view text);

/// Lays `text` out at `pixel_size` (pixels per em), wrapping at `max_width` pixels (0 or less:
/// only at line breaks). Rich-text tags <color=#RRGGBB[AA]>/<color=name>...</color> colour
/// their span; <b>, <i> and <size=..> tags are taken out.
TextBlock layout_text(const FontFace& face, std::string_view text, float pixel_size, float max_width,
                      float line_spacing = 1.0f);

/// The largest whole pixel size from `min_size` to `max_size` at which the wrapped text fits in
/// `box` (pixels); `min_size` when none fits.
float best_fit_size(const FontFace& face, std::string_view text, glm::vec2 box, float min_size, float max_size,
                    float line_spacing = 1.0f);

}  // namespace render
