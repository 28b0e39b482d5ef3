#pragma once
// The mission briefing beside the level list: the chosen level's three objective lines, the
// player's cash and gold, the current loadout's three weapons with their power, the owned
// supplies, the supply packs bought with gold (one or six of each) and the start button.
//
// It sits on the same object as the level list (`LevelSelection`), which tells it when the
// selected level changes. Everything is reloaded from the saved keys and the two catalogues each
// time the panel is enabled.
#include "campaign/missions_abstract.hpp"
#include "core/saved_keys.hpp"
#include "engine/audio/sound_clip.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"
#include "core/weapon_abstract.hpp"

#include <vector>

namespace engine {
class Entity;
}

namespace campaign {

class MissionController : public engine::Component {
 public:
  /// "LevelIndex" is drawn from this range while "currentLevel" is 20 or more.
  static constexpr int kFirstCampaignPastSlot = 20;
  static constexpr int kReplayMinSlot = 6;
  static constexpr int kReplayMaxSlot = 19;
  static constexpr const char* kOwnedSuffix = " Owned";

  /// One supply pack: its code in `itemSelection`, the supply key and how many it adds.
  struct Pack {
    int code;
    core::keys::IntKey supply;
    int count;
  };

  // --- Widgets and sounds (set by the scene) ---
  engine::WeakRef<engine::Entity> storePopup;
  engine::WeakRef<engine::Entity> loadingPanel;
  engine::WeakRef<engine::Text> cashText;
  engine::WeakRef<engine::Text> goldText;
  engine::WeakRef<engine::Entity> secondChanceBuy;
  engine::WeakRef<engine::Entity> gernadeBuy;
  engine::WeakRef<engine::Entity> injectionBuy;
  engine::WeakRef<engine::Entity> permissionBuyItem;
  engine::WeakRef<engine::Text> mission1;
  engine::WeakRef<engine::Text> mission2;
  engine::WeakRef<engine::Text> mission3;
  engine::WeakRef<engine::Text> ownedSecondChance;
  engine::WeakRef<engine::Text> ownedGernade;
  engine::WeakRef<engine::Text> ownedInjection;
  engine::WeakRef<engine::Text> SecondChanceCount;
  engine::WeakRef<engine::Text> gernadeCount;
  engine::WeakRef<engine::Text> injectionCount;
  engine::WeakRef<engine::Text> weapon1Name;
  engine::WeakRef<engine::Text> weapon2Name;
  engine::WeakRef<engine::Text> weapon3Name;
  engine::WeakRef<engine::Text> weapon1Power;
  engine::WeakRef<engine::Text> weapon2Power;
  engine::WeakRef<engine::Text> weapon3Power;
  engine::WeakRef<engine::Entity> secondaryWeapon;
  engine::WeakRef<engine::SoundSource> audioPlay;
  engine::SoundClipRef playClip;
  engine::SoundClipRef otherClip;
  engine::SoundClipRef backClip;

  // --- State ---
  MissionsAbstract missions;
  weapons::WeaponAbstract weapons;
  /// Pictures by list position: Mini 1st, Rifle 1st, Rifle 2nd, Mini 2nd.
  std::vector<engine::WeakRef<engine::Entity>> primaryWeapons;
  /// ShotGun 1st, ShotGun 2nd, Sniper 1st, Sniper 2nd.
  std::vector<engine::WeakRef<engine::Entity>> secondaryWeapons;
  /// Pistol 1st, Pistol 2nd, Melee 1st.
  std::vector<engine::WeakRef<engine::Entity>> supportWeapons;
  /// Gold prices of a pack of one (Min) and of six (Max); the briefing's settings.
  int secondChancePriceMin = 30;
  int secondChancePriceMax = 150;
  int gernadePriceMin = 20;
  int gernadePriceMax = 100;
  int injectionPriceMin = 15;
  int injectionPriceMax = 75;
  /// The pack waiting for confirmation (1 to 6; 0 none).
  int itemSelection = 0;
  /// Zero-based catalogue slot whose objectives are shown.
  int currentLevel = 0;

  /// Both run the briefing's start: every time the panel is enabled, and once before its first frame.
  void on_enabled() override;
  void on_start() override;

  /// Fills the objective lines of the selected level (drawing a "LevelIndex" past the campaign).
  void ShowMissions();
  /// Loads the mission catalogue copy; on success ends by showing the objectives. Answers whether it loaded.
  bool LoadFile();
  /// Writes the catalogue copy back; answers false (logged) when it cannot.
  bool SaveFile();

  void OnSecondChance();
  void OnGernade();
  void OnInjection();
  void OnCrossSecondChance();
  void OnCrossGernade();
  void OnCrossInjection();
  void OnSecondChanceBuyMin();
  void OnSecondChanceBuyMax();
  void OnGernadeBuyMin();
  void OnGernadeBuyMax();
  void OnInjectionBuyMin();
  void OnInjectionBuyMax();
  void OnYesPermissionItem();
  void OnNoPermissionItem();
  void _ShopButton();
  void OnStartMission();

  /// The pack of `code` (1 to 6), or null.
  static const Pack* pack(int code);
  /// The price field of pack `code` (0 for an unknown code).
  int price_of(int code) const;

 private:
  void run_start();
  bool load_weapons();
  void initialise_panel();
  void hide_weapon_pictures();
  void open_buy_panel(const engine::WeakRef<engine::Entity>& panel, const engine::WeakRef<engine::Text>& owned,
                      const core::keys::IntKey& supply);
  void close_buy_panel(const engine::WeakRef<engine::Entity>& panel);
  void choose_pack(int code);
  void play(const engine::SoundClipRef& clip);
};

}  // namespace campaign
