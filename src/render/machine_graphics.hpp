#pragma once
// What the machine's graphics hold: the highest quality level whose frames it draws in time. A
// software rasterizer shades every pixel on the processor's threads, so it holds the low levels
// only, more with more threads; a graphics card holds every level (the memory decides there).
#include <string_view>

namespace render {

/// Whether the driver named `gl_renderer` (GL_RENDERER) rasterizes on the processor.
bool is_software_rasterizer(std::string_view gl_renderer);

/// The highest engine quality level (0 low to 3 ultra) the driver `gl_renderer` holds with
/// `raster_threads` threads of the processor to rasterize on (used for software drivers only).
int graphics_quality_level(std::string_view gl_renderer, int raster_threads);

/// The threads a software rasterizer of this process draws with: its LP_NUM_THREADS, or the
/// processor's threads.
int software_raster_threads();

/// graphics_quality_level() of the current GL context.
int current_graphics_quality_level();

}  // namespace render
