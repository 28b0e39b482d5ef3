// What a machine's graphics hold, as a table of machines: a software rasterizer by its threads,
// a graphics card every level; and the threads a software rasterizer draws with.
#include "render/machine_graphics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

// Pins down the quality level chosen from a driver's name and thread count, which names count as
// software rasterizers, and how many threads such a rasterizer is taken to use. The first two are
// checked with plain values; the last reads the environment, so each case sets LP_NUM_THREADS
// through a guard that puts it back.
struct Machine {
  const char* renderer;
  int threads;
  int level;
};

TEST(MachineGraphics, TheLevelFollowsTheDriverAndItsThreads) {
  // Software drivers get 0 with one thread, 1 with two to five and 2 from six, with rows on both
  // sides of each step. Cards get 3 even with one thread, and so does an empty name. The Radeon
  // row mentions LLVM, so that word alone must not mark a driver as software.
  const Machine machines[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 1, 0},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, 1},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 5, 1},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 6, 2},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 32, 2},
      {"softpipe", 4, 1},
      {"Google SwiftShader", 8, 2},
      {"Software Rasterizer", 2, 1},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 1, 3},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", 8, 3},
      {"", 2, 3},
  };
  for (const Machine& m : machines)
    EXPECT_EQ(render::graphics_quality_level(m.renderer, m.threads), m.level) << m.renderer << " on " << m.threads;
}

TEST(MachineGraphics, SoftwareDriversAreKnownByName) {
  EXPECT_TRUE(render::is_software_rasterizer("LLVMPIPE (LLVM 17)"));
  EXPECT_TRUE(render::is_software_rasterizer("Mesa X11 swrast"));
  EXPECT_FALSE(render::is_software_rasterizer("NVIDIA GeForce GTX 1060/PCIe/SSE2"));
}

/// Sets (or clears) LP_NUM_THREADS for the scope.
class ThreadsVariable {
 public:
  explicit ThreadsVariable(const char* value) {
    if (const char* old = std::getenv("LP_NUM_THREADS")) old_ = old;
    if (value) setenv("LP_NUM_THREADS", value, 1);
    else unsetenv("LP_NUM_THREADS");
  }
  ~ThreadsVariable() {
    if (old_) setenv("LP_NUM_THREADS", old_->c_str(), 1);
    else unsetenv("LP_NUM_THREADS");
  }

 private:
  std::optional<std::string> old_;
};

TEST(MachineGraphics, TheRasterizerThreadsComeFromItsVariableOrTheProcessor) {
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  const int processor = std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
  // "0" is a number and is raised to 1, while "-3", "4x" and an empty text count as no number and
  // give the processor's count, like an unset variable.
  const std::pair<const char*, int> cases[] = {
      {"2", 2}, {"16", 16}, {"0", 1}, {"", processor}, {"two", processor}, {"-3", processor}, {"4x", processor}, {nullptr, processor},
  };
  for (const auto& [value, threads] : cases) {
    // The guard needs a name: an unnamed temporary would restore the variable before the check
    // runs.
    ThreadsVariable set(value);
    EXPECT_EQ(render::software_raster_threads(), threads) << (value ? value : "(unset)");
  }
}

}  // namespace
