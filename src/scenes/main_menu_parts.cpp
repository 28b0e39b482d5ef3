// The main menu builders' shared helpers (main_menu_parts.hpp).
#include "scenes/main_menu_parts.hpp"

#include "kit/popup.hpp"

#include <functional>
#include <string>

namespace scenes::menu_parts {

// Thin wrappers over the widget factory that supply the engine, so the menu's builders only name a
// parent, a place and a look. Each one creates its widget under the given parent and returns a
// reference to it; dialog composes its card from label, and a button also gets its press handler
// attached here.
engine::Button& Menu::button(Entity& parent, std::string name, const Place& place, std::string caption, ButtonStyle look,
                             std::function<void()> on_click, int font_size) {
  engine::Button& b = w::button(engine, parent, std::move(name), place, std::move(caption), look, font_size);
  b.on_click.add_listener(std::move(on_click));
  return b;
}

engine::Text& Menu::label(Entity& parent, std::string name, const Place& place, std::string text, int size,
                          TextAnchor alignment, glm::vec4 color, engine::FontStyle font) {
  return w::label(engine, parent, std::move(name), place, std::move(text), size, alignment, color, font);
}

engine::Text& Menu::label_at(Entity& parent, std::string name, const Placement& placement, std::string text, int size,
                             TextAnchor alignment, glm::vec4 color, engine::FontStyle font) {
  // Made with an empty place first, since the factory takes no stretching anchors; set_layout then
  // replaces that layout with the real one.
  engine::Text& t = label(parent, std::move(name), {}, std::move(text), size, alignment, color, font);
  set_layout(t.entity(), placement);
  return t;
}

// The texts keep 32 units free on each side, and the body ends at 80 + 60 = 140, so content added
// by a caller belongs below that.
Entity& Menu::dialog(Entity& parent, std::string name, glm::vec2 size, std::string title, std::string body) {
  Entity& scrim = w::modal(engine, parent, std::move(name), size);
  Entity& card = w::modal_card(scrim);
  label(card, "Title", top_left(32.0f, 28.0f, size.x - 64.0f, 40.0f), std::move(title), style::kHeadingSize,
        TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  label(card, "Body", top_left(32.0f, 80.0f, size.x - 64.0f, 60.0f), std::move(body), style::kBodySize - 2,
        TextAnchor::UpperLeft, style::kTextMuted);
  return scrim;
}

kit::Popup& add_popup(Entity& panel) {
  auto& popup = panel.add<kit::Popup>();
  popup.doScaleY = true;
  popup.dropAnimation = true;
  return popup;
}

}  // namespace scenes::menu_parts
