/*
 * Runs the match HUD: each frame it first handles the back key, which toggles the settings panel,
 * and then, at most four times a second, rewrites the score and time texts from the room's state.
 * Opening and closing the panel also drives the clock speed, so an offline match stops and resumes
 * with it. Widgets are held by weak references and checked before use.
 */
#include "arena/arena_hud.hpp"

#include "arena/player_properties.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_names.hpp"
#include "frontend/multi_setting.hpp"
#include "engine/net/network.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_room_settings.hpp"

#include <cmath>
#include <fmt/format.h>

namespace arena {

// Does nothing when the panel is missing or already open, so a repeated call cannot run OnSetting
// twice.
void ArenaHud::OpenSettings() {
  engine::Entity* panel = SettingsPanel.get();
  if (!panel || panel->active()) return;
  panel->set_active(true);
  if (frontend::MultiSetting* controls = Controls.get()) controls->OnSetting();
  // Nobody else plays an offline match: it waits for the player.
  if (engine::net::service(engine()).offline_mode()) engine().clock().set_speed(0.0f);
}

void ArenaHud::CloseSettings() {
  engine::Entity* panel = SettingsPanel.get();
  if (!panel || !panel->active()) return;
  panel->set_active(false);
  if (frontend::MultiSetting* controls = Controls.get()) controls->OnCrossSetting();
  const kit::kv_RoomSettings* settings = kit::kv_RoomSettings::Find(engine());
  // Once the match has ended, the clock keeps the speed it has; closing the panel must not set it
  // running again. Without room settings the speed goes back to 1.
  if (!(settings && settings->MatchEnded())) engine().clock().set_speed(1.0f);
}

void ArenaHud::_LeaveMatchButton() {
  if (OnLeave) OnLeave();
}

void ArenaHud::on_frame() {
  if (engine::Input::of(engine()).was_pressed(engine::input_names::kBack)) {
    const engine::Entity* panel = SettingsPanel.get();
    if (panel && panel->active()) CloseSettings();
    else OpenSettings();
  }
  // The refresh gate counts real seconds because an open panel can hold the clock's speed at 0.
  const double now = engine().clock().real_seconds();
  if (now < next_refresh_) return;
  next_refresh_ = now + 0.25;
  const kit::kv_RoomSettings* settings = kit::kv_RoomSettings::Find(engine());
  const engine::net::RoomState* room = engine::net::service(engine()).room();
  if (!settings || !room) return;
  if (engine::Text* t = ScoreLine.get()) {
    const kit::kv_GameData& data = kit::kv_GameData::Instance();
    if (kit::is_one_team_mode(settings->Settings.Mode)) {
      t->text = fmt::format("Leader: {}  ({} / {})", settings->Leader(), settings->LeadingScore(), settings->Settings.ScoreLimit);
    } else {
      t->text = fmt::format("{} {}  :  {} {}", data.Team1Name, PlayerProperties::GetRoomScore(*room, kit::Team::Delta),
                            PlayerProperties::GetRoomScore(*room, kit::Team::Recon), data.Team2Name);
    }
  }
  if (engine::Text* t = TimeText.get()) {
    // Rounding up keeps the last second visible: 61.2 seconds left becomes 62 and shows as 1:02,
    // and 0.3 shows as 0:01.
    const int left = static_cast<int>(std::ceil(settings->RemainingSeconds()));
    t->text = settings->Settings.TimeLimit > 0 ? fmt::format("{}:{:02}", left / 60, left % 60) : std::string("No Limit");
  }
}

}  // namespace arena
