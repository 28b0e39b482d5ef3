#pragma once
// Photographs moments of the game through the real client: a fresh game (the real scene list
// and services in a temporary data directory) or a scene a test builds, driven by a short script
// of waits and taps between frames, then the window's last frame saved as a PNG under the build
// folder and read back for checks on its pixels.
//
// The window opens on SDL's off-screen driver (Mesa's software renderer) unless a display is
// set, so the tests run on machines without one.
#include "core/game_services.hpp"
#include "engine/engine.hpp"
#include "engine/fake_device.hpp"
#include "engine/memory_analytics.hpp"
#include "engine/ui/ui_system.hpp"
#include "platform_sdl/client.hpp"
#include "scenes/scene_list.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace shot_test {

namespace fs = std::filesystem;

/// Frames step this much game time, so a script ends in the same state on any machine.
inline constexpr float kFrameTime = 1.0f / 30.0f;

inline fs::path shot_folder() { return fs::path(GRAYLOCK_BUILD_DIR) / "screenshots"; }

/// Uses the off-screen video driver and the silent audio driver unless the machine has a display.
inline void use_headless_display() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  glm::vec3 at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return glm::vec3(rgb[i], rgb[i + 1], rgb[i + 2]) / 255.0f;
  }
};

inline Image load_png(const fs::path& file) {
  Image image;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &image.width, &image.height, &channels, 3);
  if (!data) return image;
  image.rgb.assign(data, data + static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
  stbi_image_free(data);
  return image;
}

/// A part of the picture (fractions of its width and height from the top-left corner) that should
/// show a colour: at least `min_share` of its pixels within `tolerance` of `color` (each channel).
struct Region {
  const char* what;
  glm::vec4 box;  // x0, y0, x1, y1
  glm::vec3 color;
  float tolerance = 0.08f;
  float min_share = 0.05f;
  /// At most this share may be near the colour (a colour that must not cover the region).
  float max_share = 1.0f;
};

inline float share_near(const Image& image, const Region& r) {
  const int x0 = static_cast<int>(r.box.x * static_cast<float>(image.width));
  const int y0 = static_cast<int>(r.box.y * static_cast<float>(image.height));
  const int x1 = static_cast<int>(r.box.z * static_cast<float>(image.width));
  const int y1 = static_cast<int>(r.box.w * static_cast<float>(image.height));
  int near = 0, total = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) {
      const glm::vec3 d = glm::abs(image.at(x, y) - r.color);
      if (d.x <= r.tolerance && d.y <= r.tolerance && d.z <= r.tolerance) ++near;
      ++total;
    }
  }
  return total ? static_cast<float>(near) / static_cast<float>(total) : 0.0f;
}

/// How varied the picture is: the spread of its brightness and how many distinct colours it has.
struct Variety {
  float brightness_spread = 0.0f;
  std::size_t colours = 0;
};
inline Variety variety(const Image& image) {
  double sum = 0.0, sum2 = 0.0;
  std::set<unsigned> colours;
  const std::size_t n = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  for (std::size_t i = 0; i < n; ++i) {
    const double l = (0.3 * image.rgb[i * 3] + 0.59 * image.rgb[i * 3 + 1] + 0.11 * image.rgb[i * 3 + 2]) / 255.0;
    sum += l;
    sum2 += l * l;
    if (colours.size() < 4096)
      colours.insert((unsigned(image.rgb[i * 3]) >> 3) << 10 | (unsigned(image.rgb[i * 3 + 1]) >> 3) << 5 | (unsigned(image.rgb[i * 3 + 2]) >> 3));
  }
  const double mean = n ? sum / static_cast<double>(n) : 0.0;
  const double var = n ? sum2 / static_cast<double>(n) - mean * mean : 0.0;
  return {static_cast<float>(std::sqrt(std::max(var, 0.0))), colours.size()};
}

/// The mean colour of a region.
inline glm::vec3 mean_colour(const Image& image, glm::vec4 box) {
  glm::vec3 sum(0.0f);
  int n = 0;
  for (int y = static_cast<int>(box.y * static_cast<float>(image.height)); y < static_cast<int>(box.w * static_cast<float>(image.height)); ++y)
    for (int x = static_cast<int>(box.x * static_cast<float>(image.width)); x < static_cast<int>(box.z * static_cast<float>(image.width)); ++x) {
      sum += image.at(x, y);
      ++n;
    }
  return n ? sum / static_cast<float>(n) : sum;
}

