#pragma once
// The weapon catalogue ("Weapons.xml"): the player's arsenal, owned and equipped flags included.
#include "core/data_file_store.hpp"
#include "core/weapons_type.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace weapons {

struct WeaponAbstract {
  WeaponsType weapons;

  /// Reads a catalogue; throws core::DocumentError naming `source` for malformed XML, a root
  /// other than <WeaponStore> or a value that does not parse.
  static WeaponAbstract from_xml(std::string_view text, std::string_view source = "Weapons.xml");
  /// The catalogue in its stored layout (ASCII; other characters become "?").
  std::string to_xml() const;
  /// Why the catalogue cannot serve its readers, or nothing: each group must hold at least the
  /// records of the shipped catalogue, which the store, the daily bonus and the legacy import
  /// address by position.
  std::optional<std::string> invalid_reason() const;

  bool operator==(const WeaponAbstract&) const = default;
};

/// File, resource, one-shot key and directory of the weapon catalogue (one for every owner).
core::DocumentInfo weapon_catalogue_document();

/// Loads the weapon catalogue, seeding it from the resource "Weapon" the first time.
WeaponAbstract load_weapon_catalogue(core::DataFileStore& store, engine::Prefs& prefs,
                                     const engine::TextResources& resources);
/// Replaces the stored catalogue with `catalogue`; throws core::DocumentError on failure.
void save_weapon_catalogue(core::DataFileStore& store, const WeaponAbstract& catalogue);

}  // namespace weapons
