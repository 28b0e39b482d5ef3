#pragma once
// A label that shows something made from the saved keys and keeps showing it as the keys
// change: it reads them again at the end of every frame (and whenever it is shown) and rewrites
// its text only when the result differs. Every on-screen count of a saved quantity -- gold,
// supplies, experience -- is one of these, so no display keeps a copy that another screen has
// since spent or paid into.
#include "core/saved_keys.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"

#include <functional>
#include <string>

namespace engine {
class Prefs;
}

namespace core {

class SavedValueText : public engine::Component {
 public:
  using Source = std::function<std::string(const engine::Prefs&)>;

  engine::WeakRef<engine::Text> text;
  Source source;

  /// Makes `label` show `source` from now on (the component goes on the label's object).
  static SavedValueText& bind(engine::Text& label, Source source);

  void on_enabled() override { Refresh(); }
  void after_frame() override { Refresh(); }
  /// Reads the keys and updates the text now.
  void Refresh();
};

/// The key's value as a plain decimal ("1200").
SavedValueText::Source show_plain(keys::IntKey key);
/// The key's value with thousands grouped ("1,200").
SavedValueText::Source show_grouped(keys::IntKey key);
/// The key's plain value between two fixed texts ("3 Owned", "You Have 3 Grenades").
SavedValueText::Source show_between(std::string before, keys::IntKey key, std::string after);

}  // namespace core
