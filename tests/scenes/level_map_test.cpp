// Writes top-down pictures of the shipped levels into the build folder (env1_map.png,
// env1_plan.png, ...) so that a person can look at the layout, and checks what they show.
#include "engine/navigation/nav_mesh.hpp"
#include "scenes/level_geometry.hpp"
#include "scenes/level_loader.hpp"
#include "scenes/level_map.hpp"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace scenes {
namespace {

void write_png(const std::filesystem::path& file, const LevelMapImage& image) {
  ASSERT_NE(stbi_write_png(file.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3), 0)
      << "could not write " << file;
}

class LevelMapTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelMapTest, DrawsTheLevelWithItsMeshAndStarts) {
  const core::LevelLayout layout = load_level_layout(level_file(GetParam()));
  auto nav = engine::NavMesh::build(navigation_geometry(layout));
  ASSERT_TRUE(nav);
  const std::filesystem::path dir = GRAYLOCK_BUILD_DIR;
  std::filesystem::create_directories(dir);

  LevelMapOptions whole;
  whole.pixels_per_metre = 6.0f;
  const LevelMapImage map = render_level_map(layout, whole, &*nav);
  ASSERT_GT(map.width, 100);
  ASSERT_EQ(map.rgb.size(), static_cast<std::size_t>(map.width) * map.height * 3);
  write_png(dir / (layout.name + "_map.png"), map);
  LevelMapOptions plan = whole;
  plan.cut_height = 2.1f;  // below door lintels, so that doors show
  write_png(dir / (layout.name + "_plan.png"), render_level_map(layout, plan, &*nav));
  // Pictures of every slot's people only when asked: GRAYLOCK_LEVEL_SLOT_MAPS=1.
  if (const char* all = std::getenv("GRAYLOCK_LEVEL_SLOT_MAPS"); all && std::string(all) == "1")
    for (const auto& slot : layout.slots) {
      LevelMapOptions options = plan;
      options.slot = slot.slot;
      write_png(dir / (layout.name + "_slot" + std::to_string(slot.slot) + ".png"),
                render_level_map(layout, options, &*nav));
    }

  // The player start of the first slot is drawn in its cyan marker.
  const auto& start = layout.slots.front().player.position;
  const int px = static_cast<int>((start.x - (layout.boundary.min.x - 4.0f)) * whole.pixels_per_metre);
  const int py = static_cast<int>(((layout.boundary.max.y + 4.0f) - start.z) * whole.pixels_per_metre);
  const std::size_t at = (static_cast<std::size_t>(py) * map.width + px) * 3;
  EXPECT_LT(map.rgb[at], 120);
  EXPECT_GT(map.rgb[at + 2], 200);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelMapTest, ::testing::Values("env1", "env2"));

}  // namespace
}  // namespace scenes
