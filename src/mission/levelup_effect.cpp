/*
 * Hands both cues straight to the popup, and does nothing when that reference is empty.
 */
#include "mission/levelup_effect.hpp"

#include "mission/levelup_popup.hpp"

namespace mission {

void LevelupEffect::InAnimation() {
  if (LevelupPopup* popup = _LevelupPopup.get()) popup->InAnimation();
}

void LevelupEffect::MedalActive() {
  if (LevelupPopup* popup = _LevelupPopup.get()) popup->MedalActive();
}

}  // namespace mission
