#pragma once
// The names of the widgets and objects that the scenes build and that the tests and the autoplay
// player look for: one list, so that a renamed widget breaks the build, not a run of the player.
#include "mission/player_builder.hpp"

namespace scenes {

/// The main menu.
namespace main_menu_names {
inline constexpr const char* kCanvas = "MainMenuCanvas";
inline constexpr const char* kCampaignButton = "CampaignButton";
inline constexpr const char* kQuickPlayButton = "QuickPlayButton";
inline constexpr const char* kMultiplayerButton = "MultiplayerButton";
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kLevelContent = "Content";
inline constexpr const char* kBriefing = "LevelDescription";
inline constexpr const char* kStartMissionButton = "StartMissionButton";
inline constexpr const char* kBackButton = "BackButton";
inline constexpr const char* kLoadingPanel = "LoadingPanel";
inline constexpr const char* kConfirmNameButton = "ConfirmNameButton";
inline constexpr const char* kNameField = "NameField";
inline constexpr const char* kClaimWelcome1Button = "ClaimWelcome1Button";
inline constexpr const char* kClaimWelcome2Button = "ClaimWelcome2Button";
inline constexpr const char* kCloseOffersButton = "CloseOffersButton";
inline constexpr const char* kCloseDailyRewardButton = "CloseDailyRewardButton";
inline constexpr const char* kLinkNotice = "LinkNotice";
inline constexpr const char* kOtherGames = "OtherGames";
inline constexpr const char* kWelcomeGift = "WelcomeGift";
inline constexpr const char* kMapViewport = "MapViewport";
}  // namespace main_menu_names

// The mission scene "GamePlay 1".
inline constexpr const char* kGameplayControllerName = "GameplayController";
inline constexpr const char* kGameplayCanvasName = "GameplayCanvas";
inline constexpr const char* kKitHudName = "KitHud";

inline constexpr const char* kGameplayPanelName = "GameplayPanel";
inline constexpr const char* kPausePanelName = "LevelPausePanel";
inline constexpr const char* kSettingPanelName = "SettingPanel";
inline constexpr const char* kCompleteLabelName = "LevelCompleteLabel";
inline constexpr const char* kCompletePanelName = "LevelCompletePanel";
inline constexpr const char* kFailLabelName = "LevelFailLabel";
inline constexpr const char* kFailPanelName = "LevelFailPanel";
inline constexpr const char* kShopPanelName = "ShopPanel";
inline constexpr const char* kLoadingPanelName = "LoadingPanel";
inline constexpr const char* kRateUsPanelName = "RateUsPanel";
inline constexpr const char* kRewardOverlayName = "RewardOverlay";
inline constexpr const char* kLevelUpName = "LevelUp";

// Buttons of the HUD and panels (each a Button on an object of this name).
inline constexpr const char* kPauseButtonName = "PauseButton";
inline constexpr const char* kResumeButtonName = "ResumeButton";
inline constexpr const char* kSettingsButtonName = "SettingsButton";
inline constexpr const char* kRestartButtonName = "RestartButton";
inline constexpr const char* kMainMenuButtonName = "MainMenuButton";
inline constexpr const char* kNextButtonName = "NextButton";
inline constexpr const char* kStoreButtonName = "StoreButton";
inline constexpr const char* kCloseSettingButtonName = "CloseSettingButton";
inline constexpr const char* kGrenadeButtonName = "GrenadeButton";
inline constexpr const char* kInjectionButtonName = "InjectionButton";
inline constexpr const char* kFireButton1Name = "FireButton1";
inline constexpr const char* kFireButton2Name = "FireButton2";
/// The touch fire button of the automatic mode, shown while the two above are hidden.
inline constexpr const char* kTouchFireButtonName = "FireButton";
/// The group of on-screen controls under the HUD panel, kept only on a touch screen.
inline constexpr const char* kTouchControlsName = "TouchControls";
inline constexpr const char* kRefillHealthButtonName = "RefillHealthButton";
inline constexpr const char* kEndMissionButtonName = "EndMissionButton";
inline constexpr const char* kWatchVideoButtonName = "WatchVideoButton";
inline constexpr const char* kLevelUpContinueButtonName = "LevelUpContinueButton";

/// The mission HUD's readouts: the health display (its number in "Value"), the gun in hand, the
/// kill counter, and the count badge on the supply buttons.
namespace hud_names {
inline constexpr const char* kHealthDisplay = mission::kPlayerHealthDisplayName;
inline constexpr const char* kHealthValue = "Value";
inline constexpr const char* kAmmoText = "AmmoText";
inline constexpr const char* kClipsText = "ClipsText";
inline constexpr const char* kGunName = "GunName";
inline constexpr const char* kBadgeCount = "Count";
inline constexpr const char* kEnemyKilledText = "EnemyKilledText";
inline constexpr const char* kReloadButton = "ReloadButton";
inline constexpr const char* kNextWeaponButton = "NextWeaponButton";
inline constexpr const char* kAutoShootOn = "AutoShootOn";
}  // namespace hud_names

/// The popups over a finished mission: the results, the offers, the supply pack, the rating.
namespace results_names {
inline constexpr const char* kHouseClip = "HouseClipOverlay";
inline constexpr const char* kCollectButton = "CollectButton";
inline constexpr const char* kNoVideoOkButton = "OkButton";
inline constexpr const char* kLaterButton = "LaterButton";
inline constexpr const char* kYesButton = "YesButton";
inline constexpr const char* kBuyMinButton = "BuyMinButton";
inline constexpr const char* kCloseButton = "CloseButton";
inline constexpr const char* kNoGoldText = "NoGoldText";
inline constexpr const char* kSkipBonusButton = "SkipButton";
inline constexpr const char* kContinueButton = "ContinueButton";
inline constexpr const char* kOfferCloseButton = "OfferCloseButton";
}  // namespace results_names

}  // namespace scenes
