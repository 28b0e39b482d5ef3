#pragma once
// One TrueType font file in memory, measured and rasterised with stb_truetype. Sizes are pixels
// per em, which is what an interface font size means.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct stbtt_fontinfo;

namespace render {

class FontFace {
 public:
  /// The font in `file`, or null (logged) when it cannot be read or is not a font.
  static std::unique_ptr<FontFace> load(const std::filesystem::path& file);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& name() const { return name_; }

  /// Font units to pixels at `pixels_per_em`.
  float scale(float pixels_per_em) const;
  /// Height above the baseline (positive), below it (negative) and the gap between lines, in pixels.
  float ascent(float pixels_per_em) const { return static_cast<float>(ascent_) * scale(pixels_per_em); }
  float descent(float pixels_per_em) const { return static_cast<float>(descent_) * scale(pixels_per_em); }
  float line_height(float pixels_per_em) const {
    return static_cast<float>(ascent_ - descent_ + line_gap_) * scale(pixels_per_em);
  }

  /// The glyph for a code point (0 is the font's "missing" glyph).
  int glyph_index(char32_t codepoint) const;
  float advance(int glyph, float pixels_per_em) const;
  float kerning(int left_glyph, int right_glyph, float pixels_per_em) const;

  struct Bitmap {
    int width = 0, height = 0;
    /// Offset of the bitmap's top-left corner from the pen on the baseline (y down).
    int offset_x = 0, offset_y = 0;
    std::vector<unsigned char> pixels;  // coverage, one byte per pixel
  };
  Bitmap rasterize(int glyph, float pixels_per_em) const;

 private:
  FontFace() = default;

  std::string name_;
  std::vector<unsigned char> data_;
  std::unique_ptr<stbtt_fontinfo> info_;
  int ascent_ = 0, descent_ = 0, line_gap_ = 0;
};

}  // namespace render
