#pragma once
// The supplies shop, the store's gadgets section: grenades, adrenaline injections and second
// chances for gold, a small pack (1) and a large pack (6) of each. A pack is chosen, confirmed,
// and only then paid: the gold is checked again on confirmation, the choice is forgotten after Yes
// or No, and a purchase is one durable write (the gold and the supply together).
#include "engine/audio/sound_clip.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"
#include "rewards/supplies_shop_view.hpp"

namespace economy {

class Shop : public engine::Component, public rewards::SuppliesShopView {
 public:
  using Label = engine::WeakRef<engine::Text>;
  using Object = engine::WeakRef<engine::Entity>;

  /// Selection codes of the six packs (0: nothing chosen).
  static constexpr int kGrenadeMin = 3, kGrenadeMax = 4, kInjectionMin = 5, kInjectionMax = 6, kChanceMin = 7,
                       kChanceMax = 8;
  static constexpr int kSmallPack = 1;
  static constexpr int kLargePack = 6;

  Label ownedGrenade, ownedGrenade_Video, ownedInjection, ownedInjection_Video, ownedChance, ownedChance_Video;
  Label grenadeCount, injectionCount, secondChanceCount;
  Object permissionBuyItem;
  int gernadePriceMin = 20, gernadePriceMax = 100;
  int injectionPriceMin = 15, injectionPriceMax = 75;
  int chancePriceMin = 30, chancePriceMax = 150;
  int itemSelection = 0;
  Object gernadeBuy, injectionBuy, secondChanceBuy;
  Object gadgets;
  /// The other sections `EnablePanel` switches between (optional).
  Object cash, gold;
  engine::WeakRef<engine::SoundSource> audioPlay;
  engine::SoundClipRef clickSound;
  /// The confirmation's question ("Buy 6 Grenades for 100 gold?").
  Label permissionText;
  /// Not enough gold for the chosen pack (optional; the store's panel).
  Object notEnoughGoldPanel;
  Label notEnoughGoldText;

  void on_enabled() override;
  /// A rewarded video added supplies: the counts are shown again.
  void RefreshOwnedCounts() override { on_enabled(); }

  void _GernadeButton();
  void _InjectionButton();
  void _SecondChanceButton();
  void _CrossGernadeButton();
  void _CrossInjectionButton();
  void _CrossSecondChanceButton();
  void _GernadeBuyMinButton();
  void _GernadeBuyMaxButton();
  void _InjectionBuyMinButton();
  void _InjectionBuyMaxButton();
  void _ChanceBuyMinButton();
  void _ChanceBuyMaxButton();
  void _YesPermissionItemButton();
  void _NoPermissionItemButton();
  void EnablePanel(engine::Entity* panel);

  /// The price of a selection code's pack, or 0 for an unknown code.
  int price_of(int code) const;

 private:
  void click();
  void choose(int code, const Object& popup);
};

}  // namespace economy
