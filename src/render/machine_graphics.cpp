#include "render/machine_graphics.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>
#include <thread>

namespace render {

bool is_software_rasterizer(std::string_view gl_renderer) {
  std::string name(gl_renderer);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 5> kSoftware = {"llvmpipe", "softpipe", "swiftshader", "software rasterizer",
                                                          "swrast"};
  return std::any_of(kSoftware.begin(), kSoftware.end(), [&](std::string_view s) { return name.find(s) != std::string::npos; });
}

int graphics_quality_level(std::string_view gl_renderer, int raster_threads) {
  if (!is_software_rasterizer(gl_renderer)) return 3;
  // At 1280x720 two threads hold level 1 at 20 to 30 frames a second and level 2 under 20; the
  // frame goes with the threads, so level 2 wants about three times as many.
  if (raster_threads <= 1) return 0;
  return raster_threads >= 6 ? 2 : 1;
}

int software_raster_threads() {
  if (const char* value = std::getenv("LP_NUM_THREADS"); value && *value) {
    int n = 0;
    const char* end = value + std::char_traits<char>::length(value);
    if (const auto [p, ec] = std::from_chars(value, end, n); ec == std::errc() && p == end && n >= 0)
      return std::max(n, 1);  // 0 rasterizes on the drawing thread itself
  }
  return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

int current_graphics_quality_level() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return graphics_quality_level(name ? name : "", software_raster_threads());
}

}  // namespace render
