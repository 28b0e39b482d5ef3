/*
 * Binds a label to a function that makes its text from the saved keys. Refresh calls that function
 * and compares the result with the label, and the show_ helpers build the usual functions.
 */
#include "core/saved_value_text.hpp"

#include "core/number_format.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"

namespace core {

SavedValueText& SavedValueText::bind(engine::Text& label, Source source) {
  auto& display = label.entity().add<SavedValueText>();
  display.text = &label;
  display.source = std::move(source);
  // Fills the label at once, since any refresh before the source was set did nothing.
  display.Refresh();
  return display;
}

void SavedValueText::Refresh() {
  engine::Text* t = text.get();
  // The label is held weakly and may be gone.
  if (!t || !source) return;
  std::string shown = source(engine().prefs());
  if (t->text != shown) t->text = std::move(shown);
}

SavedValueText::Source show_plain(keys::IntKey key) {
  return [key](const engine::Prefs& prefs) { return std::to_string(key.read(prefs)); };
}

SavedValueText::Source show_grouped(keys::IntKey key) {
  return [key](const engine::Prefs& prefs) { return format_grouped(key.read(prefs)); };
}

SavedValueText::Source show_between(std::string before, keys::IntKey key, std::string after) {
  return [before = std::move(before), key, after = std::move(after)](const engine::Prefs& prefs) {
    return before + std::to_string(key.read(prefs)) + after;
  };
}

}  // namespace core
