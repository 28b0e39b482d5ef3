#pragma once
// The mission scene "GamePlay 1": the mission controller with every overlay panel (HUD, pause,
// settings, complete label and panel, fail label and panel, supplies shop, loading, rate-us), the
// scope swap and loading companions, the results popup and video offers, the level-up screen with
// its medal burst, the kit's HUD parts, the health canvas, and both level environments with a
// player start and an enemy group per slot (inactive until the controller chooses the slot). The
// widgets that tell the player what to do (objective, controls hint, the arrow to the last
// soldiers) are laid out by guidance_widgets.
//
// Object names the tests and the autoplay player look for are listed below; every button is a
// named widget under "GameplayCanvas" (see the builder for the full list).
namespace engine {
class Engine;
}

namespace scenes {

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

/// Builds "GamePlay 1" into the engine's active scene.
void build_gameplay_scene(engine::Engine& engine);

}  // namespace scenes
