// MainMenuManager's settings handlers: every change is applied and saved at once.
#include "frontend/main_menu_manager.hpp"

#include "core/look_settings.hpp"
#include "core/saved_keys.hpp"
#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/quality.hpp"

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

namespace keys = core::keys;

// A reference whose entity is unassigned or gone is skipped, so callers need no check of their
// own.
void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get()) o->set_active(active);
}

}  // namespace


// NaN has to be caught first because std::clamp would hand it straight back. So 1.7 becomes 1,
// -0.2 becomes 0, and NaN or either infinity becomes 0, which is silence rather than full volume.
float MainMenuManager::clamp_volume(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

// Loads the saved settings into the widgets and the engine. The sliders and toggles are filled
// through the without-notify setters, which keeps loading apart from the handlers that react to
// the player.
void MainMenuManager::ApplySavedSettings() {
  auto& prefs = engine().prefs();
  if (engine::Slider* s = mouseSensitivitySlider.get())
    s->set_value_without_notify(keys::kVoskSettingsSensitivity.read(prefs, kit::kDefaultLookSensitivity));
  UpdateAudioState();
  // UpdateAudioState fills the music slider but leaves the music source alone, so the source gets
  // its level here.
  if (engine::SoundSource* music = bgMusic.get()) music->set_volume(clamp_volume(keys::kMusic.read(prefs)));
  SwitchControls(keys::kFireMode.read(prefs));
  UpdateQuality(keys::kQualitySetting.read(prefs));
  if (engine::Toggle* t = invertLook.get()) t->set_is_on_without_notify(keys::kInvertLook.is_set(prefs));
  if (engine::Slider* s = fieldOfViewSlider.get())
    s->set_value_without_notify(keys::kFieldOfView.read(prefs, kDefaultFieldOfView));
  const float scale = keys::kRenderScale.read(prefs, 1.0f);
  // The scale is saved as a fraction while the slider counts in percent: 0.75 shows as 75.
  // Rounding keeps float residue off the slider.
  engine::Quality::of(engine()).set_render_scale(scale);
  if (engine::Slider* s = renderScaleSlider.get()) s->set_value_without_notify(std::round(scale * 100.0f));
}

void MainMenuManager::UpdateAudioState() {
  auto& prefs = engine().prefs();
  const float sound = clamp_volume(keys::kSound.read(prefs));
  if (engine::Slider* s = soundSlider.get()) s->set_value_without_notify(sound);
  if (engine::Slider* s = musicSlider.get()) s->set_value_without_notify(clamp_volume(keys::kMusic.read(prefs)));
  engine::Audio::of(engine()).set_listener_volume(sound);
}

void MainMenuManager::_SoundSlider(float value) {
  // The value is clamped once, so the level that is heard and the level that is saved are the
  // same.
  const float v = clamp_volume(value);
  engine::Audio::of(engine()).set_listener_volume(v);
  keys::kSound.write(engine().prefs(), v);
}

void MainMenuManager::_MusicSlider(float value) {
  const float v = clamp_volume(value);
  if (engine::SoundSource* music = bgMusic.get()) music->set_volume(v);
  keys::kMusic.write(engine().prefs(), v);
}

void MainMenuManager::_MouseSensitivitySlider(float value) {
  // A NaN or infinite value is dropped before the slider or either key can take it.
  if (!std::isfinite(value)) return;
  if (engine::Slider* s = mouseSensitivitySlider.get()) s->set_value_without_notify(value);
  auto& prefs = engine().prefs();
  // The aim key is written as the rig has always read it, below zero for a low sensitivity; the
  // rig holds it to its smallest usable value where it turns the view.
  prefs.transaction([&] {
    // The aim value is derived from the same slider value, so both keys are written in one
    // transaction and stay a matching pair.
    keys::kVoskSettingsSensitivity.write(prefs, value);
    keys::kVoskSettingsSensitivityAim.write(prefs, kit::aim_sensitivity_for(value));
  });
}

void MainMenuManager::SwitchControls(int number) {
  keys::kFireMode.write(engine().prefs(), number);
  // Mode 1 is automatic fire and any other number counts as manual. The two toggles are set as
  // opposites: 2 turns autoShootOn off and autoShootOff on.
  const bool automatic = number == 1;
  if (engine::Toggle* t = autoShootOn.get()) t->set_is_on_without_notify(automatic);
  if (engine::Toggle* t = autoShootOff.get()) t->set_is_on_without_notify(!automatic);
}

void MainMenuManager::_ToggleAutoFire() {
  play(otherClip);
  // The mode is read from the toggles' current state, autoShootOn first. With neither on, nothing
  // is saved.
  if (engine::Toggle* t = autoShootOn.get(); t && t->is_on()) SwitchControls(1);
  else if (engine::Toggle* off = autoShootOff.get(); off && off->is_on()) SwitchControls(2);
}

void MainMenuManager::UpdateQuality(int number) {
  // Only the four levels are settings: a never-written 0 (or anything else) changes nothing.
  if (number < 1 || number > 4) return;
  keys::kQualitySetting.write(engine().prefs(), number);
  // The saved number and the engine level run in opposite directions: 1 (ultra) gives level 3 and
  // 4 (low) gives level 0. The toggles below are listed so that index i stands for number i + 1;
  // for 2, high at index 1 is turned on and the other three off.
  engine::Quality::of(engine()).set_level(4 - number, true);
  const std::array<engine::Toggle*, 4> toggles = {ultra.get(), high.get(), med.get(), low.get()};
  for (int i = 0; i < 4; ++i)
    if (engine::Toggle* t = toggles[static_cast<std::size_t>(i)]) t->set_is_on_without_notify(i + 1 == number);
}

void MainMenuManager::_ToggleQuality() {
  // Calls made while onceQuality is below 2 count it up without a sound; later calls play the
  // clip. The chosen quality is applied in both cases.
  if (onceQuality < 2) ++onceQuality;
  else play(otherClip);
  const std::array<std::pair<engine::Toggle*, int>, 4> order = {
      {{low.get(), 4}, {med.get(), 3}, {high.get(), 2}, {ultra.get(), 1}}};
  // The first toggle found on decides, and low is asked first, so the lowest quality wins if
  // several are on. With none on, the quality stays as it is.
  for (const auto& [toggle, number] : order) {
    if (toggle && toggle->is_on()) {
      UpdateQuality(number);
      return;
    }
  }
}

void MainMenuManager::_InvertLookToggle(bool on) {
  play(otherClip);
  keys::kInvertLook.write(engine().prefs(), on ? 1 : 0);
}

void MainMenuManager::_FieldOfViewSlider(float degrees) {
  if (!std::isfinite(degrees)) return;
  // Only the saved value changes here, held to the kit's range; no camera is touched.
  keys::kFieldOfView.write(engine().prefs(), std::clamp(degrees, kit::kMinFieldOfView, kit::kMaxFieldOfView));
}

void MainMenuManager::_RenderScaleSlider(float percent) {
  if (!std::isfinite(percent)) return;
  // A slider value of 150 gives 1.5 and is cut to 1, while small values stop at kMinRenderScale.
  // The clamped scale is both applied and saved.
  const float scale = std::clamp(percent / 100.0f, engine::Quality::kMinRenderScale, 1.0f);
  engine::Quality::of(engine()).set_render_scale(scale);
  keys::kRenderScale.write(engine().prefs(), scale);
}

void MainMenuManager::_ControlsButton() {
  play(settingClip);
  set_active(controlsPanel, true);
}

void MainMenuManager::_CloseControlsButton() {
  play(backClip);
  set_active(controlsPanel, false);
}

void MainMenuManager::_CloseSettingButton() {
  play(backClip);
  // The controls panel is hidden as well, so leaving the settings while it is open does not leave
  // it active behind the home panel.
  set_active(controlsPanel, false);
  EnablePanel(kHomePanel);
}

}  // namespace frontend
