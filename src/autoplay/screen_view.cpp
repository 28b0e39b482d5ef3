/*
 * Takes a snapshot of what the interface shows and answers lookups against it. refresh rebuilds
 * the lists of widgets, texts and images from the UI system, and the queries read only those
 * lists, so they describe the screen as of the last refresh. Lookups by name return the first
 * match in list order, optionally only below a named ancestor, and skip entries whose object is
 * gone.
 */
#include "autoplay/screen_view.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/ui_system.hpp"

#include <cctype>
#include <charconv>

namespace autoplay {

void ScreenView::refresh(engine::Engine& engine) {
  engine::UiSystem& ui = engine::UiSystem::of(engine);
  frame_ = engine.clock().frame_count();
  widgets_.clear();
  texts_.clear();
  images_.clear();
  signature_.clear();
  for (const engine::InteractiveInfo& info : ui.interactives(false)) {
    // A widget under something else is not seen: a player cannot press what they cannot reach.
    if (!info.object || !info.reachable) continue;
    widgets_.push_back({info.object, info.name, info.kind, info.screen_rect, info.interactable});
    // The signature changes when a reachable widget appears, goes or switches between usable and
    // disabled: an enabled A and a disabled B give "A+B-".
    signature_ += info.name;
    signature_ += info.interactable ? '+' : '-';
  }
  for (const engine::UiDrawItem& item : ui.collect_draw_items()) {
    if (!item.object) continue;
    // A picture faded out is not there for the eye.
    if (item.kind == engine::UiDrawItem::Kind::Image && item.color.a > 0.05f)
      images_.push_back({item.object, item.object->name, item.screen_rect, item.rotation_degrees});
    if (item.kind == engine::UiDrawItem::Kind::Text)
      texts_.push_back({item.object, item.object->name, item.text, item.screen_rect});
  }
}

bool ScreenView::is_under(const engine::Entity& object, std::string_view name) {
  // The walk starts at the object itself, so an object counts as being under its own name.
  for (const engine::Entity* o = &object; o; o = o->parent())
    if (o->name == name) return true;
  return false;
}

// Also finds disabled widgets, which is how the menu pilot recognises a locked slot. The pointer
// leads into widgets_, so it must not be kept past the next refresh.
const ScreenView::SeenWidget* ScreenView::widget(std::string_view name, std::string_view under) const {
  for (const SeenWidget& w : widgets_) {
    if (w.name != name) continue;
    engine::Entity* o = w.object.get();
    if (!o) continue;
    if (!under.empty() && !is_under(*o, under)) continue;
    return &w;
  }
  return nullptr;
}

const ScreenView::SeenWidget* ScreenView::usable(std::string_view name, std::string_view under) const {
  for (const SeenWidget& w : widgets_) {
    // Testing interactable inside the loop lets a later usable widget of the same name be found
    // behind a disabled one.
    if (w.name != name || !w.interactable) continue;
    engine::Entity* o = w.object.get();
    if (!o) continue;
    if (!under.empty() && !is_under(*o, under)) continue;
    return &w;
  }
  return nullptr;
}

std::optional<std::string> ScreenView::text(std::string_view name, std::string_view under) const {
  for (const SeenText& t : texts_) {
    if (t.name != name) continue;
    engine::Entity* o = t.object.get();
    if (!o) continue;
    if (!under.empty() && !is_under(*o, under)) continue;
    return t.text;
  }
  return std::nullopt;
}

// Empty both when the text is not on screen and when it does not start with a number.
std::optional<int> ScreenView::number(std::string_view name, std::string_view under) const {
  const auto shown = text(name, under);
  if (!shown) return std::nullopt;
  return leading_number(*shown);
}

const ScreenView::SeenImage* ScreenView::image(std::string_view name, std::string_view under) const {
  for (const SeenImage& i : images_) {
    if (i.name != name) continue;
    engine::Entity* o = i.object.get();
    if (!o) continue;
    if (!under.empty() && !is_under(*o, under)) continue;
    return &i;
  }
  return nullptr;
}

bool ScreenView::shows(std::string_view content) const {
  for (const SeenText& t : texts_)
    if (t.text == content) return true;
  return false;
}

std::optional<int> ScreenView::leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::size_t end = i;
  if (end < text.size() && text[end] == '-') ++end;
  const std::size_t digits = end;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  // No digits were found, as in an empty text, a word or a lone minus sign.
  if (end == digits) return std::nullopt;
  int value = 0;
  // from_chars does not skip blanks itself, hence the start at i. "  -12/30" yields -12, while
  // digits too large for an int give an error and so no number.
  const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + end, value);
  if (ec != std::errc()) return std::nullopt;
  return value;
}

}  // namespace autoplay
