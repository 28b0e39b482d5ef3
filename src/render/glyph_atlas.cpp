/*
 * Rasterises a glyph at its first request, copies it onto the current shelf of a square image and
 * remembers where it went. The changed rows are gathered until take_dirty_rows() hands them over.
 * A reset drops all glyphs, so references and texture coordinates obtained earlier no longer hold
 * once generation() has changed.
 */
#include "render/glyph_atlas.hpp"

#include <algorithm>

namespace render {
namespace {
constexpr int kPadding = 1;
}

GlyphAtlas::GlyphAtlas(int size) : size_(std::max(size, 64)) {
  pixels_.assign(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 0);
  // A first row above the last marks an empty range, and the first min and max in get() then set
  // both ends.
  dirty_min_ = size_;
  dirty_max_ = 0;
}

void GlyphAtlas::reset() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  glyphs_.clear();
  shelf_x_ = shelf_y_ = shelf_height_ = 0;
  // The cleared image differs everywhere, so every row has to be uploaded.
  dirty_min_ = 0;
  dirty_max_ = size_;
  ++generation_;
}

void GlyphAtlas::trim(float fraction) {
  // With 2048 rows and the default fraction, this resets once more than 1843 rows are taken.
  if (static_cast<float>(shelf_y_ + shelf_height_) > fraction * static_cast<float>(size_)) reset();
}

std::pair<int, int> GlyphAtlas::take_dirty_rows() {
  std::pair<int, int> rows{dirty_min_, dirty_max_};
  if (rows.first >= rows.second) rows = {0, 0};
  dirty_min_ = size_;
  dirty_max_ = 0;
  return rows;
}

const GlyphAtlas::Glyph& GlyphAtlas::get(const FontFace& face, int face_id, int glyph, int pixel_size) {
  pixel_size = std::clamp(pixel_size, 1, kMaxPixelSize);
  // Face, pixel size and glyph sit in separate bits (from 48, 32 and 0). The clamp above keeps the
  // size well inside its 16 bits.
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(face_id)) << 48) |
                            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pixel_size)) << 32) |
                            static_cast<std::uint32_t>(glyph);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  const FontFace::Bitmap bitmap = face.rasterize(glyph, static_cast<float>(pixel_size));
  Glyph g;
  g.offset = {static_cast<float>(bitmap.offset_x), static_cast<float>(bitmap.offset_y)};
  g.size = {static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
  if (bitmap.width > 0 && bitmap.height > 0) {
    const int w = bitmap.width + kPadding, h = bitmap.height + kPadding;
    // A new shelf starts below the tallest glyph of the current one.
    if (shelf_x_ + w > size_) {
      shelf_y_ += shelf_height_;
      shelf_x_ = 0;
      shelf_height_ = 0;
    }
    // The second attempt starts from an empty image, so it relies on one padded glyph fitting
    // there.
    if (shelf_y_ + h > size_) {
      reset();
      return get(face, face_id, glyph, pixel_size);
    }
    for (int row = 0; row < bitmap.height; ++row)
      std::copy_n(&bitmap.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.width)], bitmap.width,
                  &pixels_[static_cast<std::size_t>(shelf_y_ + row) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(shelf_x_)]);
    const float s = static_cast<float>(size_);
    g.uv_min = {static_cast<float>(shelf_x_) / s, static_cast<float>(shelf_y_) / s};
    g.uv_max = {static_cast<float>(shelf_x_ + bitmap.width) / s, static_cast<float>(shelf_y_ + bitmap.height) / s};
    dirty_min_ = std::min(dirty_min_, shelf_y_);
    dirty_max_ = std::max(dirty_max_, shelf_y_ + bitmap.height);
    shelf_x_ += w;
    shelf_height_ = std::max(shelf_height_, h);
  }
  // Glyphs without pixels are stored too, with size zero, so they are not rasterised again.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace render
