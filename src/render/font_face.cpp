/*
 * Reads a font file into memory and answers glyph measures and coverage bitmaps by scaling the
 * font's own units to pixels. Objects come only from load(), so every other method can count on a
 * parsed info_. That structure points into data_, whose bytes must therefore stay unchanged and in
 * place while the face lives.
 */
#include "render/font_face.hpp"

#include "engine/log.hpp"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace render {

// Defined here because deleting info_ needs the complete stbtt_fontinfo, which the header only
// declares.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::log::error("render: the font {} cannot be read", file.string());
    return nullptr;
  }
  std::unique_ptr<FontFace> face(new FontFace());
  face->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  face->name_ = file.stem().string();
  face->info_ = std::make_unique<stbtt_fontinfo>();
  // An empty file has no bytes to inspect, so it takes the failure path directly.
  const int offset = face->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(face->info_.get(), face->data_.data(), offset)) {
    engine::log::error("render: {} is not a TrueType font", file.string());
    return nullptr;
  }
  stbtt_GetFontVMetrics(face->info_.get(), &face->ascent_, &face->descent_, &face->line_gap_);
  return face;
}

float FontFace::scale(float pixels_per_em) const {
  return stbtt_ScaleForMappingEmToPixels(info_.get(), pixels_per_em);
}

int FontFace::glyph_index(char32_t codepoint) const {
  return stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
}

float FontFace::advance(int glyph, float pixels_per_em) const {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &bearing);
  return static_cast<float>(advance) * scale(pixels_per_em);
}

float FontFace::kerning(int left_glyph, int right_glyph, float pixels_per_em) const {
  return static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(), left_glyph, right_glyph)) * scale(pixels_per_em);
}

FontFace::Bitmap FontFace::rasterize(int glyph, float pixels_per_em) const {
  Bitmap b;
  const float s = scale(pixels_per_em);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(info_.get(), glyph, s, s, &x0, &y0, &x1, &y1);
  b.width = x1 - x0;
  b.height = y1 - y0;
  b.offset_x = x0;
  b.offset_y = y0;
  // Glyphs without ink, such as a space, have an empty box and return no pixels.
  if (b.width <= 0 || b.height <= 0) {
    b.width = b.height = 0;
    return b;
  }
  b.pixels.assign(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height), 0);
  // The row stride equals the width, so rows are packed without gaps, as GlyphAtlas::get expects
  // when it copies them.
  stbtt_MakeGlyphBitmap(info_.get(), b.pixels.data(), b.width, b.height, b.width, s, s, glyph);
  return b;
}

}  // namespace render
