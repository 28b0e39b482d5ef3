#pragma once
// Screens photographed at several window sizes and held to the layout check with the real font's
// glyphs: a size case per window, and a fixture whose `look_at` step checks the screen as it is
// and asks for its picture.
#include "engine/ui/layout_check.hpp"
#include "render/font_face.hpp"
#include "render/shot_harness.hpp"
#include "render/ui_renderer.hpp"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace shot_test {

/// Where a text's glyphs fall on the screen, laid out with the client's own fonts. The block's line
/// height carries the font's leading above the capitals and below the descenders; a tenth of an em
/// of it on each side may hang over the rectangle without any glyph doing so.
inline std::optional<engine::Rect> glyph_extent(const engine::UiDrawItem& item) {
  static const std::unique_ptr<render::FontFace> regular = render::FontFace::load(render::UiRenderer::kRegularFontFile);
  static const std::unique_ptr<render::FontFace> bold = render::FontFace::load(render::UiRenderer::kBoldFontFile);
  const bool is_bold = item.font_style == engine::FontStyle::Bold || item.font_style == engine::FontStyle::BoldItalic;
  const render::FontFace* face = is_bold ? bold.get() : regular.get();
  if (!face) return std::nullopt;
  const render::PlacedText placed = render::place_text(*face, item);
  engine::Rect r = placed.bounds;
  const float leading = 0.1f * placed.block.pixel_size;
  if (r.height() > 2.0f * leading) {
    r.min.y += leading;
    r.max.y -= leading;
  }
  return r;
}

struct SizeCase {
  const char* name;
  glm::ivec2 size;
};

inline void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

/// The three window sizes every screen is photographed at.
inline auto window_sizes() {
  return ::testing::Values(SizeCase{"800x600", {800, 600}}, SizeCase{"1280x720", {1280, 720}},
                           SizeCase{"1920x1080", {1920, 1080}});
}

class LayoutShots : public ::testing::TestWithParam<SizeCase> {
 protected:
  /// Checks the screen's layout now and asks for a picture named after it and the window.
  Step look_at(const std::string& screen) {
    return [this, screen](ShotGame& g) {
      engine::LayoutCheckOptions options;
      options.text_extent = glyph_extent;
      for (const auto& p : engine::check_layout(engine::UiSystem::of(g.engine()), options))
        problems.push_back(screen + ": " + p.describe());
      return shots.shoot(screen + "_" + GetParam().name)(g);
    };
  }
  std::string problem_list() const {
    std::string list;
    for (const auto& p : problems) list += "\n  " + p;
    return list;
  }
  FrameShots shots;
  std::vector<std::string> problems;
};

}  // namespace shot_test
