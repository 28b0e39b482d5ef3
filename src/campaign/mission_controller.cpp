/*
 * Fills the briefing from saved keys and two catalogues, sells supply packs for gold and hands
 * over to the loading panel. Enabling or starting runs run_start, which loads missions, then
 * weapons, and only then draws the loadout, because the drawing reads the loaded weapon records. A
 * purchase passes through three steps that share `itemSelection`: a buy panel opens, choose_pack
 * stores a code if the gold suffices, and the confirmation spends it. The weapon pictures are
 * hidden while a buy panel is open and drawn again by initialise_panel when it closes.
 */
#include "campaign/mission_controller.hpp"

#include "campaign/level_selection.hpp"
#include "core/game_services.hpp"
#include "engine/analytics.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "frontend/currency_display.hpp"
#include "frontend/loading_manager.hpp"
#include "kit/popup.hpp"
#include "core/weapon_catalogue.hpp"
#include "economy/rentals.hpp"

#include <array>
#include <optional>
#include <string>

namespace campaign {
namespace {

namespace keys = core::keys;
using weapons::LoadoutGroup;
using weapons::WeaponKind;
using weapons::WeaponRef;

// Odd codes add one and even codes add six. price_of switches on the same codes, so a new pack
// needs an entry in both places; without a price there it would cost 0.
constexpr std::array<MissionController::Pack, 6> kPacks = {{
    {1, keys::kSecondChance, 1},
    {2, keys::kSecondChance, 6},
    {3, keys::kGrenade, 1},
    {4, keys::kGrenade, 6},
    {5, keys::kInjection, 1},
    {6, keys::kInjection, 6},
}};

// The list position of a record's picture (see the lists' comments in the header).
std::optional<std::size_t> picture_position(WeaponRef ref) {
  // Positions restart at 0 because each loadout group has its own picture list: Mini 0 and Pistol
  // 0 are both position 0, in different lists. A weapon absent from the table gives nullopt, and
  // initialise_panel then shows its name and power without a picture.
  struct Entry {
    WeaponRef ref;
    std::size_t position;
  };
  static constexpr Entry kEntries[] = {
      {{WeaponKind::Mini, 0}, 0},    {{WeaponKind::Rifle, 0}, 1},   {{WeaponKind::Rifle, 1}, 2},
      {{WeaponKind::Mini, 1}, 3},    {{WeaponKind::ShotGun, 0}, 0}, {{WeaponKind::ShotGun, 1}, 1},
      {{WeaponKind::Sniper, 0}, 2},  {{WeaponKind::Sniper, 1}, 3},  {{WeaponKind::Pistol, 0}, 0},
      {{WeaponKind::Pistol, 1}, 1},  {{WeaponKind::Melee, 0}, 2},
  };
  for (const Entry& e : kEntries)
    if (e.ref == ref) return e.position;
  return std::nullopt;
}

// An unset or expired label is skipped, so a scene may leave out widgets without breaking the rest
// of the panel.
void set_text(const engine::WeakRef<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.get()) t->text = std::move(text);
}

void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get()) o->set_active(active);
}

std::string owned(int count) { return std::to_string(count) + MissionController::kOwnedSuffix; }

}  // namespace

// The pointer refers to the static table, so it stays valid for the whole run. Code 0, which means
// no pending choice, matches no entry and gives null.
const MissionController::Pack* MissionController::pack(int code) {
  for (const Pack& p : kPacks)
    if (p.code == code) return &p;
  return nullptr;
}

