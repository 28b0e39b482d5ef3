#pragma once
// The weapon store, a full-screen panel of the main menu: the eleven weapons of the catalogue in
// the all-weapons list (positions 0 to 10) and the category lists (11 to 21), the featured
// carousels, the full view of a weapon with bars worked out from each gun's real figures, and
// the gadgets section (the supplies shop, `Shop`, on the same panel).
//
// A purchase is confirmed before it is made: the pending purchase is remembered only while the
// confirmation is open, and Yes buys only a weapon that is not owned with gold enough at that
// moment. The catalogue is saved before the gold is taken, in two durable writes, so a failed save
// never loses gold and a crash in between never loses the gun. Equipping puts exactly one owned
// gun of its loadout group in the loadout, which the next mission's gun manager reads.
#include "engine/audio/sound_clip.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/statics.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "economy/store_positions.hpp"
#include "core/weapon_abstract.hpp"

#include <array>
#include <functional>
#include <string>

namespace engine {
class Entity;
}

namespace economy {

class StoreManager : public engine::Component {
 public:
  template <typename T>
  using Ref = engine::WeakRef<T>;
  using Object = engine::WeakRef<engine::Entity>;

  /// 1 while the store was opened straight into one weapon's full view (closing the view closes
  /// the store too).
  static inline engine::ResettableStatic<int> closeStore{0};
  /// Over the level list, reopens the briefing when the store closes; set where the store is
  /// built, since the level list belongs to the campaign, which builds on the economy.
  std::function<void()> reopenBriefing;
  Object weapons, gadgets, weaponsButtonPressed, gadgetsButtonPressed;
  /// The weapon-category bar.
  Object weaponType;
  Object allWeapons, primaryWeapons, secondryWeapons, supportWeapons;
  Object allWeaponsButtonPressed, primaryWeaponsButtonPressed, secondaryWeaponsButtonPressed,
      supportWeaponsButtonPressed;
  Object fullSpecificationPanel, collectDailyRewardButton;
  /// The "owned" label of every list position.
  std::array<Ref<engine::Text>, kStorePositionCount> ownedText{};
  /// The turning preview of each weapon in the full view.
  std::array<Object, kStoreWeaponCount> weaponModels{};
  Ref<engine::SoundSource> audioPlay;
  engine::SoundClipRef otherClip, backClip, weaponClip, storeButtonClip;
  /// A tab switch concerns the category bar, not the sections.
  bool isSubCategory = false;
  /// The purchase confirmation.
  Object permissionPanel;
  Ref<engine::Text> permissionText;
  Ref<engine::Text> descriptionText, _priceText;
  Object purchaseButton, ownedButton;
  /// One text per full-view position (empty: leave the description as it is).
  std::array<std::string, kStoreWeaponCount> descriptions{};
  std::array<Object, kStorePositionCount> buyButtons{}, equipButtons{}, equippedButtons{};
  Ref<engine::Image> damageFillBar, rangeFillBar, mobilityFillBar, accuracyFillBar, ammoFillBar;
  Ref<engine::Text> weaponName, damageAmount, rangeAmount, mobilityAmount, accuracyAmount, ammoAmount;
  weapons::WeaponAbstract _weapons;
  int _weaponPrice = 0;
  /// The list position being bought; -1 while no confirmation is open.
  int _weaponType = -1;
  /// The position shown in the full view.
  int _currentWeapon = 0;
  Object weaponOffer1, weaponOffer2, pageSelection1, pageSelection2;
  std::array<Object, kFeaturedTileCount> weaponLargeFeatured{}, pageLargeFeatured{}, weaponSmallFeatured{},
      pageSmallFeatured{};

  // --- Our additions ---
  /// The price on each list tile (shown while not owned) and its weapon's name.
  std::array<Ref<engine::Text>, kStorePositionCount> priceTexts{};
  std::array<Ref<engine::Text>, kStorePositionCount> nameTexts{};
  /// Not enough gold: says how much is missing and offers the ways to earn it.
  Object notEnoughGoldPanel;
  Ref<engine::Text> notEnoughGoldText;
  /// A purchase or equip that could not be saved (nothing was taken).
  Object failurePanel;
  Ref<engine::Text> failureText;

  /// Every time the panel opens: a fresh catalogue, rentals settled, the lists refreshed.
  void on_enabled() override;

  void _WeaponsButton();
  void _GadgetsButton();
  void _AllWeaponsButton();
  void _PrimaryWeaponsButton();
  void _SecondaryWeaponsButton();
  void _SupportWeaponsButton();

  void _BuyButton(int index);
  void _YesPermission();
  void _NoPermission();
  void _EquipButton(int index);

  void _OpenFullSpecsButton(int index);
  void _LeftButton();
  void _RightButton();
  void _PurchaseButton();
  void _CloseFullSpecificationPanelButton();
  void _CloseStoreButton();
  void _CloseMessageButton();

  /// Shows every list entry as the catalogue has it.
  void UpdateWeapons();
  /// Removes the featured tiles of owned weapons.
  void CheckPurchased();
  /// Reads the catalogue (rentals settled); false when it cannot be read.
  bool LoadFile();
  /// Writes the catalogue; false (logged) when it cannot be written.
  bool SaveFile();
  /// Reloads and shows the catalogue again (after a daily reward or a rental's end).
  void Refresh();

  /// A purchase is waiting for Yes or No.
  bool has_pending_purchase() const { return _weaponType >= 0; }

 private:
  void play(const engine::SoundClipRef& clip);
  void show_tab(bool sub_category, const Object& target, const Object& marker);
  void select_category(const Object& list, const Object& marker);
  /// The purchase of list position `index` up to the confirmation (shared by both buy buttons).
  bool ask_to_buy(int index, int price_position, bool hide_full_view);
  void clear_pending();
  void show_not_enough_gold(int price);
  void show_failure(const std::string& text);
  void close_store();
};

}  // namespace economy
