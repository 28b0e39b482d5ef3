#include "mission/mission_widgets.hpp"

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"

#include <algorithm>

namespace mission::ui {
namespace {

constexpr const char* kCaptionName = "Caption";

void place_rect(engine::GameObject& object, const Place& place) {
  engine::RectTransform::of(object).set_layout(place.anchor, place.anchor, place.pivot, place.pos, place.size);
}

struct ButtonLook {
  glm::vec4 fill;
  glm::vec4 text;
  engine::FontStyle style;
};

ButtonLook look_of(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::Primary: return {kAmber, kAmberDark, engine::FontStyle::Bold};
    case ButtonStyle::Secondary: return {kSlateRaised, kWhite, engine::FontStyle::Bold};
    case ButtonStyle::Quiet: return {glm::vec4(kSlateRaised.r, kSlateRaised.g, kSlateRaised.b, 0.55f), kMuted,
                                     engine::FontStyle::Normal};
    case ButtonStyle::Danger: return {kDanger, kWhite, engine::FontStyle::Bold};
  }
  return {kSlateRaised, kWhite, engine::FontStyle::Normal};
}

}  // namespace

engine::GameObject& canvas(engine::Engine& engine, const std::string& name, int sort_order) {
  engine::GameObject& object = engine.create_object(name);
  auto& c = object.add_component<engine::Canvas>();
  c.render_mode = engine::CanvasRenderMode::ScreenSpaceOverlay;
  c.scale_mode = engine::CanvasScaleMode::ScaleWithScreenSize;
  c.reference_resolution = {1280.0f, 720.0f};
  c.sort_order = sort_order;
  return object;
}

engine::GameObject& rect(engine::Engine& engine, const std::string& name, engine::GameObject& parent,
                         const Place& place) {
  engine::GameObject& object = engine.create_object(name, &parent);
  place_rect(object, place);
  return object;
}

engine::GameObject& stretch(engine::Engine& engine, const std::string& name, engine::GameObject& parent) {
  engine::GameObject& object = engine.create_object(name, &parent);
  engine::RectTransform::of(object).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  return object;
}

engine::Image& image(engine::GameObject& object, glm::vec4 color, const std::string& sprite, bool raycast_target) {
  auto& img = object.add_component<engine::Image>();
  img.color = color;
  img.sprite = sprite;
  img.raycast_target = raycast_target;
  return img;
}

engine::GameObject& dimmer(engine::Engine& engine, engine::GameObject& parent, glm::vec4 color) {
  engine::GameObject& object = stretch(engine, "Dimmer", parent);
  image(object, color);
  return object;
}

engine::GameObject& card(engine::Engine& engine, const std::string& name, engine::GameObject& parent,
                         const Place& place) {
  // The frame is the card's own picture; the slate face sits 2 units inside it.
  engine::GameObject& object = rect(engine, name, parent, place);
  image(object, kSlateLine);
  engine::GameObject& face = engine.create_object("Face", &object);
  engine::RectTransform::of(face).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-4.0f, -4.0f});
  image(face, glm::vec4(kSlate.r, kSlate.g, kSlate.b, 1.0f), {}, false);
  return object;
}

engine::Text& label(engine::Engine& engine, const std::string& name, engine::GameObject& parent,
                    const std::string& text, const Place& place, int font_size, engine::TextAnchor alignment,
                    glm::vec4 color, engine::FontStyle style) {
  engine::GameObject& object = rect(engine, name, parent, place);
  auto& t = object.add_component<engine::Text>();
  t.text = text;
  t.font_size = font_size;
  t.alignment = alignment;
  t.color = color;
  t.font_style = style;
  t.raycast_target = false;
  return t;
}

engine::Button& button(engine::Engine& engine, const std::string& name, engine::GameObject& parent,
                       const std::string& caption, const Place& place, ButtonStyle style,
                       std::function<void()> on_click) {
  const ButtonLook look = look_of(style);
  engine::GameObject& object = rect(engine, name, parent, place);
  image(object, look.fill);
  auto& b = object.add_component<engine::Button>();
  if (on_click) b.on_click.add_listener(std::move(on_click));
  int size = place.size.y >= 64.0f ? kHeadingSize - 4 : (place.size.y >= 44.0f ? kBodySize : kSmallSize);
  // Narrow buttons take a smaller size rather than breaking a word over two lines (bold
  // capitals run about 0.74 of the size wide).
  std::size_t longest = 0, run = 0;
  for (char ch : caption) {
    run = ch == '\n' ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  if (longest > 0) {
    const int fits = static_cast<int>((place.size.x - 14.0f) / (0.74f * static_cast<float>(longest)));
    size = std::max(11, std::min(size, fits));
  }
  engine::Text& text = label(engine, kCaptionName, object, caption, Place{{0.0f, 0.0f}, place.size}, size,
                             engine::TextAnchor::MiddleCenter, look.text, look.style);
  engine::RectTransform::of(text.game_object()).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                                           {-12.0f, 0.0f});
  return b;
}

engine::Slider& slider(engine::Engine& engine, const std::string& name, engine::GameObject& parent,
                       const Place& place, float min, float max) {
  engine::GameObject& object = rect(engine, name, parent, place);
  // The whole rectangle takes presses; the track is drawn as a thin bar through its middle.
  image(object, glm::vec4(0.0f, 0.0f, 0.0f, 0.001f));
  engine::GameObject& track = engine.create_object("Track", &object);
  engine::RectTransform::of(track).set_layout({0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 8.0f});
  image(track, kSlateLine, {}, false);
  engine::GameObject& fill = engine.create_object("Fill", &track);
  engine::RectTransform::of(fill).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  image(fill, kAmber, {}, false);
  engine::GameObject& handle_area = engine.create_object("HandleArea", &object);
  engine::RectTransform::of(handle_area).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                                    {0.0f, 0.0f});
  engine::GameObject& handle = engine.create_object("Handle", &handle_area);
  engine::RectTransform::of(handle).set_layout({0.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {24.0f, 0.0f});
  image(handle, kWhite, "round", false);

  auto& s = object.add_component<engine::Slider>();
  s.fill_rect = &engine::RectTransform::of(fill);
  s.handle_rect = &engine::RectTransform::of(handle);
  s.set_min_value(min);
  s.set_max_value(max);
  return s;
}

engine::Toggle& toggle(engine::Engine& engine, const std::string& name, engine::GameObject& parent,
                       const std::string& caption, const Place& place, engine::ToggleGroup* group) {
  engine::GameObject& object = rect(engine, name, parent, place);
  image(object, kSlateRaised);
  engine::GameObject& check = engine.create_object("Checkmark", &object);
  engine::RectTransform::of(check).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-6.0f, -6.0f});
  auto& mark = image(check, kAmber, {}, false);
  label(engine, kCaptionName, object, caption, Place{{0.0f, 0.0f}, place.size}, kBodySize,
        engine::TextAnchor::MiddleCenter, kWhite, engine::FontStyle::Bold);
  auto& t = object.add_component<engine::Toggle>();
  t.set_checkmark(&mark);
  if (group) t.set_group(group);
  return t;
}

engine::Text* caption_of(engine::GameObject& button_object) {
  engine::GameObject* caption = button_object.find_child(kCaptionName);
  return caption ? caption->get_component<engine::Text>() : nullptr;
}

}  // namespace mission::ui
