/*
 * Checks the registry of saved keys against a hand-kept table of persisted texts and value types,
 * then drives the key objects over in-memory prefs. The registry comparison ignores order, but a
 * missing, added, repeated or retyped key fails it. Key texts built from a number are not in the
 * table and have their own test. The tests that store values make a fresh prefs object, so nothing
 * carries over between them.
 */
#include "core/saved_keys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

namespace keys = core::keys;
using engine::PrefType;

// The persisted key texts, letter for letter; a change here breaks every existing player's save.
const std::vector<keys::KeyInfo> kExpectedKeys = {
    {"currentLevel", PrefType::Int}, {"LevelIndex", PrefType::Int}, {"tempLevel", PrefType::Int},
    {"nextLevel", PrefType::Int}, {"LevelCount", PrefType::Int}, {"FirstMission", PrefType::Int},
    {"MissionXML", PrefType::Int}, {"MissionXML10", PrefType::Int}, {"FirstXML3", PrefType::Int},
    {"gold", PrefType::Int}, {"cash", PrefType::Int}, {"Cash", PrefType::Int}, {"XpPoints", PrefType::Int},
    {"Experience", PrefType::Int}, {"LastLevel", PrefType::Int}, {"PreviousLevel", PrefType::Int},
    {"CurrentExp", PrefType::Int}, {"Next", PrefType::Int}, {"Val", PrefType::Float}, {"XP", PrefType::Int},
    {"Level", PrefType::Int}, {"xp", PrefType::Int},
    {"Grenade", PrefType::Int}, {"Injection", PrefType::Int}, {"SecondChance", PrefType::Int},
    {"Supplies", PrefType::Int}, {"Health", PrefType::Int},
    {"Music", PrefType::Float}, {"Sound", PrefType::Float}, {"MouseSensitivity", PrefType::Float},
    {"vosk.settings.sensitivity", PrefType::Float}, {"vosk.settings.sensitivity.aim", PrefType::Float},
    {"FireMode", PrefType::Int}, {"QualitySetting", PrefType::Int}, {"InvertLook", PrefType::Int},
    {"FieldOfView", PrefType::Float}, {"RenderScale", PrefType::Float}, {"LampsOff", PrefType::Int}, {"OnceRam", PrefType::Int},
    {"Name", PrefType::String}, {"Graylock Operative.playerclass", PrefType::Int},
    {"DailyBonus", PrefType::Int}, {"LastClaim", PrefType::Int}, {"LastReward", PrefType::Int},
    {"FirstReward", PrefType::Int}, {"LastTime", PrefType::String}, {"NextTime", PrefType::String},
    {"WeaponLastTime", PrefType::String}, {"WeaponNextTime", PrefType::String}, {"ShotWeapon0", PrefType::Int},
    {"ShotWeapon1", PrefType::Int}, {"StaticAllow", PrefType::Int}, {"VideoAllow", PrefType::Int},
    {"TempHeadShots", PrefType::Int}, {"TempKills", PrefType::Int}, {"EnemyKilled", PrefType::Int},
    {"Death", PrefType::Int}, {"TotalShots", PrefType::Int}, {"WeaponPopCount", PrefType::Int},
    {"NextButtonPressed", PrefType::Int}, {"onceShow", PrefType::Int}, {"MultiCount", PrefType::Int},
    {"SinglePlayer", PrefType::Int}, {"MultiPlayer", PrefType::Int}, {"PopupCount", PrefType::Int},
    {"OffersPopUp", PrefType::Int}, {"OffersPopUpFail", PrefType::Int}, {"OffersClick", PrefType::Int},
    {"OffersClickFail", PrefType::Int},
    {"ISRATED", PrefType::Int}, {"Login", PrefType::Int}, {"WelcomeOffer", PrefType::Int}, {"WelcomeGift", PrefType::Int},
    {"mainStart", PrefType::Int}, {"mainClick", PrefType::Int}, {"QuickPlay", PrefType::Int},
    {"OnceMulti", PrefType::Int}, {"OpenStore", PrefType::Int}, {"WeaponIndex", PrefType::Int},
    {"Kick", PrefType::Int}, {"GameWin", PrefType::Int}, {"aw", PrefType::Int}, {"FirstTime_1", PrefType::Int},
    {"save", PrefType::String},
    {"vosk.settings.quality", PrefType::Int}, {"vosk.settings.aniso", PrefType::Int},
    {"vosk.settings.volume", PrefType::Float}, {"vosk.settings.backvolume", PrefType::Float},
    {"vosk.weapon.fov", PrefType::Float}, {"vosk.settings.framerate", PrefType::Int},
    {"vosk.settings.imv", PrefType::Int}, {"vosk.settings.imh", PrefType::Int},
    {"vosk.settings.mutevoicechat", PrefType::Int}, {"vosk.settings.pushtotalk", PrefType::Int},
    {"vosk.settings.motionb", PrefType::Int}, {"vosk.lobby.region", PrefType::String},
    {"vosk.game.username", PrefType::String},
};

// Unique names, equal sizes and a match for every table entry together prove that both lists hold
// the same keys. This rests on the table naming no key twice, so a new key is added once to the
// registry and once here.
TEST(SavedKeysTest, RegistryListsExactlyThePersistedKeysWithTheirTypes) {
  auto listed = keys::all_keys();
  std::set<std::string_view> names;
  // insert() gives false in its second member when the name was already in the set, so a repeated
  // key is reported by name and the scan goes on.
  for (const auto& k : listed) EXPECT_TRUE(names.insert(k.name).second) << "listed twice: " << k.name;
  // The loop below starts from the table's entries, so a key added to the registry alone shows up
  // here and not there.
  ASSERT_EQ(listed.size(), kExpectedKeys.size());
  for (const auto& expected : kExpectedKeys) {
    auto it = std::find_if(listed.begin(), listed.end(), [&](const auto& k) { return k.name == expected.name; });
    ASSERT_NE(it, listed.end()) << "missing: " << expected.name;
    EXPECT_EQ(it->type, expected.type) << expected.name;
  }
}

