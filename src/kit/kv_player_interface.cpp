#include "kit/kv_player_interface.hpp"

#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/ui/text.hpp"

#include <string>

namespace kit {

kv_PlayerInterface* kv_PlayerInterface::Find(engine::Engine& engine) {
  return engine.find_first<kv_PlayerInterface>(true);
}

void kv_PlayerInterface::UpdateWeapon(const WeaponReadout& gun) {
  ++redraws;
  gunName = gun.Name;
  const weapons::GunType type = gun.Type;
  if (type == weapons::GunType::Knife) {
    ammoText = "--";
    clipsText = "";
  } else if (type == weapons::GunType::Grenade) {
    // The grenades in the pack are the saved count (the hand's loaded round is one of them), the
    // same number the grenade button shows.
    ammoText = std::to_string(core::keys::kGrenade.read(engine().prefs()));
    clipsText = "";
  } else {
    ammoText = std::to_string(gun.bulletsLeft);
    clipsText = gun.AmmoType == weapons::AmmunitionType::Bullets ? std::to_string(gun.numberOfClips)
                                                                 : std::to_string(gun.numberOfClips) + " CLIPS";
  }
  showsGrenades_ = type == weapons::GunType::Grenade;
  if (auto* t = AmmoTextWidget.get()) t->text = ammoText;
  if (auto* t = ClipsTextWidget.get()) t->text = clipsText;
  if (auto* t = GunNameWidget.get()) t->text = gunName;
}

void kv_PlayerInterface::ShowLeftMessage(std::string text) {
  messages_.push_back({std::move(text), engine().clock().game_seconds()});
  while (messages_.size() > maxLeftMessages) messages_.pop_front();
}

void kv_PlayerInterface::SetFireModeText(std::string text) {
  fireModeText = std::move(text);
  if (auto* t = FireModeWidget.get()) t->text = fireModeText;
}

void kv_PlayerInterface::on_frame() {
  if (showsGrenades_) {
    // A throw, a purchase or a pick-up changes the count without a redraw of the hand.
    std::string count = std::to_string(core::keys::kGrenade.read(engine().prefs()));
    if (count != ammoText) {
      ammoText = std::move(count);
      if (auto* t = AmmoTextWidget.get()) t->text = ammoText;
    }
  }
  const double now = engine().clock().game_seconds();
  while (!messages_.empty() && now - messages_.front().shownAt > leftMessageTime) messages_.pop_front();
}

}  // namespace kit
