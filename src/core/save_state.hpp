#pragma once
// The single saved record of the game's older version. Only its first-load flag, cash, unlocked
// weapons and supplies still matter; the other fields are kept so the record reads back whole.
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

struct SaveState {
  /// 1 marks a record written by the older version that still has to be imported.
  std::int32_t loadFirstTime = 0;
  std::int32_t playingFirstTime = 0;
  std::int32_t cash = 0;
  float soundFxVolume = 0.75f;
  float backgroundVolume = 0.5f;
  /// Bit i set: weapon i of the older version was unlocked.
  std::int32_t weaponUnlocked = 0;
  std::int32_t selectedWeaponIndex = 0;
  std::int32_t autoShoot = 1;
  std::int32_t nextButtonPressed = 0;
  /// Medical kits, imported as injections.
  std::int32_t medicKit = 0;
  std::int32_t grenade = 0;
  std::int32_t invulnerable = 0;
  std::int32_t megaPackCount = 0;

  bool operator==(const SaveState&) const = default;
};

/// The record as XML: root <SaveState> with the XML Schema namespace declarations and one
/// element per field in field order.
std::string save_state_to_xml(const SaveState& state);

/// Reads a record written by `save_state_to_xml` or by the older version: elements are matched
/// by name, unknown ones skipped, missing ones keep their defaults. Throws core::DocumentError
/// (from xml_serializer.hpp) for malformed XML, another root element or a value that does not parse.
SaveState save_state_from_xml(std::string_view xml);

}  // namespace core
