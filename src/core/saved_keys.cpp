/*
 * Lists the fixed keys with their value types, and builds the keys whose text ends in a number.
 * The listing describes keys and holds no stored values; reading and writing go through the key
 * objects themselves. Numbered keys cannot be listed one by one, so their prefixes are published
 * instead.
 */
#include "core/saved_keys.hpp"

#include <array>

namespace core::keys {
namespace {

// Takes name and type from the key object itself, so an entry cannot disagree with the key's
// declaration.
template <typename K>
constexpr KeyInfo info(const K& key) {
  return KeyInfo{key.name(), K::kType};
}

// This order is what all_keys() hands out. A key declared in the header but left out here still
// reads and writes normally; it is only absent from the listing, so add new keys in both places.
constexpr std::array kAllKeys{
    info(kCurrentLevel), info(kLevelIndex), info(kTempLevel), info(kNextLevel), info(kLevelCount),
    info(kFirstMission), info(kMissionXML), info(kMissionXML10), info(kFirstXML3),

    info(kGold), info(kCashLowercase), info(kCash), info(kXpPoints), info(kExperience), info(kLastLevel),
    info(kPreviousLevel), info(kCurrentExp), info(kNext), info(kVal), info(kXP), info(kLevel),
    info(kXpLowercase),

    info(kGrenade), info(kInjection), info(kSecondChance), info(kSupplies), info(kHealth),

    info(kMusic), info(kSound), info(kMouseSensitivity), info(kVoskSettingsSensitivity),
    info(kVoskSettingsSensitivityAim), info(kFireMode), info(kQualitySetting), info(kInvertLook),
    info(kFieldOfView), info(kRenderScale), info(kLampsOff), info(kOnceRam), info(kName),
    info(kPlayerClass),

    info(kDailyBonus), info(kLastClaim), info(kLastReward), info(kFirstReward), info(kLastTime),
    info(kNextTime), info(kWeaponLastTime), info(kWeaponNextTime), info(kShotWeapon0), info(kShotWeapon1),
    info(kStaticAllow), info(kVideoAllow),

    info(kTempHeadShots), info(kTempKills), info(kEnemyKilled), info(kDeath), info(kTotalShots),
    info(kWeaponPopCount), info(kNextButtonPressed), info(kOnceShow), info(kMultiCount), info(kSinglePlayer),
    info(kMultiPlayer), info(kPopupCount), info(kOffersPopUp), info(kOffersPopUpFail), info(kOffersClick),
    info(kOffersClickFail),

    info(kISRATED), info(kLogin), info(kWelcomeOffer), info(kWelcomeGift), info(kMainStart), info(kMainClick), info(kQuickPlay),
    info(kOnceMulti), info(kOpenStore), info(kWeaponIndex), info(kKick), info(kGameWin), info(kAw),
    info(kFirstTime1),

    info(kSave),

    info(kVoskSettingsQuality), info(kVoskSettingsAniso), info(kVoskSettingsVolume),
    info(kVoskSettingsBackvolume), info(kVoskWeaponFov), info(kVoskSettingsFramerate), info(kVoskSettingsImv),
    info(kVoskSettingsImh), info(kVoskSettingsMutevoicechat), info(kVoskSettingsPushtotalk),
    info(kVoskSettingsMotionb), info(kVoskLobbyRegion), info(kVoskGameUsername),
};

// Unlike the table above, the types here are written by hand and must match what the functions
// below return: Int for the first three, String for the rental pair.
constexpr std::array kComputedPrefixes{
    KeyInfo{kLevelUnlockedPrefix, engine::PrefType::Int},
    KeyInfo{kRewardTimePrefix, engine::PrefType::Int},
    KeyInfo{kTimeToAddPrefix, engine::PrefType::Int},
    KeyInfo{kRentalStartPrefix, engine::PrefType::String},
    KeyInfo{kRentalEndPrefix, engine::PrefType::String},
};

// The number is appended without padding or a range check, so slot 3 gives "levelUnlocked-3". The
// returned key owns the text, because no literal exists for it to point to.
ComputedKey<int> computed(std::string_view prefix, int n) {
  std::string name(prefix);
  name += std::to_string(n);
  return ComputedKey<int>(std::move(name));
}

}  // namespace

ComputedKey<int> levelUnlocked(int slot) { return computed(kLevelUnlockedPrefix, slot); }
ComputedKey<int> RewardTime(int n) { return computed(kRewardTimePrefix, n); }
ComputedKey<int> TimeToAdd(int n) { return computed(kTimeToAddPrefix, n); }
// The helper above makes int keys only, so the two text keys are assembled here. A rental of 3600
// seconds uses "RentalStart3600".
ComputedKey<std::string> RentalStart(int n) { return ComputedKey<std::string>(std::string(kRentalStartPrefix) + std::to_string(n)); }
ComputedKey<std::string> RentalEnd(int n) { return ComputedKey<std::string>(std::string(kRentalEndPrefix) + std::to_string(n)); }

int read_player_class(const engine::Prefs& prefs) {
  int value = kPlayerClass.read(prefs, 0);
  // Out-of-range values are not clamped to the nearest class: a stored 4 gives 0, not 3. The
  // stored value itself stays as it was.
  return value >= 1 && value <= 3 ? value : 0;
}

// Both spans view constant arrays with static lifetime, so callers may keep them.
std::span<const KeyInfo> all_keys() { return kAllKeys; }
std::span<const KeyInfo> computed_key_prefixes() { return kComputedPrefixes; }

}  // namespace core::keys
