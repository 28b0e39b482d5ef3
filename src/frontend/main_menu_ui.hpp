#pragma once
// The second, simpler menu: the same settings as the main menu's behind an animated drawer, its
// own bars and toggles, the cash and gold texts, and plain panel switches for its buttons. It is a
// developer's menu: only the workbench scene holds it (see scenes/workbench_scene.hpp).
#include "engine/animation/animator.hpp"
#include "engine/audio/sound_clip.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "frontend/volume_bar_control.hpp"

#include <string>

namespace engine {
class Entity;
}

namespace frontend {

class MainMenuUI : public engine::Component {
 public:
  /// Seconds the closing drawer plays before its panel is hidden.
  static constexpr double kDrawerHideSeconds = 0.5;
  /// The drawer animator's boolean: true while the drawer is out.
  static constexpr const char* kDrawerState = "State";

  // --- Settings ---
  engine::WeakRef<VolumeBarControl> mouseSensitivityBar;
  engine::WeakRef<VolumeBarControl> soundBar;
  engine::WeakRef<VolumeBarControl> musicBar;
  engine::WeakRef<engine::Toggle> autoShootOn;
  engine::WeakRef<engine::Toggle> autoShootOff;
  engine::WeakRef<engine::Toggle> low;
  engine::WeakRef<engine::Toggle> med;
  engine::WeakRef<engine::Toggle> high;
  engine::WeakRef<engine::Toggle> ultra;
  engine::WeakRef<engine::SoundSource> bgMusic;
  engine::WeakRef<engine::SoundSource> audioPlay;
  engine::SoundClipRef clickSound;
  // --- The drawer ---
  engine::WeakRef<engine::Entity> settingPanel;
  engine::WeakRef<engine::Entity> settingPanelLarge;
  engine::WeakRef<engine::Animator> settingAnimator;
  bool settingOn = false;
  // --- Panels and texts ---
  engine::WeakRef<engine::Entity> mainMenu;
  engine::WeakRef<engine::Entity> levelSelection;
  engine::WeakRef<engine::Entity> weaponBuy;
  engine::WeakRef<engine::Entity> shop;
  engine::WeakRef<engine::Entity> quit;
  engine::WeakRef<engine::Text> cashText;
  engine::WeakRef<engine::Text> goldText;
  // --- Addresses (the game's link settings) ---
  std::string privacyPolicyAddress;
  std::string ratePageAddress;
  std::string moreGamesAddress;

  void on_create() override;
  /// Shows the saved settings on its widgets and the purse in its texts.
  void on_start() override;

  /// Takes both volume bars into the listener and the music, and saves them.
  void AudioState();
  void SwitchControls(int number);
  void UpdateQuality(int number);
  void OnMusicSlider(float value);
  void OnSoundSlider(float value);
  void OnMouseSensitivitySlider(float value);
  void OnFireSwitch();
  void OnQualitySwitch();
  void OnSetting();
  void OnSettingPanel();
  void OnCrossSettingPanel();
  void OnCrossSetting();
  void OnStoryMode();
  void OnWeaponBuy();
  void OnShop();
  void OnCloseShop();
  void OnQuit();
  void OnNo();
  void OnYes();
  void OnPrivacy();
  void OnRateUs();
  void OnMoreGames();

  /// Shows "cash" and "gold" as plain numbers.
  void ShowPurse();

  /// Hides `settingPanel` after kDrawerHideSeconds of game time.
  engine::Routine waitSetting();

 private:
  void click();
  void open(const std::string& address);
};

}  // namespace frontend
