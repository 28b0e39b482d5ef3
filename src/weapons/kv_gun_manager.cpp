/*
 * Fills the player's four weapon slots and decides which gun is in hand. The loadout is built on
 * creation from the saved catalogue or a class's fixed set, and the start then sets the guns up
 * and draws the current one. Each frame turns keys, the scroll wheel and grenade requests into
 * switches, while pickups arrive through the event hub. A switch changes m_Current at once, but
 * the gun appears only after a wait. CanSwich is false during that wait, and TakeWeapon sets it
 * again.
 */
#include "weapons/kv_gun_manager.hpp"

#include "core/combat_rules.hpp"
#include "core/game_services.hpp"
#include "core/weapon_catalogue.hpp"
#include "economy/rentals.hpp"
#include "engine/animation/animator.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_loadout_display.hpp"
#include "kit/kv_pick_up_manager.hpp"
#include "kit/kv_touch_controls.hpp"
#include "kit/kv_weapon_sync.hpp"
#include "weapons/kv_gun.hpp"

#include <exception>

namespace weapons {


namespace {
// 1-based position of the last equipped record of a group, 0 when none is.
int last_equipped_position(const std::vector<Weapons>& records) {
  // The last match wins: with records 1 and 3 equipped, counted from 0, the result is 4. Callers
  // subtract one to get back to the index.
  int found = 0;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].equiped) found = static_cast<int>(i) + 1;
  return found;
}

// A slot without a gun is written as well, with id -1 and empty texts, so that an earlier gun does
// not stay on display.
void show_in_display(kit::kv_LoadoutDisplay* display, int slot, const kv_Gun* gun) {
  if (!display) return;
  if (gun) display->SetSlot(slot, gun->GunID, gun->Info.Name, gun->Info.GunIcon);
  else display->SetSlot(slot, -1, "", "");
}
}  // namespace

// Returns null both for an index outside the slots and for a slot with no gun, so callers need a
// single test.
kv_Gun* kv_GunManager::Slot(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(PlayerEquip.size())) return nullptr;
  return PlayerEquip[static_cast<std::size_t>(slot)].get();
}

// --- Building the loadout ---

bool kv_GunManager::ReadWeaponStoreData() {
  try {
    // A rental that is over is taken back before the loadout is built from the catalogue.
    allWeapons = economy::load_settled_catalogue(engine());
    return true;
  } catch (const std::exception& e) {
    engine::log::error("Gun manager could not load the weapon catalogue: {}", e.what());
    allWeapons = WeaponAbstract{};
    return false;
  }
}

// Returns the first gun with this id. An id missing from AllGuns is logged and gives null, which
// leaves the slot being filled empty.
kv_Gun* kv_GunManager::GetGunOnListById(int id) {
  for (auto& ref : AllGuns)
    if (kv_Gun* gun = ref.get(); gun && gun->GunID == id) return gun;
  engine::log::error("Gun: {} has not been added on this player list.", id);
  return nullptr;
}

void kv_GunManager::on_create() {
  if (!PUM) PUM = kit::kv_PickUpManager::Find(engine());
  if (!ASource) ASource = entity().find<engine::SoundSource>();
  BuildLoadout();
}

