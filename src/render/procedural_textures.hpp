#pragma once
// Surface patterns made at start-up (no image files ship with the game): each is a tile of
// brightness and groove values that the lit shader multiplies into the material's colour, so one
// pattern serves every colour. Made on the CPU, deterministically, so tests can look at them.
#include <cstdint>
#include <string_view>
#include <vector>

namespace render {

struct TextureImage {
  int width = 0;
  int height = 0;
  /// RGBA, 8 bits each, rows from the top. RGB: the brightness multiplier over 1.25 (255 = 1.25x);
  /// A: 255 on flat surface, lower in grooves and seams (darkened and roughened by the shader).
  std::vector<std::uint8_t> rgba;
  /// Metres of surface one tile covers.
  float world_size = 1.0f;

  bool empty() const { return width == 0 || height == 0; }
};

/// The patterns the renderer knows, as level materials name them in "_Pattern".
inline constexpr std::string_view kPatternNames[] = {"planks", "slabs",  "corrugated", "hazard", "grating",
                                                     "bricks", "plaster", "sand",       "ripples"};

/// The tile of `pattern`; empty for a name it does not know.
TextureImage make_pattern_texture(std::string_view pattern, int size = 256);

/// Brightness that a texel value stands for (the shader's decoding, for tests).
inline float pattern_brightness(std::uint8_t value) { return static_cast<float>(value) / 255.0f * 1.25f; }

}  // namespace render
