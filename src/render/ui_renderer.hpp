#pragma once
// Draws the interface's draw list (UiSystem::collect_draw_items) and the client's own overlays:
// images as plain, rounded or filled rectangles, the procedural sprites and icons, and text in
// DejaVu Sans (regular and bold) through a glyph atlas. Widgets get the game's look here: panels
// cast a soft shadow, buttons show hover and press, labels carry a faint shadow for legibility.
#include "engine/ui/text.hpp"
#include "engine/ui/ui_draw_item.hpp"
#include "render/canvas_2d.hpp"
#include "render/font_face.hpp"
#include "render/glyph_atlas.hpp"
#include "render/text_layout.hpp"

#include <epoxy/gl.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace render {

/// A text item laid out as the interface renderer draws it: its lines at the item's size (or
/// the best-fit size), wrapped to its rectangle and placed by its alignment.
struct PlacedText {
  TextBlock block;
  /// The block's top-left corner in screen pixels (y up).
  glm::vec2 top_left{0.0f};
  /// Each line's horizontal offset from the rectangle's left edge.
  std::vector<float> line_offsets;
  /// The screen rectangle the lines take.
  engine::Rect bounds;
};
PlacedText place_text(const FontFace& face, const engine::UiDrawItem& item);

class UiRenderer {
 public:
  static constexpr const char* kRegularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Loads the fonts and makes the textures; answers false when the fonts are missing (text is
  /// then not drawn, everything else is).
  bool init();

  Canvas2D& canvas() { return canvas_; }
  /// Starts a frame of `size` pixels.
  void begin(glm::ivec2 size);
  /// Draws the interface items, in order.
  void draw_items(const std::vector<engine::UiDrawItem>& items);
  /// Uploads new glyphs and draws everything gathered.
  void end();

  /// Text in the box [min, max] (pixels, y up), placed by `alignment`, wrapped to the box when
  /// `wrap`. Answers the size of the laid-out block.
  glm::vec2 text(std::string_view text, glm::vec2 min, glm::vec2 max, float pixel_size, glm::vec4 color, bool bold,
                 engine::TextAnchor alignment = engine::TextAnchor::UpperLeft, bool wrap = false, float line_spacing = 1.0f,
                 bool shadow = false);
  glm::vec2 measure(std::string_view text, float pixel_size, bool bold) const;
  bool has_fonts() const { return regular_ && bold_; }
  /// Glyphs and interface items drawn since begin().
  int glyphs_drawn() const { return glyphs_drawn_; }
  int items_drawn() const { return items_drawn_; }
  const FontFace* face(bool bold) const { return bold ? bold_.get() : regular_.get(); }

 private:
  void draw_image(const engine::UiDrawItem& item);
  void draw_text_item(const engine::UiDrawItem& item);
  void draw_scope(const engine::UiDrawItem& item, glm::vec4 color);
  void draw_rays(const engine::UiDrawItem& item, glm::vec4 color);
  void draw_medal(const engine::UiDrawItem& item, glm::vec4 color);
  void draw_block(const FontFace& face, int face_id, const TextBlock& block, glm::vec2 top_left, glm::vec4 color);
  void upload_atlas();

  Canvas2D canvas_;
  std::unique_ptr<FontFace> regular_, bold_;
  GlyphAtlas atlas_{2048};
  GLuint atlas_texture_ = 0;
  std::uint64_t uploaded_generation_ = ~0ull;
  GLuint icon_texture_ = 0;
  std::set<std::string, std::less<>> unknown_sprites_;
  int glyphs_drawn_ = 0;
  int items_drawn_ = 0;
};

}  // namespace render
