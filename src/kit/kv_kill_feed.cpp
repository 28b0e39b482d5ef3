/*
 * Carries a kill from the master to the clients and keeps the short list of recent ones on screen.
 * Report sends through the feed's networked view; the handler set up in on_create unpacks and
 * checks the arguments, then stores and draws the line and raises Kill. recent_ and times_ are
 * parallel queues, pushed and popped together, so their fronts describe the same oldest line.
 * Lines leave by count in Show and by age in on_frame, and both redraw through Refresh.
 */
#include "kit/kv_kill_feed.hpp"

#include "engine/engine.hpp"
#include "engine/net/net_object.hpp"
#include "engine/net/network_service.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_game_settings.hpp"

namespace kit {
namespace {

using engine::net::NetArgs;
using engine::net::ValueKind;
constexpr const char* kCall = "KillFeed";

}  // namespace

// With ten weapons 0 to 9 pass, while -1 and 10 fail; an empty table passes nothing.
bool valid_gun_id(int gun_id) {
  return gun_id >= 0 && gun_id < static_cast<int>(kv_GameSettings::Instance().Weapons.size());
}

void kv_KillFeed::Report(engine::Engine& engine, const KillReport& r) {
  kv_KillFeed* feed = engine.find_first<kv_KillFeed>();
  engine::net::NetObject* view = feed ? feed->NetView() : nullptr;
  // With no bound view there is nothing to send through, so only the local event is raised and the
  // feed's list stays untouched.
  if (!view || !view->is_bound()) {
    kv_ArenaEvents::of(engine).Kill.raise(r);
    return;
  }
  if (!feed->IsMaster()) return;
  // The order must match both the kinds declared in on_create and the indexes its handler reads.
  // Teams travel as integers.
  view->call(kCall, engine::net::CallTarget::all(),
             {r.Killer, r.Victim, std::int32_t{r.GunID}, r.HeadShot, static_cast<std::int32_t>(r.KillerTeam),
              static_cast<std::int32_t>(r.VictimTeam), r.KillerActor, r.VictimActor});
}

void kv_KillFeed::on_create() {
  engine::net::NetObject* view = NetView();
  if (!view) return;
  view->define_call(
      kCall,
      {ValueKind::String, ValueKind::String, ValueKind::Int, ValueKind::Bool, ValueKind::Int, ValueKind::Int,
       ValueKind::Int, ValueKind::Int},
      [this](const engine::net::CallContext& context, const NetArgs& a) {
        KillReport r;
        r.Killer = *engine::net::as_string(a[0]);
        r.Victim = *engine::net::as_string(a[1]);
        r.GunID = *engine::net::as_int(a[2]);
        r.HeadShot = *engine::net::as_bool(a[3]);
        const int killer_team = *engine::net::as_int(a[4]);
        const int victim_team = *engine::net::as_int(a[5]);
        r.KillerActor = *engine::net::as_int(a[6]);
        r.VictimActor = *engine::net::as_int(a[7]);
        const bool names_ok = r.Killer.size() <= kMaxNameLength && r.Victim.size() <= kMaxNameLength;
        const bool teams_ok = killer_team >= 0 && killer_team <= 3 && victim_team >= 0 && victim_team <= 3;
        // The teams are tested as plain integers before the casts below, and the gun because
        // Refresh looks it up with no check of its own.
        if (!names_ok || !teams_ok || !valid_gun_id(r.GunID) || r.KillerActor < 0 || r.VictimActor < 0) {
          Network().note_bad_input(context.sender, "KillFeed: a name, gun, team or player out of range");
          return;
        }
        r.KillerTeam = static_cast<Team>(killer_team);
        r.VictimTeam = static_cast<Team>(victim_team);
        Show(r);
        kv_ArenaEvents::of(engine()).Kill.raise(r);
      },
      engine::net::NetObject::Senders::Master);
}

void kv_KillFeed::Show(const KillReport& r) {
  recent_.push_back(r);
  times_.push_back(engine().clock().game_seconds());
  while (recent_.size() > kLines) {
    recent_.pop_front();
    times_.pop_front();
  }
  Refresh();
}

void kv_KillFeed::on_frame() {
  const double now = engine().clock().game_seconds();
  bool changed = false;
  // Times are pushed in order, so the loop can stop at the first line still young enough. A line
  // added at 10.0 still stands at 16.0 and goes on the first frame after that.
  while (!times_.empty() && now - times_.front() > kLineSeconds) {
    times_.pop_front();
    recent_.pop_front();
    changed = true;
  }
  if (changed) Refresh();
}

void kv_KillFeed::Refresh() {
  engine::Text* text = FeedText.get();
  if (!text) return;
  std::string lines;
  for (const KillReport& r : recent_) {
    const std::string& gun = kv_GameSettings::Instance().GetGunInfo(r.GunID).Name;
    lines += (r.Killer.empty() ? std::string("?") : r.Killer) + "  [" + gun + "]  " + r.Victim;
    if (r.HeadShot) lines += "  HeadShot!";
    lines += "\n";
  }
  text->text = lines;
}

}  // namespace kit
