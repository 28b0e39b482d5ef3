#pragma once
// The controls and settings of the arena match scene: fire buttons and the automatic-fire switch,
// quality, sound and music, the grenade and adrenaline buttons with their cool-downs, zoom, and the
// health bars hidden while the settings panel is open. One instance; a second destroys its object.
// It marks the match as left abnormally until the finish screen's normal return clears the mark.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/statics.hpp"

namespace engine {
class Button;
class Entity;
class Slider;
class SoundSource;
class Text;
class Toggle;
}  // namespace engine

namespace frontend {

class MultiSetting : public engine::Component {
 public:
  static inline engine::ResettableStatic<engine::WeakRef<MultiSetting>> Instance{};
  /// The adrenaline injection's heal.
  static constexpr int kInjectionHeal = 25;

  engine::WeakRef<engine::Entity> fireButton1, fireButton2;
  /// 1 automatic, 2 manual.
  int fireType = 2;
  engine::WeakRef<engine::SoundSource> bgMusic;
  engine::WeakRef<engine::Toggle> autoShootOn, autoShootOff, low, med, high, ultra;
  engine::WeakRef<engine::Slider> mouseSensitivityBar, soundBar, musicBar;
  engine::WeakRef<engine::Entity> env1, env2, boundaries;
  engine::WeakRef<engine::Entity> healthBarObject;
  engine::WeakRef<engine::Button> grenadeButton, medicKitButton;
  bool allowGrenade = true;
  engine::WeakRef<engine::Text> grenadeText, injectionText;
  bool isZoom = false;
  bool allowInjection = true;
  engine::WeakRef<engine::Entity> player;

  void on_create() override;
  void on_start() override;
  /// The adrenaline key (and the on-screen button, which presses it).
  void on_frame() override;

  void OnSetting();
  void OnCrossSetting();
  engine::Routine GetHealthBar();
  void UpdateText();
  void UpdateQuality(int level);
  void UpdateQuality();
  void AudioState();
  void SwitchControls(int mode);
  void _ToggleQuality();
  void _ToggleQualityButton();
  void _ToggleAutoFire();
  void _MusicSlider(float value);
  void _SoundSlider(float value);
  void _GrenadeButton();
  void _InjectionButton();
  void _ZoomButton() { isZoom = !isZoom; }
  /// Heals the local player by 25; false when there is no live player to heal.
  bool HealPlayer();
  void OnQualityLow() {}
  void OnQualityMedium() {}
  void OnQualityHigh() {}
  void OnQualityUltra() {}

 private:
  engine::Routine GrenadeCooldown();
  engine::Routine InjectionCooldown();
};

}  // namespace frontend
