/*
 * Builds the entities of menu and HUD screens from engine UI components. canvas and hud_canvas
 * make a parentless root; the other builders create entities beneath a parent, lay them out
 * through UiRect, add images, text or controls, and return the entity or component the caller goes
 * on to set up. Small builders feed larger ones: rect and stretch place, image colours, and panel,
 * card, label and button stack on them. No state is kept here between calls, so caption_of and
 * modal_card find children again by name.
 */
#include "kit/widget_factory.hpp"

#include "engine/engine.hpp"
#include "engine/ui/radio_group.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_fit_inside.hpp"
#include "engine/ui/ui_rect.hpp"
#include "kit/menu_style.hpp"

#include <algorithm>

namespace kit::widgets {
namespace {

// A negative pivot component means that no pivot was chosen, and the anchor is used instead. A
// widget anchored at {1, 1} then hangs by its own top right corner and stays inside its parent at
// position zero. One negative component is enough to discard both.
glm::vec2 pivot_of(const Place& place) {
  return (place.pivot.x < 0.0f || place.pivot.y < 0.0f) ? place.anchor : place.pivot;
}

struct ButtonLook {
  glm::vec4 background;
  glm::vec4 caption;
  engine::FontStyle style;
};

ButtonLook look_of(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::Primary: return {style::kAccent, style::kOnAccent, engine::FontStyle::Bold};
    case ButtonStyle::Secondary: return {style::kPanelRaised, style::kText, engine::FontStyle::Bold};
    case ButtonStyle::Ghost: return {style::kPanelSunken, style::kTextMuted, engine::FontStyle::Normal};
    case ButtonStyle::Danger: return {style::kDanger, style::kText, engine::FontStyle::Bold};
  }
  // Reached only by a value outside the four enumerators. Leaving out a default case lets
  // compilers warn when a new style is not handled above.
  return {style::kPanelRaised, style::kText, engine::FontStyle::Bold};
}

// The HUD's buttons, over a moving 3-D view: the ghost button is a see-through raised slate.
ButtonLook hud_look_of(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::Primary: return {style::kHudAccent, style::kHudOnAccent, engine::FontStyle::Bold};
    case ButtonStyle::Secondary: return {style::kHudSlateRaised, style::kHudText, engine::FontStyle::Bold};
    case ButtonStyle::Ghost:
      return {glm::vec4(style::kHudSlateRaised.r, style::kHudSlateRaised.g, style::kHudSlateRaised.b, 0.55f),
              style::kHudTextMuted, engine::FontStyle::Normal};
    case ButtonStyle::Danger: return {style::kHudDanger, style::kHudText, engine::FontStyle::Bold};
  }
  return {style::kHudSlateRaised, style::kHudText, engine::FontStyle::Normal};
}

// hud_button and toggle give their text child this name, while button uses "Label". caption_of
// searches for both, so a caption child under a third name would not be found.
constexpr const char* kHudCaptionName = "Caption";

// A child laid out by anchors and offsets directly (fills, tracks, handles of the HUD's widgets).
engine::Entity& part(engine::Engine& engine, engine::Entity& parent, std::string name, glm::vec2 anchor_min,
                     glm::vec2 anchor_max, glm::vec2 size_delta) {
  engine::Entity& object = engine.create_entity(std::move(name), &parent);
  // With the pivot centred and no offset, size_delta is added to the span between the anchors.
  // Over full anchors, {-6, -6} leaves 3 units free on each side; where both anchors share a
  // coordinate, the delta is the whole size on that axis.
  engine::UiRect::of(object).set_layout(anchor_min, anchor_max, {0.5f, 0.5f}, {0.0f, 0.0f}, size_delta);
  return object;
}

}  // namespace

engine::Entity& canvas(engine::Engine& engine, std::string name, int sort_order) {
  engine::Entity& object = engine.create_entity(std::move(name));
  auto& c = object.add<engine::UiRoot>();
  // Every screen is laid out for at least 960x720 units (720x960 on a portrait window): the
  // shorter side of the window is 720 units, the longer one gets the spare room.
  c.scale_mode = engine::UiScaleMode::FitDesign;
  c.design_size = kDesignSize;
  c.sort_order = sort_order;
  return object;
}

