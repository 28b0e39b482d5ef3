/*
 * Tells the local player who killed him and with what. Kill reports reach the first Show, which
 * opens the panel and starts the countdown that on_frame writes and finally closes. The second
 * Show, called with a name and a gun, fills the spectating labels and leaves the panel and the
 * countdown alone.
 */
#include "kit/kv_kill_cam_ui.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/network.hpp"
#include "engine/entity.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_player_damage.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_kill_feed.hpp"
#include "kit/kv_scoreboard.hpp"
#include "kit/remote_field_source.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace kit {

void kv_KillCamUI::on_create() {
  token_ = kv_ArenaEvents::of(engine()).Kill.subscribe([this](const KillReport& r) { Show(r); });
}

void kv_KillCamUI::on_destroyed() { kv_ArenaEvents::of(engine()).Kill.unsubscribe(token_); }

bool kv_KillCamUI::Show(const KillReport& r) {
  const engine::net::NetworkService& net = engine::net::service(engine());
  // The kNoActor test keeps a report without a victim actor from matching a local player who has
  // no actor number either.
  if (r.VictimActor == engine::net::kNoActor || r.VictimActor != net.local_actor()) return false;
  if (!valid_gun_id(r.GunID)) {
    engine::log::warn("kill cam: gun {} is not in the weapon table", r.GunID);
    return false;
  }
  showing_ = true;
  // Uses the same delay value as the game data's respawn rule; on_frame counts down to this moment
  // in game time.
  respawn_at_ = engine().clock().game_seconds() + kv_GameData::Instance().PlayerRespawnTime;
  if (engine::Text* t = KillerText.get()) t->text = KilledByText + " " + escape_markup(r.Killer);
  if (engine::Text* t = GunText.get()) t->text = kv_GameSettings::Instance().GetGunInfo(r.GunID).Name;
  if (engine::Entity* panel = Panel.get()) panel->set_active(true);
  return true;
}

namespace {

std::string upper(std::string s) {
  // The unsigned char parameter matters: toupper is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

void set(const engine::WeakRef<engine::Text>& label, std::string value) {
  if (engine::Text* t = label.get()) t->text = std::move(value);
}

}  // namespace

// Unlike the other overload, an unknown gun does not stop this one: the gun name and icon are
// cleared, the killer's texts are still filled, and the result is false.
bool kv_KillCamUI::Show(const std::string& killer, int gunID) {
  const bool gun_known = valid_gun_id(gunID);
  if (!gun_known) engine::log::warn("kill cam: gun {} is not in the weapon table", gunID);
  const std::string name = escape_markup(killer);
  const std::string gun = gun_known ? kv_GameSettings::Instance().GetGunInfo(gunID).Name : std::string();
  if (engine::Image* icon = GunImage.get()) icon->sprite = gun_known ? kv_GameSettings::Instance().GetGunInfo(gunID).GunIcon : "";
  set(GunNameText, upper(gun));
  set(KillerNameText, name);
  set(KillCamSpectatingText, "<size=35>" + upper(KilledByText) + ":</size>\n" + name);
  // The killer's health, when he is still in the scene: a bot's, or a real player's.
  std::string health;
  // The lookup needs the raw name, since the escaped one is only for display. With no such entity
  // the health label is emptied.
  if (!killer.empty())
    if (engine::Entity* actor = engine().find(killer)) {
      // A bot shows its health as a field others may read (the kit does not know the arena's bots).
      std::optional<double> bot_health;
      // Stops at the first part that offers a "health" field; only when none does is the player's
      // damage component read. Both values are rounded down, so 37.8 shows as 37.
      for (const engine::Component* part : actor->find_all_below<engine::Component>(true))
        if (const auto* source = dynamic_cast<const kit::RemoteFieldSource*>(part))
          if ((bot_health = source->read_remote_field("health"))) break;
      if (bot_health)
        health = "HEALTH: " + std::to_string(static_cast<int>(std::floor(*bot_health)));
      else if (const auto* player = actor->find_below<kv_PlayerDamage>(true))
        health = "HEALTH: " + std::to_string(static_cast<int>(std::floor(player->health)));
    }
  set(KillerHealthText, health);
  return gun_known;
}

void kv_KillCamUI::on_frame() {
  if (!showing_) return;
  const double left = respawn_at_ - engine().clock().game_seconds();
  if (left <= 0.0) {
    showing_ = false;
    if (engine::Entity* panel = Panel.get()) panel->set_active(false);
    return;
  }
  if (engine::Text* t = RespawnText.get()) {
    std::string line = RespawnFormat;
    // Rounded up, so 4.2 seconds left reads 5 and the last number shown is 1, not 0.
    if (auto at = line.find("{0}"); at != std::string::npos)
      line.replace(at, 3, std::to_string(static_cast<int>(std::ceil(left))));
    t->text = line;
  }
}

}  // namespace kit
