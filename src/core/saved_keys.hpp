#pragma once
// Every saved key of the game, by name and type. The key texts are the persisted format: they are
// spelt exactly as the game has always stored them, so never rename one.
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/prefs.hpp"

namespace core::keys {

namespace detail {

template <typename T>
struct ValueTraits;

template <>
struct ValueTraits<int> {
  static constexpr engine::PrefType kType = engine::PrefType::Int;
  using Arg = int;
  static int read(const engine::Prefs& p, std::string_view k, int d) { return p.get_int(k, d); }
  static void write(engine::Prefs& p, std::string_view k, int v) { p.set_int(k, v); }
};

template <>
struct ValueTraits<float> {
  static constexpr engine::PrefType kType = engine::PrefType::Float;
  using Arg = float;
  static float read(const engine::Prefs& p, std::string_view k, float d) { return p.get_float(k, d); }
  static void write(engine::Prefs& p, std::string_view k, float v) { p.set_float(k, v); }
};

template <>
struct ValueTraits<std::string> {
  static constexpr engine::PrefType kType = engine::PrefType::String;
  using Arg = std::string_view;
  static std::string read(const engine::Prefs& p, std::string_view k, std::string_view d) {
    return p.get_string(k, d);
  }
  static void write(engine::Prefs& p, std::string_view k, std::string_view v) { p.set_string(k, v); }
};

/// The operations shared by fixed and computed keys; `Derived` supplies `name()`.
template <typename Derived, typename T>
class KeyOps {
 public:
  using Traits = ValueTraits<T>;
  using Arg = typename Traits::Arg;
  static constexpr engine::PrefType kType = Traits::kType;

  /// The stored value, or `default_value` when the key was never written (or holds another type).
  T read(const engine::Prefs& prefs, Arg default_value = Arg{}) const {
    return Traits::read(prefs, self().name(), default_value);
  }
  /// Replaces whatever the key held; durable when it returns.
  void write(engine::Prefs& prefs, Arg value) const { Traits::write(prefs, self().name(), value); }
  /// True when any value is stored under the key.
  bool exists(const engine::Prefs& prefs) const { return prefs.has_key(self().name()); }
  /// Deletes the key; later reads see the default.
  void remove(engine::Prefs& prefs) const { prefs.delete_key(self().name()); }

  /// A flag is set only when it holds exactly 1; absence and every other value mean "not set".
  bool is_set(const engine::Prefs& prefs) const
    requires std::is_same_v<T, int>
  {
    return read(prefs) == 1;
  }
  /// Reads the counter, writes it back plus `delta` and returns the new value (no guard: callers
  /// check a stock is above 0 before taking from it).
  int add(engine::Prefs& prefs, int delta) const
    requires std::is_same_v<T, int>
  {
    int value = read(prefs) + delta;
    write(prefs, value);
    return value;
  }

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace detail

/// A key with a fixed text; usable as a compile-time constant.
template <typename T>
class Key : public detail::KeyOps<Key<T>, T> {
 public:
  constexpr explicit Key(std::string_view name) : name_(name) {}
  constexpr std::string_view name() const { return name_; }

 private:
  std::string_view name_;
};

/// A key whose text is a fixed prefix followed by a decimal number; it owns its text.
template <typename T>
class ComputedKey : public detail::KeyOps<ComputedKey<T>, T> {
 public:
  explicit ComputedKey(std::string name) : name_(std::move(name)) {}
  std::string_view name() const { return name_; }

