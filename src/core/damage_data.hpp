#pragma once
// The description of one hit as the receivers of damage see it.
#include "core/gun_types.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace weapons {

struct DamageData {
  float Damage = 10.0f;
  std::string From;                       ///< name of the attacker
  DamageCause Cause = DamageCause::Player;
  glm::vec3 Direction{0.0f};              ///< position the hit came from
  bool isHeadShot = false;
  std::int32_t GunID = 0;
  /// The attacking player of a networked match (its player number; -1 none). No networking yet.
  std::int32_t Actor = -1;
};

}  // namespace weapons
