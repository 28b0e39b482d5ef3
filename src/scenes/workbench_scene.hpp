#pragma once
// The workbench: a developer's scene with the second menu (`MainMenuUI`, `MainUIController`).
// The shipped flow never opens it; `graylock --scene Workbench` does, and only with its own
// --data-dir, because its controller fills the purse and the supplies and resets the settings.
namespace engine {
class Engine;
}

namespace scenes {

inline constexpr const char* kWorkbench = "Workbench";

void build_workbench_scene(engine::Engine& engine);

namespace workbench_names {
inline constexpr const char* kCanvas = "WorkbenchCanvas";
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kWeaponBuy = "WeaponBuy";
inline constexpr const char* kShop = "Shop";
inline constexpr const char* kQuit = "Quit";
inline constexpr const char* kSettingPanel = "SettingPanel";
inline constexpr const char* kSettingPanelLarge = "SettingPanelLarge";
inline constexpr const char* kSettingButton = "SettingButton";
inline constexpr const char* kCrossSetting = "CrossSettingButton";
inline constexpr const char* kSoundBar = "SoundBar";
inline constexpr const char* kMusicBar = "MusicBar";
inline constexpr const char* kSensitivityBar = "SensitivityBar";
}  // namespace workbench_names

}  // namespace scenes