void kv_GunManager::BuildLoadout() {
  if (built_) return;
  // Set before loading, so a failed load is not tried again by a later call.
  built_ = true;
  loadoutLoaded_ = ReadWeaponStoreData();
  // Without a catalogue there is no loadout; the slots stay empty and the mission goes on unarmed.
  if (!loadoutLoaded_) return;
  const WeaponsType& w = allWeapons.weapons;

  // Melee weapons come before pistols; the pistols are looked at only when no melee weapon is
  // equipped. If neither group has one, SupportIndex keeps the value it had.
  supportWeaponNum = last_equipped_position(w.meleeWeapons);
  if (supportWeaponNum > 0) {
    SupportIndex = w.meleeWeapons[static_cast<std::size_t>(supportWeaponNum - 1)].id;
  } else {
    supportWeaponNum = last_equipped_position(w.pistolWeapons);
    if (supportWeaponNum > 0) SupportIndex = w.pistolWeapons[static_cast<std::size_t>(supportWeaponNum - 1)].id;
  }

  // The same order of choice for the primary: rifles first, then the mini group.
  primaryWeaponNum = last_equipped_position(w.rifleWeapons);
  if (primaryWeaponNum > 0) {
    primaryIndex = w.rifleWeapons[static_cast<std::size_t>(primaryWeaponNum - 1)].id;
  } else {
    primaryWeaponNum = last_equipped_position(w.miniWeapons);
    if (primaryWeaponNum > 0) primaryIndex = w.miniWeapons[static_cast<std::size_t>(primaryWeaponNum - 1)].id;
  }

  // Shotguns come before sniper rifles. With neither equipped the default gun fills the slot,
  // while secondaryWeaponNum stays at -1 because no catalogue record stands behind it.
  secondaryWeaponNum = -1;
  if (const int shot = last_equipped_position(w.shotWeapons); shot > 0) {
    secondaryWeaponNum = shot;
    SecondaryIndex = w.shotWeapons[static_cast<std::size_t>(shot - 1)].id;
  } else if (const int sniper = last_equipped_position(w.sniperWeapons); sniper > 0) {
    secondaryWeaponNum = sniper;
    SecondaryIndex = w.sniperWeapons[static_cast<std::size_t>(sniper - 1)].id;
  } else {
    SecondaryIndex = kDefaultSecondaryGunID;
  }

  const kit::PlayerClass player_class = kit::kv_GameSettings::Instance().playerClass;
  auto lookup = [this](int id) { return engine::WeakRef<kv_Gun>(GetGunOnListById(id)); };
  // Only the Assault class uses the choices read from the catalogue; the others take the fixed ids
  // of their class loadout.
  if (player_class == kit::PlayerClass::Assault) {
    PlayerEquip[0] = lookup(primaryIndex);
    PlayerEquip[1] = lookup(SecondaryIndex);
    PlayerEquip[2] = lookup(SupportIndex);
    // The fourth slot takes the gun with id 0, and the saved grenade count becomes its magazine
    // size.
    PlayerEquip[3] = lookup(0);
    if (kv_Gun* hand = PlayerEquip[3].get()) hand->bulletsPerClip = engine().prefs().get_int("Grenade");
  } else {
    const PlayerClassLoadOut& loadout = player_class == kit::PlayerClass::Recon     ? m_ReconClass
                                        : player_class == kit::PlayerClass::Support ? m_SupportClass
                                                                                    : m_EngineerClass;
    PlayerEquip[0] = lookup(loadout.primary);
    PlayerEquip[1] = lookup(loadout.secondary);
    PlayerEquip[2] = lookup(loadout.Special);
    PlayerEquip[3] = lookup(loadout.Knife);
  }
  // Runs for the equipped guns during creation, ahead of the Setup call in on_start.
  for (auto& ref : PlayerEquip)
    if (kv_Gun* gun = ref.get()) gun->Initialized();
}

void kv_GunManager::on_start() {
  for (auto& ref : PlayerEquip)
    if (kv_Gun* gun = ref.get()) gun->Setup(true);
  // All listed guns are switched off after the setup, equipped or not, so that TakeWeapon below
  // leaves just the current one active.
  for (auto& ref : AllGuns)
    if (kv_Gun* gun = ref.get()) gun->entity().set_active(false);
  kit::kv_LoadoutDisplay* display = kit::kv_LoadoutDisplay::Find(engine());
  for (int slot = 0; slot < 4; ++slot) show_in_display(display, slot, Slot(slot));
  if (display) display->SetCurrent(m_Current);
  if (kv_Gun* gun = Slot(m_Current)) {
    TakeWeapon(&gun->entity());
    kit::kv_EventHub::of(engine()).ChangeWeapon.raise(gun->GunID);
  }
  // Has to come last: TakeWeapon above activates a gun and sets CanSwich, which would undo the
  // block.
  if (kit::kv_GameSettings::Instance().WaitingForPlayers) BlockAllWeapons();
}

void kv_GunManager::on_enabled() {
  // The handler captures this object, so the token is kept for on_disabled to remove the
  // subscription.
  pickupToken_ = kit::kv_EventHub::of(engine()).GunPickup.subscribe([this](const kit::GunPickupEvent& e) { PickUpGun(e); });
}

void kv_GunManager::on_disabled() { kit::kv_EventHub::of(engine()).GunPickup.unsubscribe(pickupToken_); }

// --- Every frame ---

