#include "mission/gameplay_reward.hpp"

#include "core/saved_keys.hpp"
#include "engine/analytics.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/button.hpp"
#include "mission/gameplay_controller.hpp"
#include "rewards/video_ads_manager.hpp"

namespace mission {
namespace keys = core::keys;

namespace {

void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get()) o->set_active(active);
}

void make_inert(const std::vector<engine::WeakRef<engine::Button>>& buttons) {
  for (const auto& b : buttons)
    if (engine::Button* button = b.get()) button->interactable = false;
}

}  // namespace

void GameplayReward::on_create() {
  if (!engine::register_single_instance(Instance, *this)) return;
  if (!gamePlayController) gamePlayController = GameplayController::Instance.get();
}

void GameplayReward::ShowNoVideoPanel() {
  set_active(IsMultiplayer() ? onlineNoVideoPanel : offlineNoVideoPanel, true);
}

void GameplayReward::_SecretRewardButton() {
  engine::Engine& e = engine();
  // A ready video is shown for a reward drawn now; without one the player is told so.
  rewards::VideoAdsManager& videos = rewards::VideoAdsManager::of(e);
  if (videos.IsRewardedVideoReady() && videos.ShowRewardedVideo(*this, secretReward)) {
    const int kinds = static_cast<int>(offlineRewards.size());
    randomIndex = kinds > 0 ? e.random().range(0, kinds) : 0;
  } else {
    ShowNoVideoPanel();
  }
  // The bonus button counts as a completion event whether or not a video was there.
  if (!IsMultiplayer())
    e.analytics().log_event("LevelComplete",
                            {{"levelIndex_111", keys::kTempLevel.read(e.prefs())}, {"bonus", 1}});
}

void GameplayReward::_RefillHealthButton() {
  // One hit from above 5 to 0 opens the fail label and starts the failure sequence together; a
  // refill asked for then could only be watched for nothing, so none is shown.
  if (const GameplayController* controller = gamePlayController.get(); controller && controller->FailSequenceStarted()) {
    make_inert(refillHealthButtons);
    engine::log::info("GameplayReward: no health refill: the mission has already failed");
    return;
  }
  engine::Entity* no_video = (IsMultiplayer() ? onlineNoVideoPanel : offlineNoVideoPanel).get();
  rewards::ShowRewardedVideo(*this, refillHealth, no_video);
}

void GameplayReward::ShowPanel() {
  const bool online = IsMultiplayer();
  const auto& pictures = online ? onlineRewards : offlineRewards;
  for (const auto& picture : pictures) set_active(picture, false);
  if (randomIndex >= 0 && randomIndex < static_cast<int>(pictures.size()))
    set_active(pictures[static_cast<std::size_t>(randomIndex)], true);
  set_active(online ? onlineRewardPanel : offlineRewardPanel, true);
  GiveReward();
}

void GameplayReward::GiveReward() {
  engine::Prefs& prefs = engine().prefs();
  switch (randomIndex) {
    case kGrenadeReward:
      keys::kGrenade.add(prefs, kSuppliesPerReward);
      break;
    case kInjectionReward:
      keys::kInjection.add(prefs, kSuppliesPerReward);
      break;
    case kDoubleGoldReward: {
      GameplayController* controller = gamePlayController.get();
      const int paid = IsMultiplayer() ? (matchGold ? matchGold() : 0) : (controller ? controller->gold : 0);
      // The bonus and, when the mission was not scored yet, its payment land in one commit.
      prefs.transaction([&] {
        keys::kGold.add(prefs, 2 * paid);
        // Does nothing once the mission was scored, so the experience is never paid twice.
        if (controller) controller->OnCompleteStats();
      });
      break;
    }
    default:
      break;
  }
  if (GameplayController* controller = gamePlayController.get()) controller->UpdateText();
}

void GameplayReward::OnVideoFinished(bool& purpose) {
  if (&purpose == &secretReward && secretReward) {
    secretReward = false;
    make_inert(secretButtons);
    ShowPanel();
  } else if (&purpose == &refillHealth && refillHealth) {
    refillHealth = false;
    make_inert(refillHealthButtons);
    if (GameplayController* controller = gamePlayController.get()) controller->_ReviveButton();
  }
}

void GameplayReward::_CloseRewardPanels() {
  for (auto* panel : {&offlineRewardPanel, &onlineRewardPanel, &offlineNoVideoPanel, &onlineNoVideoPanel})
    set_active(*panel, false);
}

}  // namespace mission
