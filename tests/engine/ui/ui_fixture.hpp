#pragma once
// A headless engine with one overlay canvas at 1280x720, and builders for laid-out widgets.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

#include <string>

namespace ui_test {

class UiFixture : public ::testing::Test {
 public:
  engine::Engine engine;
  engine::UiSystem& ui = engine::UiSystem::of(engine);
  engine::GameObject& root = make_canvas("Canvas");

  engine::GameObject& make_canvas(const std::string& name, int sort_order = 0) {
    engine::GameObject& o = engine.create_object(name);
    auto& canvas = o.add_component<engine::Canvas>();
    canvas.sort_order = sort_order;
    canvas.match_width_or_height = 1.0f;  // a landscape layout: height decides the scale
    return o;
  }

  /// An object laid out in `parent`.
  engine::GameObject& rect(const std::string& name, engine::GameObject& parent, glm::vec2 anchor_min,
                           glm::vec2 anchor_max, glm::vec2 pivot, glm::vec2 position, glm::vec2 size_delta) {
    engine::GameObject& o = engine.create_object(name, &parent);
    engine::RectTransform::of(o).set_layout(anchor_min, anchor_max, pivot, position, size_delta);
    return o;
  }

  /// A centred box with an Image, `size` units large, its centre `offset` from the parent's centre.
  engine::GameObject& box(const std::string& name, engine::GameObject& parent, glm::vec2 offset, glm::vec2 size) {
    engine::GameObject& o = rect(name, parent, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), offset, size);
    o.add_component<engine::Image>();
    return o;
  }

  /// A button that counts its clicks.
  engine::Button& button(const std::string& name, engine::GameObject& parent, glm::vec2 offset, glm::vec2 size,
                         int& clicks) {
    engine::GameObject& o = box(name, parent, offset, size);
    auto& b = o.add_component<engine::Button>();
    b.on_click.add_listener([&clicks] { ++clicks; });
    return b;
  }

  /// Screen point of a canvas offset from the centre (1280x720, scale 1).
  static glm::vec2 at(glm::vec2 offset) { return glm::vec2(640.0f, 360.0f) + offset; }
};

}  // namespace ui_test
