#pragma once
// One weapon of the store as the weapon catalogue keeps it. Field names mirror the stored
// elements; the statistics are shown in the store only and never change how a gun fights.
#include <string>

namespace weapons {

struct Weapons {
  std::string Name{};        ///< display name (store, briefing)
  std::string Class{};       ///< descriptive text, carried through
  std::string Type{};        ///< descriptive text, carried through
  std::string powerScale{};  ///< stored as <PowerFactor>, carried through
  int currentPower = 0;    ///< the briefing shows "Power " + this
  int maxPower = 0;        ///< carried through
  float damage = 0.0f;     ///< store bar: damage / 200
  float range = 0.0f;      ///< store bar: range / 120
  float mobility = 0.0f;   ///< store bar: mobility / 120
  float accuracy = 0.0f;   ///< store bar: accuracy / 120
  float ammo_Capacity = 0.0f;  ///< stored as <MagazineSize>; store bar: value / 300
  bool equiped = false;    ///< in the player's loadout
  bool Upgradeable = false;  ///< carried through
  bool buy = false;        ///< stored as <Bought>: the player owns it
  int price = 0;           ///< gold price; 0 once bought or granted
  int id = 0;              ///< GunID of the in-mission gun this record stands for

  bool operator==(const Weapons&) const = default;
};

}  // namespace weapons
