#pragma once
// Glyph bitmaps packed on shelves into one coverage image as they are first drawn, keyed by font,
// glyph and whole pixel size. The interface renderer uploads the changed part each frame.
#include "render/font_face.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace render {

class GlyphAtlas {
 public:
  /// Largest pixel size rasterised; bigger text scales these bitmaps up.
  static constexpr int kMaxPixelSize = 128;

  explicit GlyphAtlas(int size = 2048);

  struct Glyph {
    /// Texture coordinates of the bitmap (0 to 1, y down).
    glm::vec2 uv_min{0.0f}, uv_max{0.0f};
    /// Bitmap offset from the pen and bitmap size, in pixels at the rasterised size.
    glm::vec2 offset{0.0f}, size{0.0f};
  };

  /// The glyph at `pixel_size` (clamped to 1..kMaxPixelSize), rasterised on first use. When the
  /// image is full it is emptied and starts again (generation() changes).
  const Glyph& get(const FontFace& face, int face_id, int glyph, int pixel_size);

  int size() const { return size_; }
  const std::vector<unsigned char>& pixels() const { return pixels_; }
  std::uint64_t generation() const { return generation_; }
  std::size_t glyph_count() const { return glyphs_.size(); }
  /// Rows changed since the last take_dirty_rows() (empty range when none): [first, last).
  std::pair<int, int> take_dirty_rows();
  /// Empties the atlas when more than `fraction` of its rows are used (call between frames).
  void trim(float fraction = 0.9f);

 private:
  void reset();

  int size_;
  std::vector<unsigned char> pixels_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  int shelf_x_ = 0, shelf_y_ = 0, shelf_height_ = 0;
  int dirty_min_ = 0, dirty_max_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace render
