#include "frontend/currency_display.hpp"

#include "campaign/number_format.hpp"
#include "core/saved_keys.hpp"
#include "economy/constant_update.hpp"
#include "engine/engine.hpp"

namespace frontend {

void CurrencyDisplay::Refresh() {
  if (auto* t = goldText.get()) t->text = campaign::format_grouped(core::keys::kGold.read(engine().prefs()));
}

void CurrencyDisplay::RefreshAll(engine::Engine& engine) {
  for (CurrencyDisplay* display : engine.find_every<CurrencyDisplay>()) display->Refresh();
  economy::ConstantUpdate::Refresh(engine);
}

}  // namespace frontend