 private:
  std::string name_;
};

using IntKey = Key<int>;
using FloatKey = Key<float>;
using StringKey = Key<std::string>;

/// The product name that the first-person kit puts in front of its player-class key.
inline constexpr std::string_view kProductName = "Graylock Operative";

// Campaign progress
inline constexpr IntKey kCurrentLevel{"currentLevel"};
inline constexpr IntKey kLevelIndex{"LevelIndex"};
inline constexpr IntKey kTempLevel{"tempLevel"};
inline constexpr IntKey kNextLevel{"nextLevel"};
inline constexpr IntKey kLevelCount{"LevelCount"};
inline constexpr IntKey kFirstMission{"FirstMission"};
inline constexpr IntKey kMissionXML{"MissionXML"};
inline constexpr IntKey kMissionXML10{"MissionXML10"};
inline constexpr IntKey kFirstXML3{"FirstXML3"};

// Currency and experience. "cash" and "Cash" (and "xp" and "XP") are different keys; the lower-case
// ones carry a suffix so the two never get confused in code.
inline constexpr IntKey kGold{"gold"};
inline constexpr IntKey kCashLowercase{"cash"};
inline constexpr IntKey kCash{"Cash"};
inline constexpr IntKey kXpPoints{"XpPoints"};
inline constexpr IntKey kExperience{"Experience"};
inline constexpr IntKey kLastLevel{"LastLevel"};
inline constexpr IntKey kPreviousLevel{"PreviousLevel"};
inline constexpr IntKey kCurrentExp{"CurrentExp"};
inline constexpr IntKey kNext{"Next"};
inline constexpr FloatKey kVal{"Val"};
inline constexpr IntKey kXP{"XP"};
inline constexpr IntKey kLevel{"Level"};
inline constexpr IntKey kXpLowercase{"xp"};

// Supplies
inline constexpr IntKey kGrenade{"Grenade"};
inline constexpr IntKey kInjection{"Injection"};
inline constexpr IntKey kSecondChance{"SecondChance"};
inline constexpr IntKey kSupplies{"Supplies"};
inline constexpr IntKey kHealth{"Health"};

// Settings
inline constexpr FloatKey kMusic{"Music"};
inline constexpr FloatKey kSound{"Sound"};
inline constexpr FloatKey kMouseSensitivity{"MouseSensitivity"};
inline constexpr FloatKey kVoskSettingsSensitivity{"vosk.settings.sensitivity"};
inline constexpr FloatKey kVoskSettingsSensitivityAim{"vosk.settings.sensitivity.aim"};
inline constexpr IntKey kFireMode{"FireMode"};
inline constexpr IntKey kQualitySetting{"QualitySetting"};
/// Flag: the look's vertical axis is inverted (mouse and stick).
inline constexpr IntKey kInvertLook{"InvertLook"};
/// Degrees of horizontal view on a 4:3 screen (70 to 100); wider screens see more at the sides.
inline constexpr FloatKey kFieldOfView{"FieldOfView"};
/// Share of the window's pixels the 3-D view is drawn at (0.5 to 1).
inline constexpr FloatKey kRenderScale{"RenderScale"};
/// Flag: the mission's lamps are switched off (the scenery setting; the sun still lights the level).
inline constexpr IntKey kLampsOff{"LampsOff"};
inline constexpr IntKey kOnceRam{"OnceRam"};
inline constexpr StringKey kName{"Name"};
/// The kit's "{0}.playerclass" formatted with `kProductName`; read it through `read_player_class`.
inline constexpr IntKey kPlayerClass{"Graylock Operative.playerclass"};
static_assert(kPlayerClass.name().starts_with(kProductName) &&
              kPlayerClass.name().substr(kProductName.size()) == ".playerclass");

// Timers and timed rewards
inline constexpr IntKey kDailyBonus{"DailyBonus"};
inline constexpr IntKey kLastClaim{"LastClaim"};
inline constexpr IntKey kLastReward{"LastReward"};
inline constexpr IntKey kFirstReward{"FirstReward"};
inline constexpr StringKey kLastTime{"LastTime"};
inline constexpr StringKey kNextTime{"NextTime"};
inline constexpr StringKey kWeaponLastTime{"WeaponLastTime"};
inline constexpr StringKey kWeaponNextTime{"WeaponNextTime"};
inline constexpr IntKey kShotWeapon0{"ShotWeapon0"};
inline constexpr IntKey kShotWeapon1{"ShotWeapon1"};
inline constexpr IntKey kStaticAllow{"StaticAllow"};
inline constexpr IntKey kVideoAllow{"VideoAllow"};

// Mission statistics and counters
inline constexpr IntKey kTempHeadShots{"TempHeadShots"};
inline constexpr IntKey kTempKills{"TempKills"};
inline constexpr IntKey kEnemyKilled{"EnemyKilled"};
inline constexpr IntKey kDeath{"Death"};
inline constexpr IntKey kTotalShots{"TotalShots"};
inline constexpr IntKey kWeaponPopCount{"WeaponPopCount"};
inline constexpr IntKey kNextButtonPressed{"NextButtonPressed"};
inline constexpr IntKey kOnceShow{"onceShow"};
inline constexpr IntKey kMultiCount{"MultiCount"};
inline constexpr IntKey kSinglePlayer{"SinglePlayer"};
inline constexpr IntKey kMultiPlayer{"MultiPlayer"};
inline constexpr IntKey kPopupCount{"PopupCount"};
inline constexpr IntKey kOffersPopUp{"OffersPopUp"};
inline constexpr IntKey kOffersPopUpFail{"OffersPopUpFail"};
inline constexpr IntKey kOffersClick{"OffersClick"};
inline constexpr IntKey kOffersClickFail{"OffersClickFail"};

// Front-end flags
inline constexpr IntKey kISRATED{"ISRATED"};
inline constexpr IntKey kLogin{"Login"};
inline constexpr IntKey kWelcomeOffer{"WelcomeOffer"};
/// Flag: the welcome gift has been given (once per player, whatever happens to the popup).
inline constexpr IntKey kWelcomeGift{"WelcomeGift"};
inline constexpr IntKey kMainStart{"mainStart"};
inline constexpr IntKey kMainClick{"mainClick"};
inline constexpr IntKey kQuickPlay{"QuickPlay"};
inline constexpr IntKey kOnceMulti{"OnceMulti"};
inline constexpr IntKey kOpenStore{"OpenStore"};
inline constexpr IntKey kWeaponIndex{"WeaponIndex"};
inline constexpr IntKey kKick{"Kick"};
inline constexpr IntKey kGameWin{"GameWin"};
inline constexpr IntKey kAw{"aw"};
inline constexpr IntKey kFirstTime1{"FirstTime_1"};

// Legacy saved state (enciphered record)
inline constexpr StringKey kSave{"save"};

// The first-person kit's own settings; the game itself only touches the two sensitivity keys above.
inline constexpr IntKey kVoskSettingsQuality{"vosk.settings.quality"};
inline constexpr IntKey kVoskSettingsAniso{"vosk.settings.aniso"};
inline constexpr FloatKey kVoskSettingsVolume{"vosk.settings.volume"};
inline constexpr FloatKey kVoskSettingsBackvolume{"vosk.settings.backvolume"};
inline constexpr FloatKey kVoskWeaponFov{"vosk.weapon.fov"};
inline constexpr IntKey kVoskSettingsFramerate{"vosk.settings.framerate"};
inline constexpr IntKey kVoskSettingsImv{"vosk.settings.imv"};
inline constexpr IntKey kVoskSettingsImh{"vosk.settings.imh"};
inline constexpr IntKey kVoskSettingsMutevoicechat{"vosk.settings.mutevoicechat"};
inline constexpr IntKey kVoskSettingsPushtotalk{"vosk.settings.pushtotalk"};
inline constexpr IntKey kVoskSettingsMotionb{"vosk.settings.motionb"};
inline constexpr StringKey kVoskLobbyRegion{"vosk.lobby.region"};
inline constexpr StringKey kVoskGameUsername{"vosk.game.username"};

// Fixed prefixes of the computed keys.
inline constexpr std::string_view kLevelUnlockedPrefix = "levelUnlocked-";
inline constexpr std::string_view kRewardTimePrefix = "RewardTime";
inline constexpr std::string_view kTimeToAddPrefix = "TimeToAdd";
inline constexpr std::string_view kRentalStartPrefix = "RentalStart";
inline constexpr std::string_view kRentalEndPrefix = "RentalEnd";

/// "levelUnlocked-" + slot: flag, campaign slot `slot` (zero-based) is unlocked.
ComputedKey<int> levelUnlocked(int slot);
/// "RewardTime" + n: flag of a finished countdown; n is a ladder day (1 to 7) or a rental length in seconds.
ComputedKey<int> RewardTime(int n);
/// "TimeToAdd" + n: flag, the countdown's length has already been added once to its end time.
ComputedKey<int> TimeToAdd(int n);
/// "RentalStart" + n and "RentalEnd" + n: the start and end of the rental of n seconds, as UTC
/// date-time text ("2027-01-05T10:00:00Z"). Each rental keeps its own pair, so one never ends the other.
ComputedKey<std::string> RentalStart(int n);
ComputedKey<std::string> RentalEnd(int n);

/// The saved player class: 1, 2 or 3 as stored; anything else (absent included) reads as 0.
int read_player_class(const engine::Prefs& prefs);

/// One fixed key for tooling (store viewers, checks).
struct KeyInfo {
  std::string_view name;
  engine::PrefType type;
};

/// Every fixed key above (including the player class and the kit's keys), in registry order.
std::span<const KeyInfo> all_keys();
/// The prefixes of the computed keys, each followed by a decimal number in a stored key.
std::span<const KeyInfo> computed_key_prefixes();

}  // namespace core::keys