engine::UiAspectSwitch::Placement placement(const Place& place) {
  // Passes the same values in the same order as rect gives to set_layout, so a Place describes the
  // same layout whether it is used directly or through an aspect switch.
  return {place.anchor, place.anchor, pivot_of(place), place.position, place.size};
}

engine::UiAspectSwitch& adapt(engine::Entity& object, const engine::UiAspectSwitch::Placement& wide,
                              const engine::UiAspectSwitch::Placement& tall) {
  auto& s = object.add<engine::UiAspectSwitch>();
  s.wide = wide;
  s.tall = tall;
  return s;
}

engine::UiAspectSwitch& adapt(engine::Entity& object, const Place& wide, const Place& tall) {
  return adapt(object, placement(wide), placement(tall));
}

engine::Entity& rect(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place) {
  engine::Entity& object = engine.create_entity(std::move(name), &parent);
  // Both anchors are the same point, so place.size is the widget's full size and does not grow
  // with the parent. Use stretch for something that must follow its parent's size.
  engine::UiRect::of(object).set_layout(place.anchor, place.anchor, pivot_of(place), place.position,
                                               place.size);
  return object;
}

engine::Entity& stretch(engine::Engine& engine, engine::Entity& parent, std::string name, float inset) {
  engine::Entity& object = engine.create_entity(std::move(name), &parent);
  // The inset is doubled because the size change is shared by two opposite sides: an inset of 8
  // takes 16 off the width and the height, 8 at each edge.
  engine::UiRect::of(object).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                               {-2.0f * inset, -2.0f * inset});
  return object;
}

engine::Image& image(engine::Entity& object, glm::vec4 color, bool catches_presses) {
  auto& img = object.add<engine::Image>();
  img.color = color;
  img.catches_presses = catches_presses;
  return img;
}

engine::Entity& panel(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                          glm::vec4 color) {
  engine::Entity& object = rect(engine, parent, std::move(name), place);
  image(object, color);
  return object;
}

engine::Entity& card(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                         glm::vec4 color) {
  engine::Entity& object = panel(engine, parent, std::move(name), place, color);
  // find is dereferenced without a null check because panel has just added an Image to this
  // entity.
  object.find<engine::Image>()->type = engine::ImageType::Sliced;
  return object;
}

engine::Entity& icon(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                         std::string_view sprite, glm::vec4 color) {
  engine::Entity& object = rect(engine, parent, std::move(name), place);
  // The picture does not catch presses, so an icon laid over a button leaves the press to the
  // button.
  auto& img = image(object, color, false);
  img.sprite = std::string(sprite);
  img.preserve_aspect = true;
  return object;
}

engine::Entity& fill(engine::Engine& engine, engine::Entity& parent, std::string name, glm::vec4 color,
                         float inset) {
  engine::Entity& object = stretch(engine, parent, std::move(name), inset);
  image(object, color);
  return object;
}

engine::Text& label(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                    std::string text, int font_size, engine::TextAnchor alignment, glm::vec4 color,
                    engine::FontStyle style) {
  engine::Entity& object = rect(engine, parent, std::move(name), place);
  auto& t = object.add<engine::Text>();
  t.text = std::move(text);
  t.font_size = font_size;
  t.alignment = alignment;
  t.color = color;
  t.font_style = style;
  // Text lies over other widgets, so it must not take the presses meant for them.
  t.catches_presses = false;
  return t;
}

engine::Button& button(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                       std::string caption, ButtonStyle style, int font_size) {
  const ButtonLook look = look_of(style);
  engine::Entity& object = panel(engine, parent, std::move(name), place, look.background);
  auto& b = object.add<engine::Button>();
  // The caption is stretched instead of sized, so it follows the button when the button is laid
  // out anew. On a button 200 units wide, the inset of 8 leaves 184 for the text.
  engine::Entity& caption_object = stretch(engine, object, "Label", 8.0f);
  auto& t = caption_object.add<engine::Text>();
  t.text = std::move(caption);
  t.font_size = font_size;
  t.alignment = engine::TextAnchor::MiddleCenter;
  t.color = look.caption;
  t.font_style = look.style;
  t.catches_presses = false;
  return b;
}

