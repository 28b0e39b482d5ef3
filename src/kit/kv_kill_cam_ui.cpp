#include "kit/kv_kill_cam_ui.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/network.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_kill_feed.hpp"
#include "kit/kv_scoreboard.hpp"

#include <cmath>

namespace kit {

void kv_KillCamUI::on_create() {
  token_ = kv_ArenaEvents::of(engine()).Kill.subscribe([this](const KillReport& r) { Show(r); });
}

void kv_KillCamUI::on_destroyed() { kv_ArenaEvents::of(engine()).Kill.unsubscribe(token_); }

bool kv_KillCamUI::Show(const KillReport& r) {
  const engine::net::NetworkService& net = engine::net::service(engine());
  if (r.VictimActor == engine::net::kNoActor || r.VictimActor != net.local_actor()) return false;
  if (!valid_gun_id(r.GunID)) {
    engine::log::warn("kill cam: gun {} is not in the weapon table", r.GunID);
    return false;
  }
  showing_ = true;
  respawn_at_ = engine().clock().game_seconds() + kv_GameData::Instance().PlayerRespawnTime;
  if (engine::Text* t = KillerText.get()) t->text = KilledByText + " " + escape_markup(r.Killer);
  if (engine::Text* t = GunText.get()) t->text = kv_GameSettings::Instance().GetGunInfo(r.GunID).Name;
  if (engine::Entity* panel = Panel.get()) panel->set_active(true);
  return true;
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
    if (auto at = line.find("{0}"); at != std::string::npos)
      line.replace(at, 3, std::to_string(static_cast<int>(std::ceil(left))));
    t->text = line;
  }
}

}  // namespace kit
