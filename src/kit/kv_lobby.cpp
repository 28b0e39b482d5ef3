/*
 * Opens the practice room in a fixed order: leave the current room, switch the service offline,
 * set the nickname, then create a closed, hidden room from the settings.
 */
#include "kit/kv_lobby.hpp"

#include "engine/engine.hpp"
#include "engine/net/network.hpp"
#include "kit/room_values.hpp"

#include <algorithm>

namespace kit {

bool kv_Lobby::StartOfflineMatch(engine::Engine& engine, MatchSettings settings, const std::string& nickname,
                                 bool player_fights) {
  engine::net::NetworkService& net = engine::net::service(engine);
  if (net.in_room()) net.leave_room();
  net.set_offline_mode(true);
  net.set_nickname(nickname.empty() ? std::string("Player") : nickname);
  // Clamped before ToProperties, so the room carries the corrected count: 0 becomes 1. `settings`
  // is a copy, so the caller's stays as it was.
  settings.BotCount = std::clamp(settings.BotCount, 1, player_fights ? kMaxBots : kMaxRoomFighters);
  engine::net::RoomOptions options;
  options.name = kOfflineRoomName;
  options.max_players = kMaxRoomFighters;
  options.open = false;
  options.visible = false;
  options.properties = settings.ToProperties();
  return net.create_room(options);
}

}  // namespace kit
