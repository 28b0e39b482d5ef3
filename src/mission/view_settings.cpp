/*
 * Connects the view controls to the saved preferences: starting loads the stored values into the
 * widgets, and each handler stores a change and, for render scale and inverted look, applies it at
 * once.
 */
#include "mission/view_settings.hpp"

#include "core/look_settings.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/quality.hpp"
#include "kit/kv_player_controller.hpp"

#include <algorithm>
#include <cmath>

namespace mission {

namespace keys = core::keys;

void ViewSettings::on_start() {
  const auto& prefs = engine().prefs();
  // The silent setters keep loading from calling the change handlers, which would write the
  // preferences back and play the toggle's sound.
  if (engine::Slider* s = fieldOfViewSlider.get())
    s->set_value_without_notify(keys::kFieldOfView.read(prefs, kDefaultFieldOfView));
  if (engine::Slider* s = renderScaleSlider.get())
    s->set_value_without_notify(std::round(keys::kRenderScale.read(prefs, 1.0f) * 100.0f));
  if (engine::Toggle* t = invertLook.get()) t->set_is_on_without_notify(keys::kInvertLook.is_set(prefs));
}

void ViewSettings::_FieldOfViewSlider(float degrees) {
  // The player's camera follows the key every frame (kit::FieldOfViewFit).
  if (!std::isfinite(degrees)) return;
  keys::kFieldOfView.write(engine().prefs(), std::clamp(degrees, kit::kMinFieldOfView, kit::kMaxFieldOfView));
}

void ViewSettings::_RenderScaleSlider(float percent) {
  // A NaN would pass through the clamp unchanged and be saved.
  if (!std::isfinite(percent)) return;
  // The slider works in percent but the key holds a fraction: 75 is stored as 0.75, and 150 is
  // capped at 1.
  const float scale = std::clamp(percent / 100.0f, engine::Quality::kMinRenderScale, 1.0f);
  engine::Quality::of(engine()).set_render_scale(scale);
  keys::kRenderScale.write(engine().prefs(), scale);
}

void ViewSettings::_InvertLookToggle(bool on) {
  if (engine::SoundSource* source = audioPlay.get(); source && otherClip) source->play_once(otherClip);
  keys::kInvertLook.write(engine().prefs(), on ? 1 : 0);
  // The player's look takes it now, not at the next mission.
  for (kit::kv_PlayerController* player : engine().find_every<kit::kv_PlayerController>(true)) player->RefreshSensitivity();
}

}  // namespace mission
