#include "kit/health_bar_template.hpp"

#include "engine/entity.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text.hpp"

namespace kit {
namespace {

constexpr glm::vec4 kFrameColor{0.08f, 0.10f, 0.13f, 0.85f};
// The lag shows what was just lost, in the menus' amber so it reads as "damage" on any fill.
constexpr glm::vec4 kLagColor{1.0f, 0.78f, 0.36f, 0.95f};

engine::Entity& child(engine::Entity& parent, const char* name, glm::vec2 anchor_min, glm::vec2 anchor_max) {
  engine::Entity& object = parent.engine().create_entity(name, &parent);
  engine::UiRect::of(object).set_layout(anchor_min, anchor_max, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  return object;
}

engine::Image& fill_image(engine::Entity& object, glm::vec4 color) {
  auto& image = object.add<engine::Image>();
  image.color = color;
  image.type = engine::ImageType::Filled;
  image.fill_method = engine::FillMethod::Horizontal;
  image.fill_origin = 0;
  image.catches_presses = false;
  return image;
}

}  // namespace

engine::Template health_bar_template(glm::vec4 fill_color) {
  return engine::Template("HealthBar", [fill_color](engine::Entity& root) {
    // Pivot at the bottom centre, so the bar sits just above the point it follows.
    engine::UiRect::of(root).set_layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f},
                                               kHealthBarTemplateSize);
    auto& group = root.add<engine::UiGroup>();
    group.interactable = false;
    group.blocks_presses = false;

    // The frame scales with the bar, so the border stays in proportion at any distance.
    auto& frame = child(root, "Frame", {-0.015f, -0.18f}, {1.015f, 1.18f}).add<engine::Image>();
    frame.color = kFrameColor;
    frame.catches_presses = false;

    fill_image(child(root, "Background", {0.0f, 0.0f}, {1.0f, 1.0f}), kLagColor);
    fill_image(child(root, "Health", {0.0f, 0.0f}, {1.0f, 1.0f}), fill_color);

    engine::Entity& info = child(root, "HealthInfo", {0.5f, 0.5f}, {0.5f, 0.5f});
    engine::UiRect::of(info).set_size_offset(kHealthBarTemplateSize);
    auto& text = info.add<engine::Text>();
    text.color = glm::vec4(1.0f);
    text.font_style = engine::FontStyle::Bold;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.best_fit = true;
    text.min_size = 1;
    text.max_size = 500;
    text.catches_presses = false;
  });
}

}  // namespace kit
