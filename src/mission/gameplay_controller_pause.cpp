// The mission's pause and settings panels: music and sound volumes, the automatic fire and quality
// switches, and the control layouts.
#include "mission/gameplay_controller.hpp"

#include "mission/detail/controller_widgets.hpp"

#include "core/level_rule.hpp"
#include "core/saved_keys.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs.hpp"
#include "engine/quality.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_hud_marker.hpp"
#include "mission/gameplay_shop.hpp"
#include "weapons/kv_gun.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace mission {
namespace keys = core::keys;
using namespace detail;

// --- Pause, settings ---

void GameplayController::_PauseButton() {
  PlayClip(otherClip);
  ShowPanel(levelPausePanel.get());
  DisableHudIcons();
  SetHealthBarShown(false);
  engine().clock().set_speed(0.0f);
  SetFarClip(kPausedFarClip);
}

// Undoes what the pause button did: the clock runs at full speed again, the gameplay panel, icons
// and health bar return, and the far clip goes back to its playing distance. A step added to
// pausing needs its counterpart here.
void GameplayController::_ResumeButton() {
  PlayClip(otherClip);
  engine().clock().set_speed(1.0f);
  ShowPanel(gameplayPanel.get());
  EnableHudIcons();
  SetHealthBarShown(true);
  SetFarClip(kPlayingFarClip);
}

void GameplayController::_SettingButton() {
  PlayClip(settingClip);
  // Run before the panel is shown, so the sliders already stand at the saved volumes when it
  // appears.
  AudioState();
  set_active(settingPanel, true);
  DisableHudIcons();
  engine().clock().set_speed(0.0f);
}

void GameplayController::_CloseSettingButton() {
  // The settings can be opened over the pause panel. In that case the clock stays at 0 and the
  // icons stay hidden, because the mission is still paused and the resume button restores both.
  if (!is_active(levelPausePanel)) {
    engine().clock().set_speed(1.0f);
    for (auto& marker : hudIcons)
      if (kit::kv_HudMarker* m = marker.get()) m->enable();
  }
  PlayClip(backClip);
  set_active(settingPanel, false);
}

void GameplayController::_MusicSlider(float value) {
  if (engine::SoundSource* music = bgMusic.get()) music->set_volume(value);
  keys::kMusic.write(engine().prefs(), value);
}

void GameplayController::_SoundSlider(float value) {
  engine::Audio::of(engine()).set_listener_volume(value);
  keys::kSound.write(engine().prefs(), value);
}

// Brings the sliders and the live volumes in line with the saved keys. The sliders are set without
// notifying, so loading a value does not count as the player moving the slider and writing the key
// again.
void GameplayController::AudioState() {
  const engine::Prefs& prefs = engine().prefs();
  const float music = keys::kMusic.read(prefs);
  const float sound = keys::kSound.read(prefs);
  if (auto* s = musicSlider.get()) s->set_value_without_notify(music);
  if (auto* s = soundSlider.get()) s->set_value_without_notify(sound);
  // The volumes follow the keys even when a slider already showed the same value.
  if (engine::SoundSource* source = bgMusic.get()) source->set_volume(music);
  engine::Audio::of(engine()).set_listener_volume(sound);
}

void GameplayController::_ToggleAutoFireButton() {
  // With neither toggle on, the saved mode and the controls stay as they are.
  if (toggle_on(autoShootOn)) {
    SwitchControls(1);
  } else if (toggle_on(autoShootOff)) {
    SwitchControls(2);
  }
}

void GameplayController::_ToggleQualityButton() {
  if (toggle_on(low)) {
    UpdateQuality(4);
  } else if (toggle_on(med)) {
    UpdateQuality(3);
  } else if (toggle_on(high)) {
    UpdateQuality(2);
  } else if (toggle_on(ultra)) {
    UpdateQuality(1);
  }
}

// Saves the mode and makes the fire buttons, both toggles, fireType and the kit's AutoFire setting
// agree with it. Mode 1 is automatic fire and hides the two fire buttons; any other value takes
// the manual branch.
void GameplayController::SwitchControls(int mode) {
  keys::kFireMode.write(engine().prefs(), mode);
  kit::kv_GameSettings& settings = kit::kv_GameSettings::Instance();
  if (mode == 1) {
    set_active(fireButton1, false);
    set_active(fireButton2, false);
    set_toggle(autoShootOn, true);
    set_toggle(autoShootOff, false);
    fireType = 1;
    settings.AutoFire = true;
    start_routine(WeaponAutoFireLater());
  } else {
    set_active(fireButton1, true);
    set_active(fireButton2, true);
    set_toggle(autoShootOn, false);
    set_toggle(autoShootOff, true);
    fireType = 2;
    settings.AutoFire = false;
  }
}

engine::Routine GameplayController::WeaponAutoFireLater() {
  co_await engine::wait_seconds(5.0);
  WeaponAutoFire();
}

void GameplayController::WeaponAutoFire() {
  // The sensor is looked up on first use and kept; the search is repeated only while the reference
  // is empty.
  if (!autoFireScript) autoFireScript = engine().find_first<kit::kv_AutoFire>(true);
  if (kit::kv_AutoFire* sensor = autoFireScript.get()) sensor->set_enabled(true);
}

void GameplayController::UpdateQuality(int level) {
  keys::kQualitySetting.write(engine().prefs(), level);
  // The saved scale runs opposite to the engine's: saved level 1 (ultra) becomes engine level 3,
  // and saved level 4 (low) becomes 0.
  engine::Quality::of(engine()).set_level(4 - level, true);
  const std::array<engine::WeakRef<engine::Toggle>*, 4> toggles{&low, &med, &high, &ultra};
  // Guards the array index below: level 0 would give 4, one past the last toggle, and level 5
  // would give -1.
  if (level < 1 || level > 4) return;
  // Level 4 is low, 1 is ultra. The chosen toggle goes on first so a group never has none on.
  const std::size_t chosen = static_cast<std::size_t>(4 - level);
  // For level 3 the index is 1, so med goes on first and the loop then clears low, high and ultra.
  set_toggle(*toggles[chosen], true);
  for (std::size_t i = 0; i < toggles.size(); ++i)
    if (i != chosen) set_toggle(*toggles[i], false);
}

}  // namespace mission
