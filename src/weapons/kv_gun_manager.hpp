#pragma once
// The player's guns in a mission: builds the four-slot loadout from the weapon catalogue, keeps
// one slot's gun drawn, switches between slots, throws a quick grenade from the saved "Grenade"
// count without a full switch, and picks up guns lying in the level.
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/statics.hpp"
#include "kit/kv_event_hub.hpp"
#include "kit/kv_game_settings.hpp"
#include "core/weapon_abstract.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Animator;
class SoundSource;
class Entity;
}  // namespace engine

namespace kit {
class kv_PickUpManager;
}

namespace weapons {

class kv_Gun;

/// The fixed loadout of a class other than Assault.
struct PlayerClassLoadOut {
  std::int32_t primary = 1;
  std::int32_t secondary = 3;
  std::int32_t Knife = 7;
  std::int32_t Special = 5;
};

class kv_GunManager : public engine::Component {
 public:
  std::vector<engine::WeakRef<kv_Gun>> AllGuns;
  std::array<engine::WeakRef<kv_Gun>, 4> PlayerEquip{};
  PlayerClassLoadOut m_AssaultClass, m_EngineerClass, m_ReconClass, m_SupportClass;
  int m_Current = 0;
  float SwichTime = 1.0f;
  float PickUpTime = 2.5f;
  engine::WeakRef<kv_Gun> CurrentGun;
  bool CanSwich = true;
  engine::WeakRef<engine::Animator> HeadAnimator;
  engine::WeakRef<engine::Entity> TrowPoint;
  engine::SoundClipRef SwitchFireAudioClip;
  engine::WeakRef<kit::kv_PickUpManager> PUM;
  int PreviousGun = -1;
  bool isFastFire = false;
  engine::WeakRef<engine::SoundSource> ASource;
  WeaponAbstract allWeapons;
  int primaryWeaponNum = 0, secondaryWeaponNum = -1, supportWeaponNum = 0;
  int primaryIndex = -1, SecondaryIndex = -1, SupportIndex = -1;
  bool allowgrenade = true;

  /// Raised by the touch controls' grenade action; cleared when a quick grenade starts.

  /// Loads the weapon catalogue into `allWeapons`; false (logged) when it cannot be loaded.
  bool ReadWeaponStoreData();
  /// The first gun of AllGuns with this GunID; null (logged) when there is none.
  kv_Gun* GetGunOnListById(int id);
  int SwitchNext();
  int SwitchPrevious();
  void TakeWeapon(engine::Entity* gun);
  void BlockAllWeapons();
  /// Drops the current gun as a pickup (when the player dies).
  void ThrwoCurrent(bool AutoDestroy);
  kv_Gun* GetCurrentWeapon() const;
  int GetCurrentGunID() const;
  void HeadAnimation(int state, float speed);
  void PlaySound(int id);
  void OnReturnWeapon();
  void PickUpGun(const kit::GunPickupEvent& e);

  /// Whether a secondary record was equipped in the catalogue (the cycle depends on it).
  bool HasSecondary() const { return secondaryWeaponNum != -1; }
  kv_Gun* Slot(int slot) const;

  void on_create() override;
  void on_start() override;
  void on_enabled() override;
  void on_disabled() override;
  void on_frame() override;

 private:
  void BuildLoadout();
  void StartSwitch(int from, int to);
  void HandleGrenadeRequest();
  engine::Routine SwitchRoutine(int from, int to);
  engine::Routine PickUpRoutine(engine::WeakRef<kv_Gun> gun, bool replaced, int droppedId, int droppedClips,
                                int droppedBullets);
  engine::Routine GrenadeLockRoutine();

  bool built_ = false;
  bool loadoutLoaded_ = false;
  // The hand grenade was paid for from the saved count (a refill after a quick throw is not).
  bool grenadeCharged_ = false;
  kit::EventToken pickupToken_ = 0;
};

}  // namespace weapons
