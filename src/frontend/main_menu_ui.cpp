/*
 * Drives a menu whose settings handlers write the saved keys and whose other buttons switch panels
 * or open addresses. At creation it takes its addresses from the link settings and registers the
 * routine that hides the drawer; at start it loads the saved values into the bars and toggles. The
 * bars are also a source: AudioState reads both volumes from them, applies them and saves them, so
 * they must be filled before it runs. The drawer's state is held in settingOn, and a delayed
 * routine hides its panel after the closing animation.
 */
#include "frontend/main_menu_ui.hpp"

#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "engine/audio/audio.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/quality.hpp"
#include "frontend/main_menu_manager.hpp"

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace frontend {
namespace {

namespace keys = core::keys;

void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* e = object.get()) e->set_active(active);
}

}  // namespace

void MainMenuUI::on_create() {
  const core::LinkSettings& links = core::GameServices::of(engine()).links();
  privacyPolicyAddress = links.privacyPolicy;
  ratePageAddress = links.ratePage;
  moreGamesAddress = links.moreGames;
  // The routine is registered under a name so that OnSetting can stop a pending hide by that name
  // before starting a new one.
  register_routine("waitSetting", [this] { return waitSetting(); });
}

void MainMenuUI::on_start() {
  auto& prefs = engine().prefs();
  if (VolumeBarControl* bar = mouseSensitivityBar.get()) bar->show(keys::kMouseSensitivity.read(prefs));
  if (VolumeBarControl* bar = soundBar.get()) bar->show(MainMenuManager::clamp_volume(keys::kSound.read(prefs)));
  if (VolumeBarControl* bar = musicBar.get()) bar->show(MainMenuManager::clamp_volume(keys::kMusic.read(prefs)));
  SwitchControls(keys::kFireMode.read(prefs));
  UpdateQuality(keys::kQualitySetting.read(prefs));
  // This has to follow the bars being filled. Run earlier, it would save whatever the bars
  // happened to hold over the player's volumes.
  AudioState();
  ShowPurse();
}

void MainMenuUI::ShowPurse() {
  auto& prefs = engine().prefs();
  if (engine::Text* t = cashText.get()) t->text = std::to_string(keys::kCashLowercase.read(prefs));
  if (engine::Text* t = goldText.get()) t->text = std::to_string(keys::kGold.read(prefs));
}

void MainMenuUI::AudioState() {
  const float sound = MainMenuManager::clamp_volume(soundBar ? soundBar->value() : 0.0f);
  const float music = MainMenuManager::clamp_volume(musicBar ? musicBar->value() : 0.0f);
  engine::Audio::of(engine()).set_listener_volume(sound);
  if (engine::SoundSource* source = bgMusic.get()) source->set_volume(music);
  auto& prefs = engine().prefs();
  // Both volumes go out in one transaction, as one change taken from the two bars.
  prefs.transaction([&] {
    keys::kSound.write(prefs, sound);
    keys::kMusic.write(prefs, music);
  });
}

void MainMenuUI::SwitchControls(int number) {
  keys::kFireMode.write(engine().prefs(), number);
  // Any number but 1 is shown as manual fire, with the two toggles always set to opposite states.
  const bool automatic = number == 1;
  if (engine::Toggle* t = autoShootOn.get()) t->set_is_on_without_notify(automatic);
  if (engine::Toggle* t = autoShootOff.get()) t->set_is_on_without_notify(!automatic);
}

void MainMenuUI::UpdateQuality(int number) {
  // Only the four levels are settings: a never-written 0 (or anything else) changes nothing.
  if (number < 1 || number > 4) return;
  keys::kQualitySetting.write(engine().prefs(), number);
  // Saved numbers count down from the best, engine levels count up: 1 becomes level 3, 3 becomes
  // level 1. In the list below, index i belongs to number i + 1, so 3 turns on med at index 2.
  engine::Quality::of(engine()).set_level(4 - number, true);
  const std::array<engine::Toggle*, 4> toggles = {ultra.get(), high.get(), med.get(), low.get()};
  for (int i = 0; i < 4; ++i)
    if (engine::Toggle* t = toggles[static_cast<std::size_t>(i)]) t->set_is_on_without_notify(i + 1 == number);
}

void MainMenuUI::OnMusicSlider(float value) {
  const float v = MainMenuManager::clamp_volume(value);
  if (engine::SoundSource* source = bgMusic.get()) source->set_volume(v);
  keys::kMusic.write(engine().prefs(), v);
  // The bar must follow the slider: AudioState later reads the bar, and a stale one would put the
  // old level back and save it.
  if (VolumeBarControl* bar = musicBar.get()) bar->show(v);
}

void MainMenuUI::OnSoundSlider(float value) {
  const float v = MainMenuManager::clamp_volume(value);
  engine::Audio::of(engine()).set_listener_volume(v);
  keys::kSound.write(engine().prefs(), v);
  if (VolumeBarControl* bar = soundBar.get()) bar->show(v);
}