void kv_GunManager::on_frame() {
  // An open chat blocks the whole branch, so digits typed into a message do not change the gun.
  if (CanSwich && !kit::kv_GameSettings::Instance().ChatOpen) {
    auto& input = engine::Input::of(engine());
    static constexpr const char* kSlotKeys[4] = {"1", "2", "3", "4"};
    bool switched = false;
    // The lowest pressed key that names another, filled slot wins, and the loop stops there: with
    // 2 and 4 pressed together, the gun in slot 1 is drawn if there is one.
    for (int slot = 0; slot < 4 && !switched; ++slot)
      if (input.was_pressed(kSlotKeys[slot]) && slot != m_Current && Slot(slot)) {
        StartSwitch(m_Current, slot);
        switched = true;
      }
    if (!switched) {
      HandleGrenadeRequest();
      const bool any = Slot(0) || Slot(1) || Slot(2) || Slot(3);
      // CanSwich is tested again because HandleGrenadeRequest clears it when it starts a throw;
      // scrolling in the same frame must not interrupt that.
      if (any && CanSwich) {
        const float scroll = input.axis("Mouse ScrollWheel");
        if (scroll > 0.0f) SwitchNext();
        else if (scroll < 0.0f) SwitchPrevious();
      }
    }
  }
  // Refreshed at the end of the frame. Until then GetCurrentWeapon can still return the gun of the
  // frame before, although m_Current has moved.
  CurrentGun = Slot(m_Current);
}

// Works in two steps, paying for a grenade and throwing it. The request stays set until the throw,
// so a grenade paid for while the fire rate still holds can go out in a later frame.
void kv_GunManager::HandleGrenadeRequest() {
  if (!kit::kv_TouchControls::GrenadeRequest.get()) return;
  kv_Gun* hand = Slot(3);
  // Classes whose fourth slot holds the knife have no grenade to throw.
  if (!hand || hand->Info.Type != GunType::Grenade) return;
  auto& prefs = engine().prefs();
  // The reserve is read afresh from the saved count. With 3 saved, the hand gets a reserve of 3
  // and one grenade to throw, and 2 are saved again.
  hand->numberOfClips = prefs.get_int("Grenade");
  if (hand->numberOfClips > 0 && allowgrenade) {
    allowgrenade = false;
    hand->bulletsLeft = 1;
    grenadeCharged_ = true;
    prefs.set_int("Grenade", prefs.get_int("Grenade") - 1);
    start_routine(GrenadeLockRoutine());
  }
  // Only a grenade paid for from the saved count is thrown; the refill a quick throw leaves in
  // the hand would otherwise go out free during the lock.
  if (kit::kv_TouchControls::GrenadeRequest.get() && grenadeCharged_ && hand->bulletsLeft > 0 && hand->FireRatePassed() && !isFastFire) {
    kit::kv_TouchControls::GrenadeRequest = false;
    grenadeCharged_ = false;
    isFastFire = true;
    // Noted before m_Current becomes 3, because OnReturnWeapon uses it to go back.
    PreviousGun = m_Current;
    kv_Gun* previous = Slot(m_Current);
    m_Current = 3;
    if (previous && previous != hand) previous->entity().set_active(false);
    // The hand has to be active before FastGrenadeFire, which starts its routine only on a live
    // gun.
    hand->entity().set_active(true);
    hand->FastGrenadeFire([this] { OnReturnWeapon(); });
    // Holds off switches during the throw; OnReturnWeapon lifts this.
    CanSwich = false;
  }
}

// Keeps three seconds between two grenades taken from the saved count.
engine::Routine kv_GunManager::GrenadeLockRoutine() {
  co_await engine::wait_seconds(3.0);
  allowgrenade = true;
}

// Called by the hand when a quick throw is over. m_Current still points at the hand, so that is
// hidden first; then the slot noted before the throw is drawn again, or slot 0 if none was noted.
void kv_GunManager::OnReturnWeapon() {
  if (kv_Gun* hand = Slot(m_Current)) hand->entity().set_active(false);
  m_Current = PreviousGun >= 0 ? PreviousGun : 0;
  TakeWeapon(Slot(m_Current) ? &Slot(m_Current)->entity() : nullptr);
  CanSwich = true;
  isFastFire = false;
}

// --- Switching ---

