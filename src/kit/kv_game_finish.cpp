/*
 * Settles a finished match for the local player and shows the result. The MatchFinished event
 * leads to Finish, which reads the score from the room player's properties and the time from the
 * room settings, lets ComputePay turn them into a pay, fills the sheet, adds the pay to the saved
 * keys and stops the game clock. A routine on real time then runs the level update, which has to
 * come after the experience is written. _ReturnButton restores the clock and the health bar flag
 * before it hands over to OnReturn.
 */
#include "kit/kv_game_finish.hpp"

#include "core/saved_keys.hpp"
#include "core/level_rule.hpp"
#include "engine/analytics.hpp"
#include "engine/engine.hpp"
#include "engine/net/network.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_arena_events.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_networked_part.hpp"
#include "kit/kv_room_settings.hpp"
#include "kit/kv_scoreboard.hpp"
#include "kit/room_keys.hpp"
#include "kit/room_values.hpp"
#include "kit/health_bar.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kit {
namespace {

namespace keys = core::keys;

/// The sheet divides the total by this for its gold, as the mission's own sheet does.
constexpr int kGoldDivisor = 8;

// A property that is missing or does not convert to a number counts as 0.
int int_of(const engine::net::Properties& p, const char* key) {
  const engine::net::NetValue* v = engine::net::find_property(p, key);
  return v ? engine::net::as_int(*v).value_or(0) : 0;
}

void set_text(const engine::WeakRef<engine::Text>& ref, const std::string& value) {
  if (engine::Text* t = ref.get()) t->text = value;
}

}  // namespace

// With the default rewards, 300.4 seconds round to 300; a score of 120 and a win make 300 + 120 +
// 100 = 520, which pays 520 / 8 = 65 gold. A total of exactly 100 pays no gold, while 101 pays 12.
MatchPay kv_GameFinish::ComputePay(double running_seconds, int score, bool won, const kv_GameData& data) {
  MatchPay pay;
  pay.SecondsPlayed = static_cast<int>(std::lround(std::max(0.0, running_seconds)));
  pay.Score = score;
  pay.WinScore = won ? data.ScoreReward.ScoreForWinMatch : 0;
  // Summed in 64 bits and then clamped, so that large rewards or scores cannot overflow an int.
  const long long total =
      static_cast<long long>(data.ScoreReward.ScorePerTimePlayed) * pay.SecondsPlayed + score + pay.WinScore;
  pay.Total = static_cast<int>(std::clamp<long long>(total, INT32_MIN, INT32_MAX));
  // A total that does not pass the coin value pays no gold for this match.
  if (pay.Total > 0 && data.CoinScoreValue > 0 && pay.Total > data.CoinScoreValue) pay.Gold = pay.Total / kGoldDivisor;
  return pay;
}

void kv_GameFinish::on_create() {
  // The handler captures this, so on_destroyed must give the token back; otherwise the event would
  // call into a destroyed component.
  token_ = kv_ArenaEvents::of(engine()).MatchFinished.subscribe([this](const std::string& winner) { Finish(winner); });
}

void kv_GameFinish::on_destroyed() { kv_ArenaEvents::of(engine()).MatchFinished.unsubscribe(token_); }

// In the one-team mode the winner is matched against the local nickname. In the other modes the
// name is ignored and the room's two team scores decide, so a draw is a win for neither side and a
// player without a known team never wins.
bool kv_GameFinish::LocalWon(const std::string& winner) const {
  const engine::net::NetworkService& net = engine::net::service(engine());
  const engine::net::RoomPlayer* me = net.local_player();
  if (!me) return false;
  if (is_one_team_mode(room_game_mode(net))) return winner == me->nickname;
  const engine::net::NetValue* team = engine::net::find_property(me->properties, room_keys::kTeam);
  const auto name = team ? engine::net::as_string(*team) : std::nullopt;
  const int mine = name ? team_from_name(*name).value_or(0) : 0;
  const engine::net::RoomState& room = *net.room();
  const int delta = int_of(room.properties, room_keys::kTeam1Score);
  const int recon = int_of(room.properties, room_keys::kTeam2Score);
  if (mine == static_cast<int>(Team::Delta)) return delta > recon;
  if (mine == static_cast<int>(Team::Recon)) return recon > delta;
  return false;
}

void kv_GameFinish::Finish(const std::string& winner) {
  // A repeated event stops here; paid_ is filled before anything is saved, so one match cannot add
  // its gold and experience twice.
  if (paid_) return;
  const engine::net::NetworkService& net = engine::net::service(engine());
  const engine::net::RoomPlayer* me = net.local_player();
  const int score = me ? int_of(me->properties, room_keys::kScore) : 0;
  const int kills = me ? int_of(me->properties, room_keys::kKills) : 0;
  const int deaths = me ? int_of(me->properties, room_keys::kDeaths) : 0;
  const kv_RoomSettings* settings = kv_RoomSettings::Find(engine());
  const double running = settings ? settings->ElapsedSeconds() : 0.0;
  won_ = LocalWon(winner);
  const MatchPay pay = ComputePay(running, score, won_, kv_GameData::Instance());
  paid_ = pay;

  engine::Prefs& prefs = engine().prefs();
  const int count = keys::kMultiCount.read(prefs);
  engine().analytics().log_event("MultiComplete", {{"levelIndex_111", count}, {"playTime", pay.SecondsPlayed}});
  keys::kMultiCount.write(prefs, count + 1);
  ShowSheet(pay, winner, kills, deaths);
  if (pay.Gold > 0) keys::kGold.write(prefs, keys::kGold.read(prefs) + pay.Gold);
  keys::kExperience.write(prefs, keys::kExperience.read(prefs) + pay.Total);
  // The match stands still behind its sheet, bars and all.
  kit::HealthBar::MatchFinished = true;
  engine().clock().set_speed(0.0f);
  start_routine(LevelUpLater());
}

void kv_GameFinish::ShowSheet(const MatchPay& pay, const std::string& winner, int kills, int deaths) {
  const engine::net::RoomPlayer* me = engine::net::service(engine()).local_player();
  set_text(NameText, me ? escape_markup(me->nickname) : std::string());
  set_text(KillsText, std::to_string(kills));
  set_text(DeathsText, std::to_string(deaths));
  set_text(TimeText, std::to_string(pay.SecondsPlayed) + " S");
  set_text(WinScoreText, std::to_string(pay.WinScore));
  set_text(HeadShotsText, std::to_string(HeadShots));
  set_text(TotalText, std::to_string(pay.Total));
  set_text(GoldText, std::to_string(pay.Gold));
  std::string line = WinnerFormat;
  // Only the first {0} is replaced, and a format without one is shown unchanged.
  if (auto at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, escape_markup(winner));
  set_text(WinnerText, line);
  if (engine::Entity* panel = Panel.get()) panel->set_active(true);
}

engine::Routine kv_GameFinish::LevelUpLater() {
  // Waits in real time because Finish has set the game clock's speed to 0.
  co_await engine::wait_real_seconds(1.0);
  ShowLevelUp();
}

void kv_GameFinish::ShowLevelUp() {
  const core::LevelUpdate update = core::apply_level_update(engine().prefs());
  if (update.rose)
    if (engine::Entity* screen = levelUp.get()) screen->set_active(true);
}

void kv_GameFinish::_ReturnButton() {
  // The flag is class-wide and the clock belongs to the engine, so both would outlast this screen
  // if they were not reset before leaving.
  kit::HealthBar::MatchFinished = false;
  engine().clock().set_speed(1.0f);
  if (OnReturn) OnReturn();
}

}  // namespace kit
