/*
 * Builds the mission screens' widgets out of entities, rectangles, pictures and labels. The larger
 * factories stack the smaller ones: a card, button, slider or toggle starts as a placed rectangle,
 * gets a picture that catches presses, and then children that let presses through, so the outer
 * object receives every press. Each call creates new entities under the given parent, except the
 * picture helper, which adds to an existing one, and the canvas, which has no parent. Nothing is
 * cached between calls.
 */
#include "mission/mission_widgets.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/radio_group.hpp"

#include <algorithm>

namespace mission::ui {
namespace {

// Buttons and toggles both name their caption child with this, and caption_of searches by it, so
// the three must agree.
constexpr const char* kCaptionName = "Caption";

// Passing one point as both anchor corners gives a fixed size: the rectangle moves with its
// parent's anchor point but does not grow with the parent.
void place_rect(engine::Entity& object, const Place& place) {
  engine::UiRect::of(object).set_layout(place.anchor, place.anchor, place.pivot, place.pos, place.size);
}

struct ButtonLook {
  glm::vec4 fill;
  glm::vec4 text;
  engine::FontStyle style;
};

// The fill and the caption colour are chosen together so that they contrast: dark type on amber,
// light type on slate and red.
ButtonLook look_of(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::Primary: return {kAmber, kAmberDark, engine::FontStyle::Bold};
    case ButtonStyle::Secondary: return {kSlateRaised, kWhite, engine::FontStyle::Bold};
    case ButtonStyle::Quiet: return {glm::vec4(kSlateRaised.r, kSlateRaised.g, kSlateRaised.b, 0.55f), kMuted,
                                     engine::FontStyle::Normal};
    case ButtonStyle::Danger: return {kDanger, kWhite, engine::FontStyle::Bold};
  }
  // Reached only by a value outside the enumerators; it also keeps every path returning a look.
  return {kSlateRaised, kWhite, engine::FontStyle::Normal};
}

}  // namespace

engine::Entity& canvas(engine::Engine& engine, const std::string& name, int sort_order) {
  engine::Entity& object = engine.create_entity(name);
  auto& c = object.add<engine::UiRoot>();
  c.root_mode = engine::UiRootMode::Overlay;
  // The whole 1280x720 layout always fits (720x1280 upright on a portrait window): the HUD's
  // corners never crowd each other, the spare room goes to the longer side.
  c.scale_mode = engine::UiScaleMode::FitDesign;
  c.design_size = {1280.0f, 720.0f};
  c.sort_order = sort_order;
  return object;
}

engine::Entity& rect(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                         const Place& place) {
  engine::Entity& object = engine.create_entity(name, &parent);
  place_rect(object, place);
  return object;
}

engine::Entity& stretch(engine::Engine& engine, const std::string& name, engine::Entity& parent) {
  engine::Entity& object = engine.create_entity(name, &parent);
  // With the anchors at opposite corners the last argument is added to the parent's size instead
  // of being the size itself. Zero therefore matches the parent exactly, and the negative sizes
  // used further down inset a child by half that amount on each side.
  engine::UiRect::of(object).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  return object;
}

engine::Image& image(engine::Entity& object, glm::vec4 color, const std::string& sprite, bool catches_presses) {
  auto& img = object.add<engine::Image>();
  img.color = color;
  img.sprite = sprite;
  img.catches_presses = catches_presses;
  return img;
}

engine::Entity& dimmer(engine::Engine& engine, engine::Entity& parent, glm::vec4 color) {
  engine::Entity& object = stretch(engine, "Dimmer", parent);
  // Relies on the picture's default of catching presses; passing false here would let them through
  // to what lies behind.
  image(object, color);
  return object;
}

engine::Entity& card(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                         const Place& place) {
  // The frame is the card's own picture; the slate face sits 2 units inside it.
  engine::Entity& object = rect(engine, name, parent, place);
  image(object, kSlateLine);
  engine::Entity& face = engine.create_entity("Face", &object);
  // A 300x200 card gets a 296x196 face that follows the card if it is resized.
  engine::UiRect::of(face).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-4.0f, -4.0f});
  // The alpha is forced to 1 because kSlate is slightly transparent and the lighter frame behind
  // would show through the whole face.
  image(face, glm::vec4(kSlate.r, kSlate.g, kSlate.b, 1.0f), {}, false);
  return object;
}

engine::Text& label(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                    const std::string& text, const Place& place, int font_size, engine::TextAnchor alignment,
                    glm::vec4 color, engine::FontStyle style) {
  engine::Entity& object = rect(engine, name, parent, place);
  auto& t = object.add<engine::Text>();
  t.text = text;
  t.font_size = font_size;
  t.alignment = alignment;
  t.color = color;
  t.font_style = style;
  // Labels sit on top of buttons and toggles, so a label that caught presses would take them from
  // the widget beneath.
  t.catches_presses = false;
  return t;
}

