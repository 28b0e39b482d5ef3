/*
 * Writes the saved gold, with its digits grouped, into a label, and replaces the text only when it
 * differs, since the check repeats at the end of every frame.
 */
#include "frontend/currency_display.hpp"

#include "core/number_format.hpp"
#include "core/saved_keys.hpp"
#include "economy/constant_update.hpp"
#include "engine/engine.hpp"

namespace frontend {

void CurrencyDisplay::Refresh() {
  engine::Text* t = goldText.get();
  if (!t) return;
  std::string shown = core::format_grouped(core::keys::kGold.read(engine().prefs()));
  if (t->text != shown) t->text = std::move(shown);
}

void CurrencyDisplay::RefreshAll(engine::Engine& engine) {
  for (CurrencyDisplay* display : engine.find_every<CurrencyDisplay>()) display->Refresh();
  economy::ConstantUpdate::Refresh(engine);
}

}  // namespace frontend
