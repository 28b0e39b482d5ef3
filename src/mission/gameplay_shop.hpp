#pragma once
// The small supplies shop inside a mission: opened by the mission controller when the grenade or
// injection button is pressed with an empty stock and enough gold (time is frozen meanwhile), it
// sells a small (1) or large (6) pack of grenades or adrenaline injections for gold, asks for
// confirmation, and refreshes the HUD counters. Lives on the controller's object.
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class SoundSource;
class Entity;
class Text;
}  // namespace engine

namespace mission {

class GameplayController;

class GameplayShop : public engine::Component {
 public:
  /// Pack codes awaiting confirmation.
  static constexpr int kSmallGrenadePack = 3;
  static constexpr int kLargeGrenadePack = 4;
  static constexpr int kSmallInjectionPack = 5;
  static constexpr int kLargeInjectionPack = 6;
  static constexpr int kSmallPackCount = 1;
  static constexpr int kLargePackCount = 6;

  engine::WeakRef<engine::Text> grenadeCount, injectionCount;
  // The scene's prices, in gold. The large packs give six for the price of five, so buying big
  // is worth it without making a single grenade cheap; a first mission's pay covers a small pack.
  int gernadePriceMin = 25;
  int gernadePriceMax = 125;
  int injectionPriceMin = 20;
  int injectionPriceMax = 100;
  engine::WeakRef<engine::Entity> gernadeBuy, injectionBuy;
  engine::WeakRef<engine::Entity> permissionBuyItem;
  engine::WeakRef<engine::SoundSource> audioPlay;
  engine::SoundClipRef clickSound;
  engine::WeakRef<engine::Text> noGoldText;
  int itemSelection = 0;
  engine::WeakRef<GameplayController> gamePlayController;

  /// The cheapest grenade and injection packs (the controller's "enough gold" test).
  int LowestGrenadePrice() const;
  int LowestInjectionPrice() const;

  void _GernadeButton();
  void _InjectionButton();
  void _CrossGernadeButton();
  void _CrossInjectionButton();
  void _GernadeBuyMinButton();
  void _GernadeBuyMaxButton();
  void _InjectionBuyMinButton();
  void _InjectionBuyMaxButton();
  void _YesPermissionItemButton();
  void _NoPermissionItemButton();

  void on_create() override;

 private:
  void Click();
  void Choose(int price, int code);
  void Close(engine::Entity* panel);
};

}  // namespace mission
