/*
 * Shows the saved level progress and repairs it once at the start if the latest award was not
 * worked into it. After that each frame reads the keys again and touches only the widgets whose
 * value changed.
 */
#include "economy/player_level.hpp"

#include "core/saved_keys.hpp"
#include "core/level_rule.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <string>

namespace economy {
namespace keys = core::keys;

PlayerLevel::Shown PlayerLevel::read(const engine::Prefs& prefs) {
  if (!keys::kExperience.exists(prefs)) return {"0", "0 / 440", 0.0f};
  return {std::to_string(keys::kLastLevel.read(prefs)),
          std::to_string(keys::kCurrentExp.read(prefs)) + "/ " + std::to_string(keys::kNext.read(prefs)),
          keys::kVal.read(prefs)};
}

bool PlayerLevel::update_pending(const engine::Prefs& prefs) {
  if (!keys::kExperience.exists(prefs)) return false;
  const int level = keys::kLastLevel.read(prefs);
  const std::int64_t experience = keys::kExperience.read(prefs);
  // A negative level, or a total past the next level's threshold, is enough to call the update
  // pending; it also keeps negative levels out of the threshold lookup below.
  if (level < 0 || experience > core::level_threshold(static_cast<std::int64_t>(level) + 1)) return true;
  // The level's threshold plus the points inside it must give the saved total, and the saved span
  // must match the level's own.
  return core::level_threshold(level) + keys::kCurrentExp.read(prefs) != experience ||
         core::level_span(level) != keys::kNext.read(prefs);
}

void PlayerLevel::on_start() {
  auto& prefs = engine().prefs();
  if (!keys::kExperience.exists(prefs)) {
    keys::kLastLevel.write(prefs, 0);
  } else if (update_pending(prefs)) {
    engine::log::info("the level update of the latest award had not run; it runs now");
    core::apply_level_update(prefs);
  }
  started_ = true;
  show();
}

void PlayerLevel::after_frame() {
  // Holds drawing back until on_start has had its chance to repair the keys.
  if (started_) show();
}

void PlayerLevel::show() {
  const Shown shown = read(engine().prefs());
  if (auto* t = level.get(); t && t->text != shown.level) t->text = shown.level;
  if (auto* t = experience.get(); t && t->text != shown.experience) t->text = shown.experience;
  if (auto* f = fillImage.get(); f && f->fill_amount() != shown.fill) f->set_fill_amount(shown.fill);
}

}  // namespace economy