int MissionController::price_of(int code) const {
  switch (code) {
    case 1: return secondChancePriceMin;
    case 2: return secondChancePriceMax;
    case 3: return gernadePriceMin;
    case 4: return gernadePriceMax;
    case 5: return injectionPriceMin;
    case 6: return injectionPriceMax;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Start

void MissionController::on_enabled() { run_start(); }
void MissionController::on_start() { run_start(); }

// The order matters: initialise_panel only switches pictures on, so the old ones must be hidden
// first, and it reads the records that load_weapons has just replaced. A failed load does not stop
// the later steps; they work with the catalogue already held.
void MissionController::run_start() {
  auto& prefs = engine().prefs();
  set_text(cashText, std::to_string(keys::kCashLowercase.read(prefs)));
  set_text(goldText, std::to_string(keys::kGold.read(prefs)));
  LoadFile();
  load_weapons();
  hide_weapon_pictures();
  initialise_panel();
}

// `missions` is assigned only after the load has succeeded, so an exception leaves the previous
// catalogue, the slot and the lines as they were.
bool MissionController::LoadFile() {
  try {
    missions = load_mission_catalogue(core::GameServices::of(engine()).data_files(), engine().prefs(),
                                      engine().resources(), MissionReader::MissionController);
  } catch (const std::exception& e) {
    // The objective lines keep what they showed.
    engine::log::error("the briefing could not load the mission catalogue: {}", e.what());
    return false;
  }
  ShowMissions();
  return true;
}

bool MissionController::SaveFile() {
  try {
    save_mission_catalogue(core::GameServices::of(engine()).data_files(), missions, MissionReader::MissionController);
    return true;
  } catch (const std::exception& e) {
    engine::log::error("the briefing could not save the mission catalogue: {}", e.what());
    return false;
  }
}

// As in LoadFile, a failure keeps the earlier `weapons`, and initialise_panel draws from those.
bool MissionController::load_weapons() {
  try {
    // Rentals that are over are taken back first, so the briefing never shows a gun that is gone.
    weapons = economy::load_settled_catalogue(engine());
    return true;
  } catch (const std::exception& e) {
    engine::log::error("the briefing could not load the weapon catalogue: {}", e.what());
    return false;
  }
}

// With 20 or more saved under "currentLevel", each call draws a fresh slot from 6 to 19. A draw of
// 12, for example, is written to "LevelIndex" and shows the thirteenth record, while the saved
// "currentLevel" stays untouched.
void MissionController::ShowMissions() {
  auto& prefs = engine().prefs();
  int slot = keys::kCurrentLevel.read(prefs);
  if (slot >= kFirstCampaignPastSlot) {
    slot = engine().random().range_inclusive(kReplayMinSlot, kReplayMaxSlot);
    keys::kLevelIndex.write(prefs, slot);
  }
  // Set before the range check, so OnStartMission reports this slot even when the catalogue has no
  // record for it.
  currentLevel = slot;
  if (slot < 0 || static_cast<std::size_t>(slot) >= missions.mission.size()) {
    engine::log::warn("the mission catalogue has no record for level slot {} ({} records)", slot,
                      missions.mission.size());
    return;
  }
  const Mission& record = missions.mission[static_cast<std::size_t>(slot)];
  // A missing line becomes empty text; otherwise the line of the previously shown level would stay
  // on screen.
  set_text(mission1, record.mission1.value_or(""));
  set_text(mission2, record.mission2.value_or(""));
  set_text(mission3, record.mission3.value_or(""));
}

// ---------------------------------------------------------------------------------------------
// Loadout and supplies

void MissionController::hide_weapon_pictures() {
  for (auto* list : {&primaryWeapons, &secondaryWeapons, &supportWeapons})
    for (const auto& picture : *list) set_active(picture, false);
}

// Expects the pictures to be hidden already, by run_start or open_buy_panel; otherwise the picture
// of an earlier choice would remain beside the new one.
void MissionController::initialise_panel() {
  auto& prefs = engine().prefs();
  set_text(SecondChanceCount, owned(keys::kSecondChance.read(prefs)));
  set_text(gernadeCount, owned(keys::kGrenade.read(prefs)));
  set_text(injectionCount, owned(keys::kInjection.read(prefs)));

  struct Slot {
    LoadoutGroup group;
    std::vector<engine::WeakRef<engine::Entity>>* pictures;
    engine::WeakRef<engine::Text>* name;
    engine::WeakRef<engine::Text>* power;
  };
  const Slot slots[] = {
      {LoadoutGroup::Primary, &primaryWeapons, &weapon1Name, &weapon1Power},
      {LoadoutGroup::Secondary, &secondaryWeapons, &weapon2Name, &weapon2Power},
      {LoadoutGroup::Support, &supportWeapons, &weapon3Name, &weapon3Power},
  };
  for (const Slot& slot : slots) {
    // A group may have no choice, and a choice may have no record; both end as a null `record`.
    // Only the secondary slot is then hidden as a whole, and the other two are skipped.
    const std::optional<WeaponRef> choice = weapons::briefing_choice(weapons.weapons, slot.group);
    const weapons::Weapons* record = choice ? weapons::find_record(weapons.weapons, *choice) : nullptr;
    if (slot.group == LoadoutGroup::Secondary) set_active(secondaryWeapon, record != nullptr);
    if (!record) continue;
    // The size check covers a scene that binds fewer pictures than the table has positions.
    if (const auto position = picture_position(*choice); position && *position < slot.pictures->size())
      set_active((*slot.pictures)[*position], true);
    set_text(*slot.name, record->Name);
    set_text(*slot.power, "Power " + std::to_string(record->currentPower));
  }
}

void MissionController::open_buy_panel(const engine::WeakRef<engine::Entity>& panel,
                                       const engine::WeakRef<engine::Text>& owned_label,
                                       const keys::IntKey& supply) {
  play(otherClip);
  hide_weapon_pictures();
  set_text(owned_label, owned(supply.read(engine().prefs())));
  set_active(panel, true);
}

// Redraws the supplies and loadout that open_buy_panel hid, then selects the next level to play
// again. "nextLevel" counts from 1 and the list from 0, so a saved 5 selects slot 4.
void MissionController::close_buy_panel(const engine::WeakRef<engine::Entity>& panel) {
  play(otherClip);
  initialise_panel();
  set_active(panel, false);
  if (auto* list = entity().find<LevelSelection>())
    list->OnLevelSelect(keys::kNextLevel.read(engine().prefs()) - 1);
}

void MissionController::OnSecondChance() { open_buy_panel(secondChanceBuy, ownedSecondChance, keys::kSecondChance); }
void MissionController::OnGernade() { open_buy_panel(gernadeBuy, ownedGernade, keys::kGrenade); }
void MissionController::OnInjection() { open_buy_panel(injectionBuy, ownedInjection, keys::kInjection); }
void MissionController::OnCrossSecondChance() { close_buy_panel(secondChanceBuy); }
void MissionController::OnCrossGernade() { close_buy_panel(gernadeBuy); }
void MissionController::OnCrossInjection() { close_buy_panel(injectionBuy); }

// Gold equal to the price is enough: with the default prices, 100 gold opens the confirmation for
// code 4 (100) but not for code 2 (150). Nothing is paid here.
void MissionController::choose_pack(int code) {
  play(otherClip);
  if (keys::kGold.read(engine().prefs()) < price_of(code)) return;
  itemSelection = code;
  set_active(permissionBuyItem, true);
}

void MissionController::OnSecondChanceBuyMin() { choose_pack(1); }
void MissionController::OnSecondChanceBuyMax() { choose_pack(2); }
void MissionController::OnGernadeBuyMin() { choose_pack(3); }
void MissionController::OnGernadeBuyMax() { choose_pack(4); }
void MissionController::OnInjectionBuyMin() { choose_pack(5); }
void MissionController::OnInjectionBuyMax() { choose_pack(6); }

// Gold is read again instead of relying on the check in choose_pack, since the balance may have
// changed while the question was open. With 160 gold and code 2 at 150, 10 gold remains and six
// second chances are added. The gold displays are refreshed whether or not anything was bought.
void MissionController::OnYesPermissionItem() {
  play(otherClip);
  set_active(permissionBuyItem, false);
  auto& prefs = engine().prefs();
  // The choice is used up here, so a second confirmation cannot buy the pack again.
  const int code = itemSelection;
  itemSelection = 0;
  if (const Pack* p = pack(code)) {
    const int price = price_of(code);
    const int gold = keys::kGold.read(prefs);
    if (gold >= price) {
      // The gold and the pack in one commit: a kill between them must never take one without the other.
      int count = 0;
      prefs.transaction([&] {
        keys::kGold.write(prefs, gold - price);
        count = p->supply.add(prefs, p->count);
      });
      // Picks the buy panel's label and the briefing's own label for the supply, so both show the
      // same new count. Injection is the fallback, so a fourth supply would need its own branch.
      const auto labels = [&]() -> std::pair<engine::WeakRef<engine::Text>*, engine::WeakRef<engine::Text>*> {
        if (p->supply.name() == keys::kSecondChance.name()) return {&ownedSecondChance, &SecondChanceCount};
        if (p->supply.name() == keys::kGrenade.name()) return {&ownedGernade, &gernadeCount};
        return {&ownedInjection, &injectionCount};
      }();
      set_text(*labels.first, owned(count));
      set_text(*labels.second, owned(count));
    } else {
      engine::log::warn("the pack {} was not bought: {} gold is less than its price {}", code, gold, price);
    }
  }
  frontend::CurrencyDisplay::RefreshAll(engine());
  set_text(goldText, std::to_string(keys::kGold.read(prefs)));
}

void MissionController::OnNoPermissionItem() {
  play(backClip);
  set_active(permissionBuyItem, false);
}

void MissionController::_ShopButton() {
  hide_weapon_pictures();
  engine::Entity* store = storePopup.get();
  if (!store) {
    engine::log::warn("the briefing has no store to open");
    return;
  }
  // The popup component is enabled before its object is activated, so it is already on when the
  // store appears.
  if (auto* popup = store->find<kit::Popup>()) popup->set_enabled(true);
  store->set_active(true);
}

// The analytics event counts levels from 1, so slot 0 is sent as 1. The click sound is started
// before this object is deactivated and the loading panel takes over.
void MissionController::OnStartMission() {
  frontend::LoadingManager::loading = true;
  engine().analytics().log_event("LevelInit", {{"levelIndex_111", currentLevel + 1}});
  play(playClip);
  entity().set_active(false);
  if (engine::Entity* panel = loadingPanel.get()) panel->set_active(true);
  else engine::log::error("the briefing has no loading panel; the mission cannot be loaded");
}

// Does nothing without a source or a clip, so callers need not check either.
void MissionController::play(const engine::SoundClipRef& clip) {
  if (engine::SoundSource* source = audioPlay.get(); source && clip) source->play_once(clip);
}

}  // namespace campaign
