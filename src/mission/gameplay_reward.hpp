#pragma once
// The mission's offers paid by rewarded videos: a bonus after a completed mission (two grenades,
// two injections or double gold, drawn at random) and a health refill that revives the player from
// the fail label. The videos come from the game's rewarded-video controller, which calls
// OnVideoFinished() when one was watched to the end.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "rewards/mission_reward_requester.hpp"

#include <functional>
#include <vector>

namespace engine {
class Button;
class Entity;
}  // namespace engine

namespace mission {

class GameplayController;

class GameplayReward : public engine::Component, public rewards::MissionRewardRequester {
 public:
  static inline engine::WeakRef<GameplayReward> Instance;

  /// Reward kinds, the order of the reward pictures.
  static constexpr int kGrenadeReward = 0;
  static constexpr int kInjectionReward = 1;
  static constexpr int kDoubleGoldReward = 2;
  static constexpr int kSuppliesPerReward = 2;

  /// Which video is pending.
  bool secretReward = false;
  bool refillHealth = false;
  engine::WeakRef<engine::Entity> offlineNoVideoPanel, onlineNoVideoPanel;
  engine::WeakRef<engine::Entity> offlineRewardPanel, onlineRewardPanel;
  std::vector<engine::WeakRef<engine::Button>> secretButtons, refillHealthButtons;
  /// One picture per reward kind: grenades, injections, double gold.
  std::vector<engine::WeakRef<engine::Entity>> offlineRewards, onlineRewards;
  int randomIndex = 0;
  engine::WeakRef<GameplayController> gamePlayController;

  /// True in a multiplayer match (the online panels and the match's gold are used); the campaign
  /// mission is single-player.
  std::function<bool()> multiplayerPlay;
  /// The finished match's gold, for the double-gold bonus in multiplayer play.
  std::function<int()> matchGold;

  void on_create() override;

  void _SecretRewardButton();
  void _RefillHealthButton();
  /// Shows the drawn reward's picture and panel, then gives it.
  void ShowPanel();
  void GiveReward();
  /// A rewarded video was watched to the end: serves the bonus or the refill it was shown for.
  void OnVideoFinished(bool& purpose) override;

  bool IsMultiplayer() const { return multiplayerPlay && multiplayerPlay(); }
  /// Hides the shown reward panel and the no-video panels (their close buttons).
  void _CloseRewardPanels();

 private:
  void ShowNoVideoPanel();
};

}  // namespace mission
