// The surface patterns made at start-up: each one real, tiling without a seam, and different from
// the others, so the two places read as different materials.
#include "render/icon_atlas.hpp"
#include "render/procedural_textures.hpp"
#include "render/quality_profile.hpp"

#include "engine/ui/sprites.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace render {
namespace {

// Reads only the first of a pixel's four bytes, with rows stored one after another: in a 128-wide
// image, pixel (1, 2) starts at byte (2 * 128 + 1) * 4 = 1028. The caller keeps x and y inside the
// image, as nothing here checks them.
float brightness(const TextureImage& t, int x, int y) {
  return pattern_brightness(t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4]);
}

class Pattern : public ::testing::TestWithParam<std::string_view> {};

TEST_P(Pattern, TilesWithoutASeamAndIsNotFlat) {
  const TextureImage t = make_pattern_texture(GetParam(), 128);
  ASSERT_FALSE(t.empty());
  EXPECT_GT(t.world_size, 0.0f);
  // Across the wrap the step between neighbours is no bigger than the typical step inside.
  double inside = 0.0, across = 0.0, lo = 10.0, hi = -10.0;
  for (int y = 0; y < t.height; ++y) {
    // Stopping one short of the width keeps x + 1 inside the row; the pair that wraps from the
    // last column to the first is summed apart, in `across`.
    for (int x = 0; x + 1 < t.width; ++x) inside += std::abs(brightness(t, x + 1, y) - brightness(t, x, y));
    across += std::abs(brightness(t, 0, y) - brightness(t, t.width - 1, y));
    for (int x = 0; x < t.width; ++x) {
      lo = std::min<double>(lo, brightness(t, x, y));
      hi = std::max<double>(hi, brightness(t, x, y));
    }
  }
  // Sums become averages per step, so the two can be compared: at 128x128 there are 128 * 127 =
  // 16256 steps inside but only 128 across the wrap.
  inside /= static_cast<double>(t.height * (t.width - 1));
  across /= static_cast<double>(t.height);
  // The factor leaves room for a pattern edge that falls on the border, and the constant for
  // patterns whose inner steps are close to zero.
  EXPECT_LE(across, inside * 4.0 + 0.02) << "a seam where the tile repeats";
  EXPECT_GT(hi - lo, 0.05) << "the pattern is flat";
}

INSTANTIATE_TEST_SUITE_P(Names, Pattern, ::testing::ValuesIn(kPatternNames),
                         [](const auto& info) { return std::string(info.param); });

TEST(PatternTextures, AnUnknownNameGivesNoTextureAndNamesGiveDifferentOnes) {
  EXPECT_TRUE(make_pattern_texture("marble").empty());
  // Both are made at the same size, so the arrays differ in their pixels and not merely in length.
  EXPECT_NE(make_pattern_texture("planks", 64).rgba, make_pattern_texture("bricks", 64).rgba);
  EXPECT_EQ(make_pattern_texture("sand", 64).rgba, make_pattern_texture("sand", 64).rgba) << "the same every start";
}

TEST(Icons, EveryIconNameHasAShapeInTheAtlas) {
  const IconAtlasImage atlas = make_icon_atlas();
  int index = 0;
  for (std::string_view name : engine::sprites::kIconNames) {
    // The running index ties the atlas to the order of kIconNames: a name must give its own
    // position, with or without the "icon_" prefix. A name not found gives an empty optional,
    // which equals no index.
    ASSERT_EQ(icon_index("icon_" + std::string(name)), index);
    EXPECT_EQ(icon_index(name), index);
    // Cells fill row by row; with 8 columns, for example, index 10 would be column 2, row 1.
    const int ox = (index % IconAtlasImage::kColumns) * IconAtlasImage::kCell;
    const int oy = (index / IconAtlasImage::kColumns) * IconAtlasImage::kCell;
    int covered = 0;
    for (int y = 0; y < IconAtlasImage::kCell; ++y)
      for (int x = 0; x < IconAtlasImage::kCell; ++x)
        covered += atlas.rgba[(static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(atlas.width) + static_cast<std::size_t>(ox + x)) * 4 + 3] > 128;
    // Too few opaque pixels means a missing shape, and three quarters of the cell or more means a
    // filled block rather than an icon.
    EXPECT_GT(covered, 60) << name;
    EXPECT_LT(covered, IconAtlasImage::kCell * IconAtlasImage::kCell * 3 / 4) << name;
    ++index;
  }
  EXPECT_FALSE(icon_index("icon_unicorn").has_value());
}

TEST(QualityLevels, EachLevelUpDrawsMoreAndBetter) {
  for (int level = 1; level < 4; ++level) {
    const QualityProfile lower = quality_profile(level - 1), higher = quality_profile(level);
    EXPECT_GE(higher.min_render_scale, lower.min_render_scale);
    EXPECT_GE(higher.frame_budget_ms, lower.frame_budget_ms) << "the look before the frame rate, going up";
    EXPECT_GE(higher.shadow_map_size, lower.shadow_map_size);
    // Draw distance must grow strictly at each step, while the other settings compared here may
    // stay equal between neighbouring levels.
    EXPECT_GT(higher.draw_distance, lower.draw_distance);
    EXPECT_GE(higher.max_point_lights, lower.max_point_lights);
  }
  const QualityProfile low = quality_profile(0), ultra = quality_profile(3);
  EXPECT_EQ(low.shadow_map_size, 0) << "low draws no shadows";
  EXPECT_FALSE(low.edge_smoothing) << "and no post effects";
  EXPECT_LE(low.min_render_scale, 0.5f) << "and may drop to the lowest scale";
  EXPECT_NEAR(low.frame_budget_ms, 1000.0f / 60.0f, 0.01f) << "to hold 60 frames a second";
  EXPECT_TRUE(ultra.edge_smoothing && ultra.soft_shadows && ultra.moving_shadows) << "ultra is the full look";
  EXPECT_EQ(ultra.max_point_lights, 4) << "the four nearest lamps light a surface";
  // Levels outside 0 to 3 act as the nearest end: -5 matches level 0 and 9 matches level 3 in the
  // field compared.
  EXPECT_EQ(quality_profile(-5).min_render_scale, low.min_render_scale);
  EXPECT_EQ(quality_profile(9).edge_smoothing, ultra.edge_smoothing);
}

}  // namespace
}  // namespace render
