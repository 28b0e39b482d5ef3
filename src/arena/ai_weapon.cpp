/*
 * Looks up the gun table entry for a bot's gun by its GunID, through the shared game settings.
 */
#include "arena/ai_weapon.hpp"

#include "kit/kv_game_settings.hpp"

namespace arena {

const weapons::kv_GunInfo& AIWeapon::Info() const { return kit::kv_GameSettings::Instance().GetGunInfo(GunID); }

}  // namespace arena