// Works on what button, hud_button and toggle build. Answers null when neither child exists or the
// one found has no Text, so callers must check the result.
engine::Text* caption_of(engine::Entity& button_object) {
  engine::Entity* label_object = button_object.find_child("Label");
  if (!label_object) label_object = button_object.find_child(kHudCaptionName);
  return label_object ? label_object->find<engine::Text>() : nullptr;
}

engine::Entity& line(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                         glm::vec4 color) {
  engine::Entity& object = rect(engine, parent, std::move(name), place);
  image(object, color, false);
  return object;
}

engine::Entity& modal(engine::Engine& engine, engine::Entity& parent, std::string name, glm::vec2 card_size) {
  // The scrim is the modal's outer entity and the card is its child, so showing or hiding the
  // returned entity acts on both. Its image catches presses, which keeps them from what lies
  // behind.
  engine::Entity& scrim = fill(engine, parent, std::move(name), style::kScrim);
  engine::Entity& body = card(engine, scrim, "Card", {{0.5f, 0.5f}, {0.0f, 0.0f}, card_size}, style::kPanelOpaque);
  body.add<engine::UiFitInside>();
  // An amber rule along the card's top edge marks it as the thing to deal with.
  line(engine, body, "Rule", {{0.5f, 1.0f}, {0.0f, 0.0f}, {card_size.x - 20.0f, 4.0f}, {0.5f, 1.0f}}, style::kAccent);
  return scrim;
}

// Gives the entity to put a modal's content on. It relies on the child name "Card" set in modal,
// and falls back to the object passed in when there is no such child, so the result is always
// usable as a parent.
engine::Entity& modal_card(engine::Entity& modal_object) {
  engine::Entity* card = modal_object.find_child("Card");
  return card ? *card : modal_object;
}

engine::Entity& hud_canvas(engine::Engine& engine, std::string name, int sort_order) {
  engine::Entity& object = engine.create_entity(std::move(name));
  auto& c = object.add<engine::UiRoot>();
  c.root_mode = engine::UiRootMode::Overlay;
  c.scale_mode = engine::UiScaleMode::FitDesign;
  c.design_size = kHudDesignSize;
  c.sort_order = sort_order;
  return object;
}

engine::Image& sprite_image(engine::Entity& object, glm::vec4 color, std::string_view sprite, bool catches_presses) {
  auto& img = image(object, color, catches_presses);
  img.sprite = std::string(sprite);
  return img;
}

engine::Entity& dimmer(engine::Engine& engine, engine::Entity& parent, glm::vec4 color) {
  engine::Entity& object = stretch(engine, parent, "Dimmer");
  image(object, color);
  return object;
}

engine::Entity& framed_card(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place) {
  // The frame is the card's own picture; the slate face sits 2 units inside it.
  engine::Entity& object = rect(engine, parent, std::move(name), place);
  image(object, style::kHudLine);
  engine::Entity& face = part(engine, object, "Face", {0.0f, 0.0f}, {1.0f, 1.0f}, {-4.0f, -4.0f});
  // The alpha is forced to 1 because the frame's image spans the whole card behind this face; a
  // see-through face would let the line colour show across it. Presses are left to the frame's
  // image.
  image(face, glm::vec4(style::kHudSlate.r, style::kHudSlate.g, style::kHudSlate.b, 1.0f), false);
  return object;
}