// The returned button carries its caption as a child, reachable through caption_of. An empty
// on_click adds no listener, and the caller can add one later.
engine::Button& button(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                       const std::string& caption, const Place& place, ButtonStyle style,
                       std::function<void()> on_click) {
  const ButtonLook look = look_of(style);
  engine::Entity& object = rect(engine, name, parent, place);
  image(object, look.fill);
  auto& b = object.add<engine::Button>();
  if (on_click) b.on_click.add_listener(std::move(on_click));
  // The height picks the starting size: 22 from 64 units up, 20 from 44 up, otherwise 15. The
  // width can only lower it afterwards.
  int size = place.size.y >= 64.0f ? kHeadingSize - 4 : (place.size.y >= 44.0f ? kBodySize : kSmallSize);
  // Narrow buttons take a smaller size rather than breaking a word over two lines (bold
  // capitals run about 0.74 of the size wide).
  std::size_t longest = 0, run = 0;
  // Counts the longest line, not the longest word, since only a newline resets the run. It counts
  // bytes, so a character encoded in several bytes makes the estimate more cautious.
  for (char ch : caption) {
    run = ch == '\n' ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  // An empty caption would divide by zero below.
  if (longest > 0) {
    // A button 120 wide with the caption "CONTINUE" gives 106 / (0.74 * 8) = 17.9, so 17 replaces
    // a starting size of 20.
    const int fits = static_cast<int>((place.size.x - 14.0f) / (0.74f * static_cast<float>(longest)));
    // The floor of 11 keeps type readable and wins over the width, so a very long caption can
    // still be wider than its button.
    size = std::max(11, std::min(size, fits));
  }
  engine::Text& text = label(engine, kCaptionName, object, caption, Place{{0.0f, 0.0f}, place.size}, size,
                             engine::TextAnchor::MiddleCenter, look.text, look.style);
  // Replaces the fixed layout the label was made with, so the caption follows a resized button
  // with 6 units free at each side. The font size is not worked out again.
  engine::UiRect::of(text.entity()).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                                           {-12.0f, 0.0f});
  return b;
}

engine::Slider& slider(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                       const Place& place, float min, float max) {
  engine::Entity& object = rect(engine, name, parent, place);
  // The whole rectangle takes presses; the track is drawn as a thin bar through its middle.
  image(object, glm::vec4(0.0f, 0.0f, 0.0f, 0.001f));
  engine::Entity& track = engine.create_entity("Track", &object);
  // Spans the full width at half height, 8 units thick.
  engine::UiRect::of(track).set_layout({0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 8.0f});
  image(track, kSlateLine, {}, false);
  engine::Entity& fill = engine.create_entity("Fill", &track);
  // Starts out covering the whole track; the slider below is given this rectangle as its fill.
  engine::UiRect::of(fill).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  image(fill, kAmber, {}, false);
  engine::Entity& handle_area = engine.create_entity("HandleArea", &object);
  engine::UiRect::of(handle_area).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                                    {0.0f, 0.0f});
  engine::Entity& handle = engine.create_entity("Handle", &handle_area);
  // Pinned to the left edge of the handle area at full height and 24 units wide. The handle and
  // the fill do not catch presses, so a drag that starts on them still reaches the slider's own
  // rectangle.
  engine::UiRect::of(handle).set_layout({0.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {24.0f, 0.0f});
  image(handle, kWhite, "round", false);

  auto& s = object.add<engine::Slider>();
  s.fill_rect = &engine::UiRect::of(fill);
  s.handle_rect = &engine::UiRect::of(handle);
  // Only the range is set here; the starting value is left to the caller.
  s.set_min_value(min);
  s.set_max_value(max);
  return s;
}

engine::Toggle& toggle(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                       const std::string& caption, const Place& place, engine::RadioGroup* group) {
  engine::Entity& object = rect(engine, name, parent, place);
  image(object, kSlateRaised);
  engine::Entity& check = engine.create_entity("Checkmark", &object);
  // Inset by 3 units a side, so a slate rim stays visible around the amber when the toggle is on.
  engine::UiRect::of(check).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-6.0f, -6.0f});
  auto& mark = image(check, kAmber, {}, false);
  // Unlike a button's caption this one keeps the fixed size from place and is not shrunk to fit,
  // so the caller must choose a width that holds the text at kBodySize.
  label(engine, kCaptionName, object, caption, Place{{0.0f, 0.0f}, place.size}, kBodySize,
        engine::TextAnchor::MiddleCenter, kWhite, engine::FontStyle::Bold);
  auto& t = object.add<engine::Toggle>();
  t.set_checkmark(&mark);
  // Without a group the toggle stands alone.
  if (group) t.set_group(group);
  return t;
}

// Gives null both when there is no caption child and when that child has no text. It finds a
// toggle's caption as well, since the name is the same.
engine::Text* caption_of(engine::Entity& button_object) {
  engine::Entity* caption = button_object.find_child(kCaptionName);
  return caption ? caption->find<engine::Text>() : nullptr;
}

}  // namespace mission::ui
