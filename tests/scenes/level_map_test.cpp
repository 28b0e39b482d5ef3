// Writes top-down pictures of the shipped levels into the build folder (env1_map.png,
// env1_plan.png, ...) so that a person can look at the layout, and checks what they show.
#include "agents/navigation/nav_mesh.hpp"
#include "scenes/level_geometry.hpp"
#include "scenes/level_loader.hpp"
#include "scenes/level_map.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace scenes {
namespace {

// A PNG with stored (uncompressed) deflate blocks: the test program links no image library, and a
// debugging picture needs no compression.
class PngWriter {
 public:
  static std::string encode(const LevelMapImage& image) {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(image.height) * (image.width * 3 + 1));
    for (int y = 0; y < image.height; ++y) {
      raw.push_back('\0');  // no filter
      raw.append(reinterpret_cast<const char*>(&image.rgb[static_cast<std::size_t>(y) * image.width * 3]),
                 static_cast<std::size_t>(image.width) * 3);
    }
    std::string z = "\x78\x01";
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
      const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
      const bool last = at + n >= raw.size();
      z.push_back(last ? '\1' : '\0');
      z.push_back(static_cast<char>(n & 0xFF));
      z.push_back(static_cast<char>(n >> 8));
      z.push_back(static_cast<char>(~n & 0xFF));
      z.push_back(static_cast<char>((~n >> 8) & 0xFF));
      z.append(raw, at, n);
      at += n;
      if (last) break;
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
      a = (a + c) % 65521;
      b = (b + a) % 65521;
    }
    append_u32(z, (b << 16) | a);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    append_u32(header, static_cast<std::uint32_t>(image.width));
    append_u32(header, static_cast<std::uint32_t>(image.height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
  }

 private:
  static void append_u32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
  }
  static std::uint32_t crc(const std::string& data) {
    static const auto table = [] {
      std::array<std::uint32_t, 256> t{};
      for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
      }
      return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : data) c = table[(c ^ ch) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
  }
  static void chunk(std::string& out, const char* type, const std::string& data) {
    append_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type) + data;
    out += body;
    append_u32(out, crc(body));
  }
};

void write_png(const std::filesystem::path& file, const LevelMapImage& image) {
  std::ofstream out(file, std::ios::binary);
  out << PngWriter::encode(image);
}

class LevelMapTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelMapTest, DrawsTheLevelWithItsMeshAndStarts) {
  const LevelLayout layout = load_level_layout(level_file(GetParam()));
  auto nav = agents::NavMesh::build(navigation_geometry(layout));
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
