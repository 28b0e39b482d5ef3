/*
 * Keeps the gold labels of the menu, store and level screens in step with the saved amount.
 */
#include "economy/constant_update.hpp"

#include "core/number_format.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"

namespace economy {

void ConstantUpdate::on_create() { engine::register_single_instance(Instance, *this); }

void ConstantUpdate::UpdateCurrency() {
  const std::string gold = core::format_grouped(core::keys::kGold.read(engine().prefs()));
  // Labels that are not there are skipped, and text is assigned only when it differs.
  for (auto* ref : {&mainMenuGold, &storeGold, &levelGold})
    if (engine::Text* t = ref->get(); t && t->text != gold) t->text = gold;
}

void ConstantUpdate::Refresh(engine::Engine& engine) {
  // Does nothing without a live display, so callers need not check.
  if (ConstantUpdate* display = Instance.get(); display && !display->is_destroying()) display->UpdateCurrency();
}

}  // namespace economy