int kv_GunManager::SwitchNext() {
  // While switching is blocked the current slot is returned, so the result is the slot the player
  // is on or moving to.
  if (!CanSwich) return m_Current;
  const int to = next_slot(m_Current, HasSecondary());
  StartSwitch(m_Current, to);
  return to;
}

int kv_GunManager::SwitchPrevious() {
  if (!CanSwich) return m_Current;
  const int to = previous_slot(m_Current, HasSecondary());
  StartSwitch(m_Current, to);
  return to;
}

void kv_GunManager::StartSwitch(int from, int to) {
  // Changed before the routine's wait, so code that reads the slot straight after a switch sees
  // the new one.
  m_Current = to;
  start_routine(SwitchRoutine(from, to));
}

// Puts the old gun away, waits SwichTime and then draws the new one. ChangeWeapon is raised only
// when the new slot holds a gun.
engine::Routine kv_GunManager::SwitchRoutine(int from, int to) {
  CanSwich = false;
  if (auto* head = HeadAnimator.get(); head && head->controller().state_index(0, "SwichtGun") >= 0)
    head->play("SwichtGun", 0, 0.0f);
  if (auto* display = kit::kv_LoadoutDisplay::Find(engine())) display->SetCurrent(to);
  if (kv_Gun* leaving = Slot(from)) leaving->DisableWeapon(false);
  co_await engine::wait_seconds(SwichTime);
  // Goes through the whole list rather than just the old slot, so a gun left active by other means
  // does not stay beside the new one.
  for (auto& ref : AllGuns)
    if (kv_Gun* gun = ref.get(); gun && gun->entity().active()) gun->entity().set_active(false);
  kv_Gun* drawn = Slot(to);
  // An empty slot passes null, and TakeWeapon then still sets CanSwich; without that the player
  // could not switch away again.
  TakeWeapon(drawn ? &drawn->entity() : nullptr);
  if (drawn) kit::kv_EventHub::of(engine()).ChangeWeapon.raise(drawn->GunID);
}

void kv_GunManager::TakeWeapon(engine::Entity* gun) {
  if (gun) gun->set_active(true);
  CanSwich = true;
}

void kv_GunManager::BlockAllWeapons() {
  for (auto& ref : PlayerEquip)
    if (kv_Gun* gun = ref.get()) gun->entity().set_active(false);
  if (auto* crosshair = kit::kv_Crosshair::Find(engine())) {
    crosshair->Hide();
    crosshair->Block();
  }
  // Stops the keys and scrolling in on_frame, as well as SwitchNext, SwitchPrevious and the dry
  // gun's switch.
  CanSwich = false;
  if (auto* sync = entity().find_below<kit::kv_WeaponSync>(true)) sync->Block();
}

kv_Gun* kv_GunManager::GetCurrentWeapon() const {
  // CurrentGun is empty until the first frame has run or when its gun is gone; the slot answers
  // then.
  if (kv_Gun* gun = CurrentGun.get()) return gun;
  return Slot(m_Current);
}

int kv_GunManager::GetCurrentGunID() const {
  const kv_Gun* gun = GetCurrentWeapon();
  return gun ? gun->GunID : -1;
}

void kv_GunManager::HeadAnimation(int state, float /*speed*/) {
  engine::Animator* head = HeadAnimator.get();
  if (!head) return;
  // States 0 to 2 set the controller's "Reload" integer, as the gun's ReloadSoundRoutine asks for.
  // State 3 fades into "Insert" if the controller has it, and other values do nothing.
  if (state >= 0 && state <= 2) head->set_integer("Reload", state);
  else if (state == 3 && head->controller().state_index(0, "Insert") >= 0) head->cross_fade("Insert", 0.2f);
}

void kv_GunManager::PlaySound(int id) {
  if (id != 0) return;
  if (auto* source = ASource.get(); source && SwitchFireAudioClip) source->play_once(SwitchFireAudioClip);
}

// --- Pickups ---

void kv_GunManager::ThrwoCurrent(bool AutoDestroy) {
  kv_Gun* gun = Slot(m_Current);
  if (!PUM) PUM = kit::kv_PickUpManager::Find(engine());
  kit::kv_PickUpManager* pum = PUM.get();
  if (!gun || !pum) return;
  const int clips = gun->AmmoType == AmmunitionType::Bullets ? compact_clips(gun->numberOfClips, gun->bulletsPerClip)
                                                             : gun->numberOfClips;
  engine::Entity* point = TrowPoint.get();
  const glm::vec3 position = point ? point->transform().position() : transform().position();
  const glm::quat rotation = point ? point->transform().rotation() : transform().rotation();
  pum->ThrowGun(gun->GunID, clips, gun->bulletsLeft, position, rotation, AutoDestroy);
}

