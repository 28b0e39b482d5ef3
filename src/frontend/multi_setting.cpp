/*
 * Runs the settings and the grenade and injection buttons during a match. At start the saved
 * values go into the sliders and toggles, and the handlers then carry changes to the saved keys,
 * the engine and the shared game settings. AudioState treats the sliders as its source, so they
 * must be up to date before it is called. Each of the two item buttons is locked by its own flag,
 * which a cooldown routine releases. The health bar's root is found by name and kept for hiding
 * and showing.
 */
#include "frontend/multi_setting.hpp"

#include "core/saved_keys.hpp"
#include "engine/analytics.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_names.hpp"
#include "engine/quality.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "frontend/main_menu_manager.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_player_damage.hpp"
#include "kit/health_bar.hpp"

#include <array>

namespace frontend {
namespace {

namespace keys = core::keys;

void set_active(const engine::WeakRef<engine::Entity>& e, bool on) {
  if (engine::Entity* o = e.get()) o->set_active(on);
}
void set_toggle(const engine::WeakRef<engine::Toggle>& t, bool on) {
  if (engine::Toggle* o = t.get()) o->set_is_on_without_notify(on);
}
bool toggle_on(const engine::WeakRef<engine::Toggle>& t) {
  const engine::Toggle* o = t.get();
  return o && o->is_on();
}
void set_usable(const engine::WeakRef<engine::Button>& b, bool usable) {
  if (engine::Button* o = b.get()) o->interactable = usable;
}

}  // namespace

void MultiSetting::on_create() {
  // An object refused as the single instance leaves here, before it can set the flag below.
  if (!engine::register_single_instance(Instance.get(), *this)) return;
  MainMenuManager::kickedFromMulti = true;
}

void MultiSetting::on_start() {
  engine::Engine& e = engine();
  engine::Prefs& prefs = e.prefs();
  // The lookup waits in its own routine, so the rest of the start goes on at once.
  start_routine(GetHealthBar());
  e.analytics().log_event("MultiStart", {{"levelIndex_111", keys::kMultiCount.read(prefs)}});
  UpdateText();
  set_active(env1, true);
  set_active(boundaries, true);
  UpdateQuality(keys::kQualitySetting.read(prefs));
  // The first run chose the quality from what the machine holds; the first match only marks
  // that it came, and never overwrites what the player has chosen since.
  if (keys::kOnceRam.read(prefs) != 1) keys::kOnceRam.write(prefs, 1);
  if (engine::Slider* s = soundBar.get()) s->set_value_without_notify(keys::kSound.read(prefs));
  if (engine::Slider* s = musicBar.get()) s->set_value_without_notify(keys::kMusic.read(prefs));
  // Comes after the sliders are filled, since it reads them back, applies them and saves them;
  // before that it would store their old positions.
  AudioState();
  SwitchControls(keys::kFireMode.read(prefs));
}

void MultiSetting::on_frame() {
  // The key takes the same path as the button, so the lock and the remaining count hold for both.
  if (engine::Input::of(engine()).was_pressed(engine::input_names::kInjection)) _InjectionButton();
}

engine::Routine MultiSetting::GetHealthBar() {
  co_await engine::wait_seconds(5.0);
  // If the root is not there after five seconds, the reference stays empty and the settings
  // handlers look again when they need it.
  if (engine::Entity* root = engine().find(kit::HealthBar::kRootName)) healthBarObject = root;
}

void MultiSetting::OnSetting() {
  // Opened before the bars were looked up: look now rather than reach for nothing.
  if (!healthBarObject)
    if (engine::Entity* root = engine().find(kit::HealthBar::kRootName)) healthBarObject = root;
  set_active(healthBarObject, false);
}

void MultiSetting::OnCrossSetting() {
  if (!healthBarObject)
    if (engine::Entity* root = engine().find(kit::HealthBar::kRootName)) healthBarObject = root;
  set_active(healthBarObject, true);
}

void MultiSetting::UpdateText() {
  const engine::Prefs& prefs = engine().prefs();
  if (engine::Text* t = grenadeText.get()) t->text = std::to_string(keys::kGrenade.read(prefs));
  if (engine::Text* t = injectionText.get()) t->text = std::to_string(keys::kInjection.read(prefs));
}

void MultiSetting::UpdateQuality(int level) {
  keys::kQualitySetting.write(engine().prefs(), level);
  if (level < 1 || level > 4) return;
  engine::Quality::of(engine()).set_level(4 - level, true);
  // Ordered from low to ultra so that the index equals the engine level, 4 - level: 4 gives index
  // 0 (low) and 1 gives index 3 (ultra). The chosen toggle goes on before the others go off.
  const std::array<const engine::WeakRef<engine::Toggle>*, 4> toggles{&low, &med, &high, &ultra};
  const std::size_t chosen = static_cast<std::size_t>(4 - level);
  set_toggle(*toggles[chosen], true);
  for (std::size_t i = 0; i < toggles.size(); ++i)
    if (i != chosen) set_toggle(*toggles[i], false);
}

void MultiSetting::UpdateQuality() { (void)keys::kQualitySetting.read(engine().prefs()); }

void MultiSetting::AudioState() {
  engine::Prefs& prefs = engine().prefs();
  // Without a slider the saved volume is used, so a scene that lacks one keeps the player's level
  // instead of saving silence.
  const float sound = soundBar ? soundBar->value() : keys::kSound.read(prefs);
  const float music = musicBar ? musicBar->value() : keys::kMusic.read(prefs);
  engine::Audio::of(engine()).set_listener_volume(sound);
  if (engine::SoundSource* m = bgMusic.get()) m->set_volume(music);
  keys::kSound.write(prefs, sound);
  keys::kMusic.write(prefs, music);
}

void MultiSetting::SwitchControls(int mode) {
  keys::kFireMode.write(engine().prefs(), mode);
  kit::kv_GameSettings& settings = kit::kv_GameSettings::Instance();
  const bool automatic = mode == 1;
  // Automatic fire needs no fire buttons, so both are hidden in mode 1 and shown in any other.
  set_active(fireButton1, !automatic);
  set_active(fireButton2, !automatic);
  set_toggle(autoShootOn, automatic);
  set_toggle(autoShootOff, !automatic);
  // Any mode but 1 is stored here as 2, and AutoFire passes the same decision to the shared game
  // settings.
  fireType = automatic ? 1 : 2;
  settings.AutoFire = automatic;
}

void MultiSetting::_ToggleQuality() { _ToggleQualityButton(); }

void MultiSetting::_ToggleQualityButton() {
  // Low is asked first and the first toggle found on decides; with none on, nothing is applied or
  // saved.
  if (toggle_on(low)) UpdateQuality(4);
  else if (toggle_on(med)) UpdateQuality(3);
  else if (toggle_on(high)) UpdateQuality(2);
  else if (toggle_on(ultra)) UpdateQuality(1);
}

// Anything but autoShootOn being on counts as manual, including a missing toggle.
void MultiSetting::_ToggleAutoFire() { SwitchControls(toggle_on(autoShootOn) ? 1 : 2); }

void MultiSetting::_MusicSlider(float value) {
  // The slider has to take the value before AudioState runs, because that reads the slider and
  // would otherwise bring the old level back.
  if (engine::Slider* s = musicBar.get()) s->set_value_without_notify(value);
  if (engine::SoundSource* m = bgMusic.get()) m->set_volume(value);
  AudioState();
  keys::kMusic.write(engine().prefs(), value);
}

void MultiSetting::_SoundSlider(float value) {
  // As with the music, the slider is set first so that AudioState reads the new level and not the
  // previous one.
  if (engine::Slider* s = soundBar.get()) s->set_value_without_notify(value);
  engine::Audio::of(engine()).set_listener_volume(value);
  AudioState();
  keys::kSound.write(engine().prefs(), value);
}

void MultiSetting::_GrenadeButton() {
  // Refuses while the cooldown runs or when no grenades are left. Passing this check only locks
  // the button; the count is not lowered here.
  if (!allowGrenade || keys::kGrenade.read(engine().prefs()) <= 0) return;
  allowGrenade = false;
  set_usable(grenadeButton, false);
  start_routine(GrenadeCooldown());
}

engine::Routine MultiSetting::GrenadeCooldown() {
  co_await engine::wait_seconds(1.0);
  // The count is read again one second in, so a grenade spent by then shows in the text. The
  // button comes back two seconds later, three in all.
  UpdateText();
  co_await engine::wait_seconds(2.0);
  set_usable(grenadeButton, true);
  allowGrenade = true;
}

bool MultiSetting::HealPlayer() {
  engine::Entity* target = player.get();
  // The assigned player is preferred, and the tag search is used when that reference is empty.
  if (!target) target = engine().find_tagged("Player");
  auto* damage = target ? target->find<kit::kv_PlayerDamage>() : nullptr;
  // No entity, no damage component and a dead player all answer false, which tells the caller to
  // keep the injection.
  if (!damage || damage->isDead()) return false;
  damage->OnPickUp(kInjectionHeal);
  return true;
}

void MultiSetting::_InjectionButton() {
  engine::Prefs& prefs = engine().prefs();
  if (!allowInjection || keys::kInjection.read(prefs) <= 0) return;
  // Spent only once it healed: with no live player nothing is used up.
  if (!HealPlayer()) return;
  // The lock is set before the cooldown starts, so a second press in the same moment cannot spend
  // another injection.
  allowInjection = false;
  set_usable(medicKitButton, false);
  // One injection is taken from the saved count, 3 to 2 for example; the check above made sure
  // that at least one was there.
  keys::kInjection.write(prefs, keys::kInjection.read(prefs) - 1);
  UpdateText();
  start_routine(InjectionCooldown());
}

engine::Routine MultiSetting::InjectionCooldown() {
  co_await engine::wait_seconds(3.0);
  // The button and the flag are released together after three seconds, so the button looks usable
  // just when a press will be accepted.
  set_usable(medicKitButton, true);
  allowInjection = true;
}

}  // namespace frontend