void MainMenuUI::OnMouseSensitivitySlider(float value) {
  if (!std::isfinite(value)) return;
  // This menu keeps its sensitivity in kMouseSensitivity, a different key from the one
  // MainMenuManager's sensitivity slider writes.
  keys::kMouseSensitivity.write(engine().prefs(), value);
}

void MainMenuUI::OnFireSwitch() {
  click();
  // Acts on what the toggles show now, with autoShootOn asked first; if neither is on, the saved
  // mode stays.
  if (engine::Toggle* t = autoShootOn.get(); t && t->is_on()) SwitchControls(1);
  else if (engine::Toggle* off = autoShootOff.get(); off && off->is_on()) SwitchControls(2);
}

void MainMenuUI::OnQualitySwitch() {
  click();
  const std::array<std::pair<engine::Toggle*, int>, 4> order = {
      {{low.get(), 4}, {med.get(), 3}, {high.get(), 2}, {ultra.get(), 1}}};
  // Stops at the first toggle that is on, from low up to ultra, so one press applies at most one
  // quality.
  for (const auto& [toggle, number] : order) {
    if (toggle && toggle->is_on()) {
      UpdateQuality(number);
      return;
    }
  }
}

void MainMenuUI::OnSetting() {
  click();
  settingOn = !settingOn;
  if (settingOn) {
    // A hide still on its way is left to run: the drawer closes under the player's hand, as it
    // always has; the next press opens it again.
    set_active(settingPanel, true);
    if (engine::Animator* a = settingAnimator.get()) a->set_bool(kDrawerState, true);
    return;
  }
  if (engine::Animator* a = settingAnimator.get()) a->set_bool(kDrawerState, false);
  // An earlier hide may still be waiting, so it is stopped and the delay starts again. Closing at
  // 0 s, opening at 0.2 s and closing at 0.3 s hides the panel at 0.8 s; the first hide would have
  // cut the second closing short at 0.5 s.
  stop_routine("waitSetting");
  start_routine("waitSetting");
}

engine::Routine MainMenuUI::waitSetting() {
  // The panel stays active for this half second so that the closing animation can be seen.
  co_await engine::wait_seconds(kDrawerHideSeconds);
  set_active(settingPanel, false);
}

void MainMenuUI::OnCrossSetting() {
  click();
  // The cross hides the panel at once, without waiting for the closing animation as OnSetting
  // does.
  set_active(settingPanel, false);
  // The drawer is shut, so the settings button opens it again with its first press.
  settingOn = false;
  if (engine::Animator* a = settingAnimator.get()) a->set_bool(kDrawerState, false);
  // The bars are read once more on the way out, so the saved and audible volumes match what they
  // show.
  AudioState();
}

void MainMenuUI::OnSettingPanel() {
  click();
  set_active(settingPanelLarge, true);
}

void MainMenuUI::OnCrossSettingPanel() {
  click();
  set_active(settingPanelLarge, false);
}

void MainMenuUI::OnStoryMode() {
  click();
  // The level selection replaces the main menu, so one is hidden as the other is shown.
  set_active(mainMenu, false);
  set_active(levelSelection, true);
}

void MainMenuUI::OnWeaponBuy() {
  click();
  set_active(mainMenu, false);
  set_active(weaponBuy, true);
}

void MainMenuUI::OnShop() {
  click();
  // The main menu stays active under the shop, which is why OnCloseShop has nothing to bring back.
  // The quit panel works the same way.
  set_active(shop, true);
}

void MainMenuUI::OnCloseShop() {
  click();
  set_active(shop, false);
}

void MainMenuUI::OnQuit() {
  click();
  set_active(quit, true);
}

void MainMenuUI::OnNo() {
  click();
  set_active(quit, false);
}

void MainMenuUI::OnYes() {
  click();
  // Only a shared flag is raised here; this handler does not end the game itself.
  MainMenuManager::quitRequested = true;
}

void MainMenuUI::OnPrivacy() {
  click();
  open(privacyPolicyAddress);
}

void MainMenuUI::OnRateUs() {
  click();
  open(ratePageAddress);
}

void MainMenuUI::OnMoreGames() {
  click();
  open(moreGamesAddress);
}

void MainMenuUI::click() {
  // Needs both a source and a clip; with either missing the button works silently.
  if (engine::SoundSource* source = audioPlay.get(); source && clickSound) source->play_once(clickSound);
}

void MainMenuUI::open(const std::string& address) {
  // An empty address is logged and not passed to the device. A failed opening is logged too, and
  // neither case is reported to the caller.
  if (address.empty()) {
    engine::log::warn("the second menu has no address to open");
    return;
  }
  if (!engine().device().open_url(address)) engine::log::warn("the address {} could not be opened", address);
}

}  // namespace frontend