/// The game as the app sets it up, in a temporary data directory.
class ShotGame {
 public:
  ShotGame() {
    std::string name = (fs::temp_directory_path() / "graylock-shot-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    data_dir_ = name;
    engine_ = std::make_unique<engine::Engine>();
    engine_->set_device(std::make_unique<engine::FakeDevice>());
    engine_->set_analytics(std::make_unique<engine::MemoryAnalytics>());
    engine_->set_data_directory(data_dir_);
    scenes::register_scenes(*engine_);
    auto settings = core::GameServices::default_store_settings(*engine_);
    settings.filesystem_root = data_dir_ / "root";
    core::GameServices::install(*engine_, core::LegacyCipherSettings{}, std::move(settings));
  }
  ~ShotGame() {
    engine_.reset();
    std::error_code ignored;
    fs::remove_all(data_dir_, ignored);
  }
  ShotGame(const ShotGame&) = delete;
  ShotGame& operator=(const ShotGame&) = delete;

  engine::Engine& engine() { return *engine_; }
  const fs::path& data_dir() const { return data_dir_; }
  std::string scene() const { return engine_->active_scene().name(); }

  /// The first object with this name, active or not.
  engine::Entity* find_any(std::string_view name) const {
    for (engine::Entity* o : engine_->entities())
      if (o->name == name && !o->is_destroying()) return o;
    return nullptr;
  }
  bool tap(std::string_view name) {
    engine::Entity* o = find_any(name);
    return o && engine::UiSystem::of(*engine_).click(*o);
  }

  std::vector<std::string> failures;

 private:
  fs::path data_dir_;
  std::unique_ptr<engine::Engine> engine_;
};

/// One step of a script: polled after every frame until it answers true.
using Step = std::function<bool(ShotGame&)>;

inline Step wait_seconds(double seconds) {
  auto until = std::make_shared<double>(-1.0);
  return [=](ShotGame& g) {
    const double now = g.engine().clock().real_seconds();
    if (*until < 0.0) *until = now + seconds;
    return now + 1e-9 >= *until;
  };
}
inline Step wait_until(std::string what, std::function<bool(ShotGame&)> done, double timeout = 30.0) {
  auto until = std::make_shared<double>(-1.0);
  return [=](ShotGame& g) {
    const double now = g.engine().clock().real_seconds();
    if (*until < 0.0) *until = now + timeout;
    if (done(g)) return true;
    if (now > *until) {
      g.failures.push_back("timed out waiting for " + what);
      return true;
    }
    return false;
  };
}
inline Step wait_for_scene(std::string scene) {
  return wait_until("the scene " + scene, [scene](ShotGame& g) { return g.scene() == scene; });
}
inline Step tap(std::string name) {
  return [name](ShotGame& g) {
    if (!g.tap(name)) g.failures.push_back("could not tap " + name);
    return true;
  };
}
inline Step act(std::function<void(ShotGame&)> f) {
  return [f](ShotGame& g) {
    f(g);
    return true;
  };
}

struct ShotResult {
  int exit_code = -1;
  Image image;
  client::FrameReport last_frame;
  fs::path file;
};

/// Frames to save on the way (several screens photographed in one run): a step asks for the next
/// drawn frame with `shoot`.
struct FrameShots {
  std::shared_ptr<std::optional<fs::path>> pending = std::make_shared<std::optional<fs::path>>();
  std::shared_ptr<std::vector<fs::path>> saved = std::make_shared<std::vector<fs::path>>();

  Step shoot(std::string name) const {
    return [pending = pending, name](ShotGame&) {
      *pending = shot_folder() / (name + ".png");
      return true;
    };
  }
  /// Waits until the frame asked for is saved.
  Step saved_all() const {
    return [pending = pending](ShotGame&) { return !pending->has_value(); };
  }
};

/// Runs the client until the script is done and saves the last frame as `<name>.png`.
inline ShotResult take_shot(ShotGame& game, const std::string& name, std::vector<Step> script, int quality = 2,
                            bool touch = false, glm::ivec2 window_size = {1280, 720}, const FrameShots* shots = nullptr) {
  use_headless_display();
  ShotResult result;
  result.file = shot_folder() / (name + ".png");
  std::error_code ignored;
  fs::create_directories(shot_folder(), ignored);
  fs::remove(result.file, ignored);
  client::ClientOptions options;
  options.screenshot = result.file;
  options.fixed_frame_time = kFrameTime;
  options.quality = quality;
  options.touch = touch;
  options.window_size = window_size;
  // Only the frames a check looks at are drawn; the script's other frames just run the game.
  options.draw_only_judged_frames = true;
  if (shots) options.frame_wanted = [pending = shots->pending](engine::Engine&) { return pending->has_value(); };
  if (shots)
    options.save_frame_as = [pending = shots->pending, saved = shots->saved](engine::Engine&) -> std::optional<fs::path> {
      if (!pending->has_value()) return std::nullopt;
      fs::path file = **pending;
      pending->reset();
      std::error_code ignored;
      fs::remove(file, ignored);
      saved->push_back(file);
      return file;
    };
  auto next = std::make_shared<std::size_t>(0);
  auto frames = std::make_shared<int>(0);
  options.stop_when = [&game, script, next, frames](engine::Engine&) {
    // A runaway script ends after two minutes of game time.
    if (++*frames > static_cast<int>(120.0f / kFrameTime)) {
      game.failures.push_back("the script did not finish");
      return true;
    }
    while (*next < script.size() && script[*next](game)) ++*next;
    return *next >= script.size();
  };
  options.on_frame_drawn = [&result](const client::FrameReport& r) { result.last_frame = r; };
  result.exit_code = client::run_client(game.engine(), options);
  result.image = load_png(result.file);
  return result;
}

}  // namespace shot_test
