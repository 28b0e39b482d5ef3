#pragma once
// The HUD's weapon part: ammunition texts, the fire-mode text and the message list at the left.
// The widgets are optional; the texts are kept here either way for the client and for tests.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "core/gun_types.hpp"

#include <deque>
#include <string>

namespace engine {
class Engine;
class Text;
}  // namespace engine

namespace kit {

class kv_PlayerInterface : public engine::Component {
 public:
  struct LeftMessage {
    std::string text;
    double shownAt = 0.0;
  };

  static kv_PlayerInterface* Find(engine::Engine& engine);

  /// Seconds a message stays in the list; at most `maxLeftMessages` are shown.
  float leftMessageTime = 4.0f;
  std::size_t maxLeftMessages = 5;

  engine::WeakRef<engine::Text> AmmoTextWidget;
  engine::WeakRef<engine::Text> ClipsTextWidget;
  engine::WeakRef<engine::Text> GunNameWidget;
  engine::WeakRef<engine::Text> FireModeWidget;

  std::string ammoText;
  std::string clipsText;
  std::string gunName;
  std::string fireModeText;
  int redraws = 0;

  /// Redraws the weapon state of `gun`.
  /// What the interface shows of the gun in hand, handed over by the gun itself.
  struct WeaponReadout {
    std::string Name;
    weapons::GunType Type{};
    int bulletsLeft = 0;
    int numberOfClips = 0;
    weapons::AmmunitionType AmmoType{};
  };
  void UpdateWeapon(const WeaponReadout& gun);
  void ShowLeftMessage(std::string text);
  /// Whether the interface shows a fire-mode text (the gun writes none otherwise).
  bool HasFireModeText() const { return showFireMode; }
  void SetFireModeText(std::string text);
  bool showFireMode = true;

  const std::deque<LeftMessage>& LeftMessages() const { return messages_; }

  void on_frame() override;

 private:
  std::deque<LeftMessage> messages_;
  bool showsGrenades_ = false;
};

}  // namespace kit
