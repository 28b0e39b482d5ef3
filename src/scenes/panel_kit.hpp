#pragma once
// Small helpers shared by the builders of the economy's panels (store, daily bonus, offers):
// placing rectangles by their top-left corner or centre, and buttons, labels and dialogs in the
// menus' look with their handlers bound.
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"

#include <functional>
#include <string>
#include <utility>

namespace scenes::panel_kit {

namespace style = kit::style;
namespace w = kit::widgets;
using engine::Entity;
using engine::TextAnchor;
using w::ButtonStyle;
using w::Place;

/// Placed by the top-left corner, `x` right and `y` down from the parent's top-left corner.
inline Place top_left(float x, float y, float width, float height) {
  return {{0.0f, 1.0f}, {x, -y}, {width, height}, {0.0f, 1.0f}};
}
/// Placed by the centre, offset from the parent's centre (y up).
inline Place centred(float x, float y, float width, float height) { return {{0.5f, 0.5f}, {x, y}, {width, height}}; }

struct Kit {
  engine::Engine& engine;

  engine::Button& button(Entity& parent, std::string name, const Place& place, std::string caption, ButtonStyle look,
                         std::function<void()> on_click, int font_size = style::kBodySize) {
    engine::Button& b = w::button(engine, parent, std::move(name), place, std::move(caption), look, font_size);
    b.on_click.add_listener(std::move(on_click));
    return b;
  }
  engine::Text& label(Entity& parent, std::string name, const Place& place, std::string text, int size,
                      TextAnchor alignment = TextAnchor::MiddleLeft, glm::vec4 color = style::kText,
                      engine::FontStyle font = engine::FontStyle::Normal) {
    return w::label(engine, parent, std::move(name), place, std::move(text), size, alignment, color, font);
  }
  engine::Text& bold(Entity& parent, std::string name, const Place& place, std::string text, int size,
                     TextAnchor alignment = TextAnchor::MiddleLeft, glm::vec4 color = style::kText) {
    return label(parent, std::move(name), place, std::move(text), size, alignment, color, engine::FontStyle::Bold);
  }
  /// A modal dialog (scrim and card) with a title and a body text; answers the scrim, inactive.
  Entity& dialog(Entity& parent, std::string name, glm::vec2 size, std::string title, std::string body,
                 engine::Text** body_text = nullptr) {
    Entity& scrim = w::modal(engine, parent, std::move(name), size);
    Entity& card = w::modal_card(scrim);
    bold(card, "Title", top_left(32.0f, 28.0f, size.x - 64.0f, 40.0f), std::move(title), style::kHeadingSize);
    engine::Text& text = label(card, "Body", top_left(32.0f, 80.0f, size.x - 64.0f, size.y - 190.0f), std::move(body),
                               style::kBodySize - 2, TextAnchor::UpperLeft, style::kTextMuted);
    if (body_text) *body_text = &text;
    scrim.set_active(false);
    return scrim;
  }
};

/// Plays `clip` on `source` (the menus' effects source) when both are there.
inline void play(engine::SoundSource* source, const engine::SoundClipRef& clip) {
  if (source && clip) source->play_once(clip);
}

}  // namespace scenes::panel_kit