// Keys whose constant name is not simply the key text in kPascalCase; easy to mix up.
TEST(SavedKeysTest, LookAlikeKeysKeepTheirOwnText) {
  // Cash and cash, like XP and xp, are separate entries that differ in letter case alone, so
  // swapping two constants would read another value without any error.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {keys::kCash.name(), "Cash"},
      {keys::kCashLowercase.name(), "cash"},
      {keys::kXP.name(), "XP"},
      {keys::kXpLowercase.name(), "xp"},
      {keys::kFirstTime1.name(), "FirstTime_1"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(SavedKeysTest, ComputedKeysAppendThePlainDecimalNumber) {
  // The names are copied into strings right where the keys are made, so the pairs do not depend on
  // how long those key objects live. The cases fix plain digits with no padding or grouping: 10800
  // gives RewardTime10800.
  const std::pair<std::string, std::string> cases[] = {
      {std::string(keys::levelUnlocked(0).name()), "levelUnlocked-0"},
      {std::string(keys::levelUnlocked(19).name()), "levelUnlocked-19"},
      {std::string(keys::RewardTime(1).name()), "RewardTime1"},
      {std::string(keys::RewardTime(3600).name()), "RewardTime3600"},
      {std::string(keys::RewardTime(10800).name()), "RewardTime10800"},
      {std::string(keys::TimeToAdd(7).name()), "TimeToAdd7"},
      {std::string(keys::TimeToAdd(3600).name()), "TimeToAdd3600"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(SavedKeysTest, KeysReadAndWriteTheirOwnTextAndType) {
  auto prefs = engine::make_memory_prefs();
  keys::kGold.write(*prefs, 20);
  keys::kMusic.write(*prefs, 0.4f);
  keys::kName.write(*prefs, "Player17");
  keys::levelUnlocked(3).write(*prefs, 1);

  // Read by raw text, since a key that wrote and read under the same wrong text would still agree
  // with itself.
  EXPECT_EQ(prefs->get_int("gold"), 20);
  EXPECT_EQ(prefs->get_float("Music"), 0.4f);
  EXPECT_EQ(prefs->get_string("Name"), "Player17");
  EXPECT_EQ(prefs->get_int("levelUnlocked-3"), 1);
  EXPECT_EQ(keys::kGold.read(*prefs), 20);
  EXPECT_EQ(keys::kMusic.read(*prefs), 0.4f);
  EXPECT_EQ(keys::kName.read(*prefs), "Player17");

  EXPECT_EQ(keys::kGrenade.read(*prefs), 0);
  // The preceding read fell back to 0 without storing it, or this fallback of 5 would not show.
  EXPECT_EQ(keys::kGrenade.read(*prefs, 5), 5);
  EXPECT_EQ(keys::kLastTime.read(*prefs), "");
  EXPECT_FALSE(keys::kExperience.exists(*prefs));
  // Presence is separate from value: a stored 0 exists, though it reads the same as a key that was
  // not written.
  keys::kExperience.write(*prefs, 0);
  EXPECT_TRUE(keys::kExperience.exists(*prefs));
  keys::kExperience.remove(*prefs);
  EXPECT_FALSE(keys::kExperience.exists(*prefs));
}

TEST(SavedKeysTest, FlagIsSetOnlyByExactlyOne) {
  // A flag is not a truth test on the integer: 2 and -1 are nonzero and still count as not set.
  const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
  auto prefs = engine::make_memory_prefs();
  EXPECT_FALSE(keys::kISRATED.is_set(*prefs));
  for (auto [stored, set] : cases) {
    keys::kISRATED.write(*prefs, stored);
    EXPECT_EQ(keys::kISRATED.is_set(*prefs), set) << stored;
  }
}

TEST(SavedKeysTest, AddCountsFromTheStoredValue) {
  auto prefs = engine::make_memory_prefs();
  // add() returns the new total and takes a key not yet stored as 0. The result is not clamped, so
  // -1 on an unwritten kGrenade gives -1.
  EXPECT_EQ(keys::kDeath.add(*prefs, 1), 1);
  EXPECT_EQ(keys::kDeath.add(*prefs, 1), 2);
  EXPECT_EQ(keys::kGrenade.add(*prefs, -1), -1);
  EXPECT_EQ(keys::kDeath.read(*prefs), 2);
}

TEST(SavedKeysTest, PlayerClassOutsideOneToThreeReadsZero) {
  // The bounds are inclusive: 1 and 3 come back as stored, while their neighbours 0 and 4 read 0.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}, {100, 0}};
  auto prefs = engine::make_memory_prefs();
  EXPECT_EQ(keys::read_player_class(*prefs), 0);
  for (auto [stored, read] : cases) {
    keys::kPlayerClass.write(*prefs, stored);
    EXPECT_EQ(keys::read_player_class(*prefs), read) << stored;
  }
  // Converted to an int, 2.0 would fall inside the range; stored as a float under an int key, it
  // must still read 0.
  prefs->set_float(keys::kPlayerClass.name(), 2.0f);
  EXPECT_EQ(keys::read_player_class(*prefs), 0);
}

}  // namespace
