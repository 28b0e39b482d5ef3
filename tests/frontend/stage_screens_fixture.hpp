#pragma once
// The title screen set in a fresh engine: its four scenes registered with a count of how often
// each was built (a scene loaded twice is built twice), a seeded runner at 60 frames a second,
// and helpers that find and press widgets through the interface's routing.
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/global_defines.hpp"
#include "frontend/title_controller.hpp"
#include "scenes/stage_screens.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace stage_test {

using frontend::GlobalDefines;
namespace names = scenes::stage_names;

class StageScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    frontend::TitleController::firstVisit = true;
    engine::UiSystem::of(engine_).set_screen_size({1280.0f, 720.0f});
    engine::Tween::of(engine_);
    const std::pair<const char*, void (*)(engine::Engine&)> list[] = {
        {GlobalDefines::kTitle, scenes::build_title_scene},
        {GlobalDefines::kStage, scenes::build_stage_map_scene},
        {GlobalDefines::kElement, scenes::build_elements_scene},
        {GlobalDefines::kComplete, scenes::build_complete_scene}};
    for (const auto& [name, build] : list) {
      const std::string scene = name;
      engine_.add_scene(scene, [this, scene, build = build](engine::Engine& e) {
        ++builds_[scene];
        build(e);
      });
    }
  }
  void TearDown() override { frontend::TitleController::firstVisit = true; }

  /// Loads `scene` and runs to its first frame.
  void open(const char* scene) {
    ASSERT_TRUE(engine_.load_scene(scene));
    ASSERT_TRUE(runner_.run_until([&] { return this->scene() == scene; }, 10));
    builds_.clear();
  }
  std::string scene() const { return engine_.active_scene().name(); }
  int builds(const char* scene) const {
    const auto it = builds_.find(scene);
    return it == builds_.end() ? 0 : it->second;
  }
  engine::Entity& find(std::string_view name) const {
    for (engine::Entity* o : engine_.entities())
      if (o->name == name && !o->is_destroying()) return *o;
    throw std::runtime_error("no object " + std::string(name));
  }
  engine::Entity* find_or_null(std::string_view name) const {
    for (engine::Entity* o : engine_.entities())
      if (o->name == name && !o->is_destroying()) return o;
    return nullptr;
  }
  engine::UiSystem& ui() { return engine::UiSystem::of(engine_); }
  bool click(std::string_view name) { return ui().click(find(name)); }
  void run(double seconds) { runner_.run_real_seconds(seconds); }
  glm::vec3 place(std::string_view name) const { return find(name).transform().local_position; }

  engine::Engine engine_;
  engine::HeadlessRunner runner_{engine_, 5};
  std::map<std::string, int> builds_;
};

}  // namespace stage_test
