/*
 * Builds the shared game data on first use and returns it by reference.
 */
#include "kit/kv_game_data.hpp"

#include "engine/statics.hpp"

namespace kit {

kv_GameData& kv_GameData::Instance() {
  static engine::ResettableStatic<kv_GameData> instance{kv_GameData{}};
  return instance.get();
}

}  // namespace kit