void kv_GunManager::PickUpGun(const kit::GunPickupEvent& e) {
  if (!PUM) PUM = kit::kv_PickUpManager::Find(engine());
  if (!PUM) {
    engine::log::error("Need a 'Pick Up Manager' in scene!");
    return;
  }
  // A gun already carried is not taken twice: the pickup becomes ammunition, counted as one
  // projectile for a grenade.
  for (auto& ref : PlayerEquip)
    if (kv_Gun* held = ref.get(); held && held->GunID == e.ID) {
      held->OnPickUpAmmo(e.Bullets, e.Clips, 1);
      return;
    }

  kv_Gun* current = Slot(m_Current);
  // What is to be dropped is noted now, because PickUpRoutine throws it after a wait, when the
  // slot may already hold the new gun.
  const int dropped_id = current ? current->GunID : -1;
  // Pickups carry the reserve in whole magazines, as a dropped gun reports it.
  int dropped_clips = 3;
  int dropped_bullets = 30;
  if (current) {
    dropped_clips = current->AmmoType == AmmunitionType::Bullets
                        ? compact_clips(current->numberOfClips, current->bulletsPerClip)
                        : current->numberOfClips;
    dropped_bullets = current->bulletsLeft;
  }
  kv_Gun* picked = GetGunOnListById(e.ID);
  // An unknown id ends here, before the slots or CanSwich have been changed.
  if (!picked) return;

  int target = m_Current;
  bool replaced = current != nullptr;
  for (int slot = 0; slot < 4; ++slot)
    if (!Slot(slot)) {
      // A free slot takes the new gun and nothing is dropped; it becomes the active slot.
      target = slot;
      replaced = false;
      break;
    }
  // The gun in hand goes away first, so that the new gun reads the camera's field of view at rest.
  CanSwich = false;
  if (auto* head = HeadAnimator.get(); head && head->controller().state_index(0, "TakeGun") >= 0)
    head->play("TakeGun", 0, 0.0f);
  if (current) current->DisableWeapon(false);

  PlayerEquip[static_cast<std::size_t>(target)] = picked;
  picked->Initialized();
  picked->Setup(true);
  // Written after Setup, so that the pickup's reserve is the one that stands. Three magazines of
  // 30 become 90 for a gun that counts single rounds and stay 3 for one that counts magazines.
  picked->numberOfClips =
      picked->AmmoType == AmmunitionType::Bullets ? e.Clips * picked->bulletsPerClip : e.Clips;
  show_in_display(kit::kv_LoadoutDisplay::Find(engine()), target, picked);
  m_Current = target;
  start_routine(PickUpRoutine(picked, replaced, dropped_id, dropped_clips, dropped_bullets));
}

// Holds the new gun weakly across the wait. If it is gone by then, TakeWeapon gets null and still
// allows switching again.
engine::Routine kv_GunManager::PickUpRoutine(engine::WeakRef<kv_Gun> gun, bool replaced, int droppedId,
                                             int droppedClips, int droppedBullets) {
  co_await engine::wait_seconds(PickUpTime);
  for (auto& ref : AllGuns)
    if (kv_Gun* g = ref.get(); g && g->entity().active()) g->entity().set_active(false);
  kv_Gun* drawn = gun.get();
  TakeWeapon(drawn ? &drawn->entity() : nullptr);
  // The old gun is thrown only when its slot was taken over; a pickup into a free slot drops
  // nothing.
  if (replaced && droppedId >= 0)
    if (kit::kv_PickUpManager* pum = PUM.get()) {
      engine::Entity* point = TrowPoint.get();
      const glm::vec3 position = point ? point->transform().position() : transform().position();
      const glm::quat rotation = point ? point->transform().rotation() : transform().rotation();
      pum->ThrowGun(droppedId, droppedClips, droppedBullets, position, rotation, false);
    }
  // Raised for the gun now in the current slot, after the exchange is complete.
  if (kv_Gun* now = Slot(m_Current)) kit::kv_EventHub::of(engine()).ChangeWeapon.raise(now->GunID);
}

}  // namespace weapons
