#include "economy/player_level.hpp"

#include "core/saved_keys.hpp"
#include "engine/engine.hpp"

#include <string>

namespace economy {

void PlayerLevel::on_start() {
  namespace keys = core::keys;
  auto& prefs = engine().prefs();
  if (!keys::kExperience.exists(prefs)) {
    keys::kLastLevel.write(prefs, 0);
    if (auto* t = level.get()) t->text = "0";
    if (auto* t = experience.get()) t->text = "0 / 440";
    if (auto* f = fillImage.get()) f->set_fill_amount(0.0f);
    return;
  }
  if (auto* t = level.get()) t->text = std::to_string(keys::kLastLevel.read(prefs));
  if (auto* t = experience.get())
    t->text = std::to_string(keys::kCurrentExp.read(prefs)) + "/ " + std::to_string(keys::kNext.read(prefs));
  if (auto* f = fillImage.get()) f->set_fill_amount(keys::kVal.read(prefs));
}

}  // namespace economy