engine::Button& hud_button(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                           std::string caption, ButtonStyle style, std::function<void()> on_click) {
  const ButtonLook look = hud_look_of(style);
  engine::Entity& object = panel(engine, parent, std::move(name), place, look.background);
  auto& b = object.add<engine::Button>();
  // An empty function is left out, since calling one throws std::bad_function_call. The caller can
  // still add a listener through the returned Button.
  if (on_click) b.on_click.add_listener(std::move(on_click));
  // The height picks the starting size: 64 units or more takes the heading size less 4, 44 up to
  // 64 the body size, and anything lower the small size.
  int size = place.size.y >= 64.0f ? style::kHudHeadingSize - 4
                                   : (place.size.y >= 44.0f ? style::kHudBodySize : style::kHudSmallSize);
  // Narrow buttons take a smaller size rather than breaking a word over two lines (bold
  // capitals run about 0.74 of the size wide).
  std::size_t longest = 0, run = 0;
  // Finds the longest line, spaces included, with a line break restarting the count. This must run
  // before the caption is moved into the label below.
  for (char ch : caption) {
    run = ch == '\n' ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  // An empty caption, or one of line breaks alone, would make the division below divide by zero.
  if (longest > 0) {
    // For a button 120 wide and a longest line of 10, this is 106 / 7.4, cut to 14.
    const int fits = static_cast<int>((place.size.x - 14.0f) / (0.74f * static_cast<float>(longest)));
    // The fitted size can only lower the starting size, and 11 is the floor: 60 units for 12
    // characters would fit size 5, but 11 is used.
    size = std::max(11, std::min(size, fits));
  }
  engine::Text& text = label(engine, object, kHudCaptionName, {{0.5f, 0.5f}, {0.0f, 0.0f}, place.size},
                             std::move(caption), size, engine::TextAnchor::MiddleCenter, look.caption, look.style);
  // Replaces the fixed box that label has just set with one that follows the button, 6 units in
  // from the left and right. The fit above reserves 14 units, slightly more than these 12.
  engine::UiRect::of(text.entity()).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                               {-12.0f, 0.0f});
  return b;
}

engine::Slider& slider(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                       float min, float max) {
  engine::Entity& object = rect(engine, parent, std::move(name), place);
  // The whole rectangle takes presses; the track is drawn as a thin bar through its middle.
  image(object, glm::vec4(0.0f, 0.0f, 0.0f, 0.001f));
  // The anchors span the full width but meet at mid-height, so the track is as wide as the slider
  // and 8 units high.
  engine::Entity& track = part(engine, object, "Track", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 8.0f});
  image(track, style::kHudLine, false);
  // From here on this local hides the widget function fill, so that builder cannot be called by
  // its plain name in the rest of the body.
  engine::Entity& fill = part(engine, track, "Fill", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
  image(fill, style::kHudAccent, false);
  engine::Entity& handle_area = part(engine, object, "HandleArea", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
  // The handle is 24 units wide, as tall as its area, and centred on the area's left edge until it
  // is moved.
  engine::Entity& handle = part(engine, handle_area, "Handle", {0.0f, 0.0f}, {0.0f, 1.0f}, {24.0f, 0.0f});
  engine::Image& knob = sprite_image(handle, style::kHudText, "round", false);

  auto& s = object.add<engine::Slider>();
  s.fill_rect = &engine::UiRect::of(fill);
  s.handle_rect = &engine::UiRect::of(handle);
  // The knob shows the state: dimmed while pressed, greyed when the slider is off.
  s.tinted_visual = &knob;
  s.set_min_value(min);
  s.set_max_value(max);
  return s;
}

engine::Toggle& toggle(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                       std::string caption, engine::RadioGroup* group) {
  engine::Entity& object = rect(engine, parent, std::move(name), place);
  image(object, style::kHudSlateRaised);
  engine::Entity& check = part(engine, object, "Checkmark", {0.0f, 0.0f}, {1.0f, 1.0f}, {-6.0f, -6.0f});
  auto& mark = image(check, style::kHudAccent, false);
  // Using the shared caption name lets caption_of find a toggle's text as well.
  label(engine, object, kHudCaptionName, {{0.5f, 0.5f}, {0.0f, 0.0f}, place.size}, std::move(caption),
        style::kHudBodySize, engine::TextAnchor::MiddleCenter, style::kHudText, engine::FontStyle::Bold);
  auto& t = object.add<engine::Toggle>();
  t.set_checkmark(&mark);
  // Without a group the toggle stands alone, switching independently of others.
  if (group) t.set_group(group);
  return t;
}

}  // namespace kit::widgets
