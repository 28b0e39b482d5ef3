/*
 * Lets the free-supply buttons ask for a rewarded video, all held back by one saved flag. Each
 * frame copies that flag's state to the buttons, and a request tests it again.
 */
#include "economy/main_menu_reward.hpp"

#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "rewards/video_ads_manager.hpp"

namespace economy {

namespace keys = core::keys;

void MainMenuReward::on_create() { engine::register_single_instance(Instance, *this); }

// A key never written reads as 1, so the buttons work before the first wait.
bool MainMenuReward::ready() const { return keys::kVideoAllow.read(engine().prefs(), 1) == 1; }

void MainMenuReward::on_frame() {
  const bool usable = ready();
  for (const auto& ref : freeButtons)
    if (engine::Button* button = ref.get()) button->interactable = usable;
}

void MainMenuReward::request(bool& flag) {
  // A refused video leaves the flag at 1, so no wait starts.
  if (!ready()) return;
  // The wait starts with the request, whatever becomes of the video.
  if (rewards::ShowRewardedVideo(*this, flag, noVideoPanel.get())) keys::kVideoAllow.write(engine().prefs(), 0);
}

void MainMenuReward::FreeAdrenalineButton() { request(freeAdrenaline); }
void MainMenuReward::FreeGrenadeButton() { request(freeGrenade); }
void MainMenuReward::FreeSecondChanceButton() { request(freeSecondChance); }

}  // namespace economy
