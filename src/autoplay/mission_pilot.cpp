#include "autoplay/mission_pilot.hpp"

#include "autoplay/screen_view.hpp"
#include "engine/entity.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/widget_names.hpp"

namespace autoplay {
namespace {

// Panels and widgets of the mission scene that have no name of their own in its header.
using scenes::results_names::kHouseClip;
using scenes::results_names::kCollectButton;
using scenes::results_names::kNoVideoOkButton;
using scenes::results_names::kLaterButton;
using scenes::results_names::kYesButton;
using scenes::results_names::kBuyMinButton;
using scenes::results_names::kCloseButton;
using scenes::results_names::kNoGoldText;
using scenes::results_names::kSkipBonusButton;
using scenes::results_names::kContinueButton;
using scenes::results_names::kOfferCloseButton;
using scenes::hud_names::kAutoShootOn;
// Real seconds to wait for an asked-for refill video before ending the mission instead.
constexpr double kVideoPatience = 12.0;

MissionPilot::Move tap_on(const ScreenView::SeenWidget* w, double wait = 0.3) {
  MissionPilot::Move move;
  move.tap = w ? w->object.get() : nullptr;
  move.wait = wait;
  return move;
}

}  // namespace

void MissionPilot::begin_mission() {
  revive_asked_ = false;
  revive_asked_at_ = 0.0;
  bonus_decided_ = false;
  bought_ = false;
  want_auto_fire_ = false;
  saw_no_video_ = false;
}

MissionPilot::Move MissionPilot::decide(const ScreenView& view, double real_now) {
  using namespace scenes;
  // A video is playing: it is watched to the end.
  if (view.widget("SkipButton", kHouseClip)) return {};

  if (const auto* w = view.usable(kLevelUpContinueButtonName)) return tap_on(w, 0.5);
  if (const auto* w = view.usable(kCollectButton, kRewardOverlayName)) return tap_on(w);
  if (const auto* w = view.usable(kNoVideoOkButton, kRewardOverlayName)) {
    saw_no_video_ = true;
    return tap_on(w);
  }
  if (const auto* w = view.usable(kLaterButton, kRateUsPanelName)) return tap_on(w);

  // The supplies shop: one small pack, confirmed, then closed.
  if (const auto* w = view.usable(kYesButton, kShopPanelName)) {
    bought_ = true;
    return tap_on(w);
  }
  if (view.widget(kCloseButton, kShopPanelName)) {
    const bool no_gold = view.text(kNoGoldText, kShopPanelName).has_value();
    if (!bought_ && !no_gold)
      if (const auto* w = view.usable(kBuyMinButton, kShopPanelName)) return tap_on(w);
    bought_ = false;
    return tap_on(view.usable(kCloseButton, kShopPanelName));
  }

  // The fail label: a refill by video once, else the end of the mission.
  if (const auto* end = view.usable(kEndMissionButtonName, kFailLabelName)) {
    if (options_.revive_with_video && !revive_asked_)
      if (const auto* w = view.usable(kRefillHealthButtonName, kFailLabelName)) {
        revive_asked_ = true;
        revive_asked_at_ = real_now;
        return tap_on(w, 0.5);
      }
    if (revive_asked_ && !saw_no_video_ && real_now - revive_asked_at_ < kVideoPatience) return {};
    return tap_on(end, 0.5);
  }

  // The fail panel.
  if (view.widget(kRestartButtonName, kFailPanelName)) {
    if (const auto* w = view.usable(kOfferCloseButton, kFailPanelName)) return tap_on(w);
    // Another try goes by the main menu too, so the briefing can stock up again.
    Move move = tap_on(view.usable(kMainMenuButtonName, kFailPanelName), 1.0);
    move.leaving = move.tap != nullptr;
    if (move.leaving && retries_left_ > 0) {
      --retries_left_;
      move.retrying = true;
    }
    return move;
  }

  // The completion panel: the bonus first, then on.
  if (view.widget(kNextButtonName, kCompletePanelName)) {
    if (!bonus_decided_) {
      if (options_.watch_bonus_video)
        if (const auto* w = view.usable(kWatchVideoButtonName, kCompletePanelName)) {
          bonus_decided_ = true;
          return tap_on(w, 0.5);
        }
      if (const auto* w = view.usable(kSkipBonusButton, kCompletePanelName)) {
        bonus_decided_ = true;
        return tap_on(w);
      }
    }
    if (const auto* w = view.usable(kContinueButton, kCompletePanelName)) return tap_on(w);
    Move move = tap_on(view.usable(leave_by_next_ ? kNextButtonName : kMainMenuButtonName, kCompletePanelName), 1.0);
    move.leaving = move.tap != nullptr;
    move.next = move.leaving && leave_by_next_;
    return move;
  }

  // Settings over the pause panel (or on their own).
  if (view.widget(kCloseSettingButtonName, kSettingPanelName)) {
    if (want_auto_fire_) {
      want_auto_fire_ = false;
      if (const auto* w = view.usable(kAutoShootOn, kSettingPanelName)) return tap_on(w);
    }
    if (excursion_ == Excursion::CloseSettings) {
      excursion_ = Excursion::Resume;
      return tap_on(view.usable(kCloseSettingButtonName, kSettingPanelName), excursion_hold_);
    }
    if (excursion_ == Excursion::None || excursion_ == Excursion::Resume)
      return tap_on(view.usable(kCloseSettingButtonName, kSettingPanelName));
    return {};
  }
  if (view.widget(kResumeButtonName, kPausePanelName)) {
    if (want_auto_fire_ || excursion_ == Excursion::Settings) {
      if (excursion_ == Excursion::Settings) excursion_ = Excursion::CloseSettings;
      return tap_on(view.usable(kSettingsButtonName, kPausePanelName), want_auto_fire_ ? 0.3 : excursion_hold_);
    }
    if (excursion_ == Excursion::Resume) excursion_ = Excursion::None;
    return tap_on(view.usable(kResumeButtonName, kPausePanelName), 0.3);
  }

  // The HUD.
  if (const auto* pause = view.usable(kPauseButtonName, kGameplayPanelName)) {
    if (excursion_ == Excursion::Pause) {
      excursion_ = Excursion::Settings;
      return tap_on(pause, excursion_hold_);
    }
    // The manual fire buttons show: this player fights in the automatic fire mode.
    if (options_.style == PlayStyle::Fight && view.widget(kFireButton1Name, kGameplayPanelName)) {
      want_auto_fire_ = true;
      return tap_on(pause);
    }
    Move move;
    move.playing = true;
    return move;
  }
  return {};
}

}  // namespace autoplay
