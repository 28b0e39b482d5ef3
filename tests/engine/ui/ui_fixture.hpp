#pragma once
// A headless engine with one overlay canvas at 1280x720, and builders for laid-out widgets.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"

#include <string>

namespace ui_test {

class UiFixture : public ::testing::Test {
 public:
  engine::Engine engine;
  engine::UiSystem& ui = engine::UiSystem::of(engine);
  engine::Entity& root = make_ui_root("Canvas");

  engine::Entity& make_ui_root(const std::string& name, int sort_order = 0) {
    engine::Entity& o = engine.create_entity(name);
    auto& canvas = o.add<engine::UiRoot>();
    canvas.sort_order = sort_order;
    canvas.width_height_balance = 1.0f;  // a landscape layout: height decides the scale
    return o;
  }

  /// An object laid out in `parent`.
  engine::Entity& rect(const std::string& name, engine::Entity& parent, glm::vec2 anchor_min,
                           glm::vec2 anchor_max, glm::vec2 pivot, glm::vec2 position, glm::vec2 size_offset) {
    engine::Entity& o = engine.create_entity(name, &parent);
    engine::UiRect::of(o).set_layout(anchor_min, anchor_max, pivot, position, size_offset);
    return o;
  }

  /// A centred box with an Image, `size` units large, its centre `offset` from the parent's centre.
  engine::Entity& box(const std::string& name, engine::Entity& parent, glm::vec2 offset, glm::vec2 size) {
    engine::Entity& o = rect(name, parent, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), offset, size);
    o.add<engine::Image>();
    return o;
  }

  /// A button that counts its clicks.
  engine::Button& button(const std::string& name, engine::Entity& parent, glm::vec2 offset, glm::vec2 size,
                         int& clicks) {
    engine::Entity& o = box(name, parent, offset, size);
    auto& b = o.add<engine::Button>();
    b.on_click.add_listener([&clicks] { ++clicks; });
    return b;
  }

  /// Screen point of a canvas offset from the centre (1280x720, scale 1).
  static glm::vec2 at(glm::vec2 offset) { return glm::vec2(640.0f, 360.0f) + offset; }
};

}  // namespace ui_test
