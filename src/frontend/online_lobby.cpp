/*
 * Drives the multiplayer panel through three exclusive views: the room list, the form for a new
 * room, and the room itself. Buttons change the local choices or ask the network service for
 * something; the service answers through the listeners bound in on_enabled, which switch the view
 * or set the message of the status line. Refresh redraws the current view from the service's
 * state, and on_frame calls it every frame, so the labels follow changes that raise no event here.
 * SetUp readies the panel for another visit by clearing the guard that lets EnterMatch load the
 * scene only once.
 */
#include "frontend/online_lobby.hpp"

#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/network.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_field.hpp"
#include "frontend/main_menu_manager.hpp"
#include "kit/widget_factory.hpp"
#include "core/kv_team.hpp"
#include "kit/room_keys.hpp"
#include "kit/room_values.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

namespace k = kit::room_keys;
using engine::net::ConnectionState;

/// The game's texts carry markup for a richer text box; ours shows them plainly.
std::string plain(std::string_view text) {
  // Drops everything from a '<' to the next '>', so "<b>GO</b>" gives "GO"; a '<' that is never
  // closed drops the rest of the text.
  std::string out;
  bool in_tag = false;
  for (char c : text) {
    if (c == '<') in_tag = true;
    else if (c == '>') in_tag = false;
    else if (!in_tag) out += c;
  }
  return out;
}

std::string fill(std::string text, const std::string& a, const std::string& b = {}) {
  // Replaces the first {0} and the first {1} only; a text without a marker comes back unchanged.
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
  if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
  return text;
}

void set_text(const engine::WeakRef<engine::Text>& t, const std::string& text) {
  if (engine::Text* label = t.get()) label->text = text;
}

void set_caption(const engine::WeakRef<engine::Button>& b, const std::string& text) {
  if (engine::Button* button = b.get())
    if (engine::Text* caption = kit::widgets::caption_of(button->entity())) caption->text = text;
}

void show(const engine::WeakRef<engine::Entity>& e, bool shown) {
  // Runs every frame through the refresh, so the entity is switched only when its state really
  // differs.
  if (engine::Entity* o = e.get(); o && o->active() != shown) o->set_active(shown);
}

int int_property(const engine::net::Properties& p, const char* key, int fallback) {
  // The fallback covers both a missing property and one that can't be read as an int.
  const engine::net::NetValue* v = engine::net::find_property(p, key);
  return v ? engine::net::as_int(*v).value_or(fallback) : fallback;
}

std::string mode_name(int mode) { return mode == static_cast<int>(kit::GameMode::FFA) ? "FFA" : "TDM"; }
std::string level_name(int level) { return level == 2 ? "Desert outpost" : "Harbour depot"; }

}  // namespace

engine::net::NetworkService& OnlineLobby::Net() const { return engine::net::service(engine()); }

void OnlineLobby::on_enabled() {
  // The listeners capture this, so their tokens are kept for on_disabled to remove them; each
  // enabling needs its matching disabling.
  engine::net::NetworkService& net = Net();
  joined_token_ = net.events.room_joined.listen([this] {
    message_.clear();
    Show(View::Room);
  });
  refused_token_ = net.events.room_refused.listen([this](const std::string& why) { message_ = why; });
  left_token_ = net.events.room_left.listen([this] { Show(View::Rooms); });
  SetUp();
}

void OnlineLobby::on_disabled() {
  engine::net::NetworkService& net = Net();
  net.events.room_joined.unlisten(joined_token_);
  net.events.room_refused.unlisten(refused_token_);
  net.events.room_left.unlisten(left_token_);
}

void OnlineLobby::SetUp() {
  const std::string name = core::keys::kName.read(engine().prefs());
  if (engine::TextField* field = nameField.get()) field->set_text_quietly(name);
  if (!name.empty()) Net().set_nickname(name);
  entering_ = false;
  saw_match_running_ = false;
  // A player who comes back to the menu while still in a room lands in that room, not in the list.
  Show(Net().in_room() ? View::Room : View::Rooms);
  // Zero is always due, so the first connected frame in the list view asks for rooms without
  // waiting out the interval.
  next_list_ = 0.0;
  Refresh();
}

void OnlineLobby::Show(View view) {
  view_ = view;
  show(roomsView, view == View::Rooms);
  show(createView, view == View::Create);
  show(roomView, view == View::Room);
  // Remembers whether the match was already on when the view opened. on_frame enters a match only
  // if it started after that, so a player who joins late or returns from a match isn't pulled in
  // and uses the button.
  if (view == View::Room) saw_match_running_ = MatchRunning();
  Refresh();
}

std::string OnlineLobby::StatusLine() const {
  const engine::net::NetworkService& net = Net();
  const std::string address = net.server_address();
  if (address.empty() && !net.connected())
    return "Online play needs a room server: start one with bash scripts/server.sh";
  // Rounded up, so 2.1 s left reads as 3 and zero shows only when no wait remains.
  const auto retry = static_cast<int>(std::ceil(net.seconds_to_retry()));
  switch (net.connection_state()) {
    case ConnectionState::Connecting: return plain(ConnectingText) + " " + address;
    case ConnectionState::Connected:
      // A pending message takes the place of the region until a join, a refresh or a new request
      // clears it.
      if (!message_.empty()) return "Connected to " + address + ". " + message_;
      return "Connected to " + address + (net.region().empty() ? "" : " (" + net.region() + ")");
    case ConnectionState::Lost: return fmt::format("The connection to {} was lost. Retrying in {} s", address, retry);
    case ConnectionState::Retrying:
      // Markup is stripped before the cause is filled in, so angle brackets in the cause itself
      // survive.
      return fill(plain(DisconnectCauseText), net.connection_problem()) + fmt::format(" Retrying in {} s", retry);
    case ConnectionState::Disconnected:
      return net.connection_problem().empty() ? "Not connected"
                                              : fill(plain(DisconnectCauseText), net.connection_problem());
  }
  return {};
}

std::vector<engine::net::RoomListing> OnlineLobby::ShownRooms() const {
  std::vector<engine::net::RoomListing> out;
  // An empty region means no filter. The order of the service's list is kept, because row numbers
  // index into this result.
  const std::string& region = Net().region();
  for (const engine::net::RoomListing& r : Net().room_list())
    if (region.empty() || r.region == region) out.push_back(r);
  return out;
}

bool OnlineLobby::MatchRunning() const {
  const engine::net::RoomState* room = Net().room();
  // No room, no such property and a value that isn't a bool all count as not running.
  const engine::net::NetValue* v = room ? engine::net::find_property(room->properties, kInMatchKey) : nullptr;
  return v && engine::net::as_bool(*v).value_or(false);
}

void OnlineLobby::on_frame() {
  engine::net::NetworkService& net = Net();
  const double now = engine().clock().real_seconds();
  // The next request is timed from this one: a list asked for at 10.0 s is followed by another at
  // 13.0 s. Nothing is asked while the form or a room is shown.
  if (view_ == View::Rooms && net.connection_state() == ConnectionState::Connected && !net.in_room() && now >= next_list_) {
    next_list_ = now + kListSeconds;
    net.request_room_list();
  }
  // Checked every frame, so the room view can't outlast the room, however it ended.
  if (view_ == View::Room && !net.in_room()) Show(View::Rooms);
  // Players already waiting in the room follow the master into the match.
  if (view_ == View::Room && MatchRunning() && !saw_match_running_ && !net.is_master()) EnterMatch();
  Refresh();
}

void OnlineLobby::Refresh() {
  set_text(statusText, StatusLine());
  switch (view_) {
    case View::Rooms: RefreshRooms(); break;
    case View::Create: RefreshCreate(); break;
    case View::Room: RefreshRoom(); break;
  }
}

void OnlineLobby::RefreshRooms() {
  // The regions the fleet's servers are in, after "every region".
  regions_.assign(1, "");
  // Duplicates are skipped and the empty entry counts towards the limit, so four buttons hold at
  // most three named regions. Servers in eu, us and eu give "", eu, us.
  for (const engine::net::ServerListing& s : Net().server_list())
    if (!s.region.empty() && std::find(regions_.begin(), regions_.end(), s.region) == regions_.end() &&
        static_cast<int>(regions_.size()) < kRegionButtons)
      regions_.push_back(s.region);
  for (int i = 0; i < kRegionButtons; ++i) {
    engine::Button* b = regionButtons[static_cast<std::size_t>(i)].get();
    if (!b) continue;
    const bool present = i < static_cast<int>(regions_.size());
    if (b->entity().active() != present) b->entity().set_active(present);
    if (!present) continue;
    // Button i stands for regions_[i], the same index _RegionButton receives, so the two must stay
    // in step.
    const std::string& region = regions_[static_cast<std::size_t>(i)];
    const bool chosen = Net().region() == region;
    std::string name = region.empty() ? "ANY REGION" : region;
    // The cast to unsigned char matters: toupper has undefined behaviour for negative values,
    // which bytes outside ASCII can be.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    set_caption(regionButtons[static_cast<std::size_t>(i)], chosen ? "> " + name : name);
  }
  const std::vector<engine::net::RoomListing> rooms = ShownRooms();
  for (int i = 0; i < kRoomRows; ++i) {
    engine::Button* row = roomRows[static_cast<std::size_t>(i)].get();
    if (!row) continue;
    const bool present = i < static_cast<int>(rooms.size());
    if (row->entity().active() != present) row->entity().set_active(present);
    if (!present) continue;
    const engine::net::RoomListing& r = rooms[static_cast<std::size_t>(i)];
    set_caption(roomRows[static_cast<std::size_t>(i)],
                fmt::format("{}   {}  {}   {}/{}{}", r.name, mode_name(int_property(r.properties, k::kGameMode, 0)),
                            level_name(int_property(r.properties, k::kLevel, 1)), r.players, r.max_players,
                            r.open ? "" : "  closed"));
    // A closed or full room stays listed but can't be pressed, nor can any row while the
    // connection is down.
    row->interactable = r.open && r.players < r.max_players && Net().connection_state() == ConnectionState::Connected;
  }
  if (engine::Text* none = noRoomsText.get()) {
    // Without a connection an empty list says nothing about the rooms, so the text waits for a
    // connected state.
    const bool empty = rooms.empty() && Net().connection_state() == ConnectionState::Connected;
    if (none->entity().active() != empty) none->entity().set_active(empty);
    none->text = plain(NoRoomsText);
  }
}

void OnlineLobby::RefreshCreate() {
  const kit::MatchSettings& c = Choice;
  set_text(createSummary,
           fmt::format("{} on the {}, {} players{}, {} min, {}", mode_name(static_cast<int>(c.Mode)),
                       level_name(c.Level), MaxPlayers, WithBots ? " with bots" : "", c.TimeLimit / 60,
                       c.ScoreLimit > 0 ? std::to_string(c.ScoreLimit) + " kills win" : "no kill limit"));
}

void OnlineLobby::RefreshRoom() {
  const engine::net::RoomState* room = Net().room();
  if (!room) return;
  const int mode = int_property(room->properties, k::kGameMode, 0);
  set_text(roomTitle, fmt::format("{}   {}  {}", room->name, mode_name(mode), level_name(int_property(room->properties, k::kLevel, 1))));
  std::string lines;
  int shown = 0;
  for (const engine::net::RoomPlayer& p : room->players) {
    // Eight names fit, and the ninth turn writes the remainder: with 10 players the last line is
    // "and 2 more".
    if (++shown > 8) {
      lines += fmt::format("and {} more\n", room->players.size() - 8);
      break;
    }
    const engine::net::NetValue* team = engine::net::find_property(p.properties, k::kTeam);
    const std::string team_name = team ? engine::net::as_string(*team).value_or("") : "";
    lines += p.nickname + (team_name.empty() ? "" : "  " + team_name) + (p.actor == room->master ? "  (master)" : "") +
             (p.local ? "  (you)" : "") + "\n";
  }
  set_text(playersText, lines);
  const int players = static_cast<int>(room->players.size());
  // A running match outranks the player count, so a full room with its match on still says the
  // match is on.
  set_text(waitingText, MatchRunning() ? std::string("THE MATCH IS ON")
                        : players < room->max_players
                            ? plain(fill(WaitingText, std::to_string(players), std::to_string(room->max_players)))
                            : std::string("THE ROOM IS FULL"));
  // Teams mean nothing in FFA, so the choice is hidden there.
  show(teamButtons, mode != static_cast<int>(kit::GameMode::FFA));
  if (engine::Button* start = startButton.get()) {
    // The master can always press; the others only once there is a match to join.
    start->interactable = Net().is_master() || MatchRunning();
    set_caption(startButton, Net().is_master() ? "START MATCH" : MatchRunning() ? "JOIN MATCH" : "WAITING...");
  }
}

// ---------------------------------------------------------------------------------------------
// Buttons

void OnlineLobby::_NameEdited(const std::string& typed) {
  std::string name = typed;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  // A blank entry leaves the saved name and the nickname as they were.
  if (name.empty()) return;
  // Other players see at most 24 bytes of it.
  if (name.size() > 24) name.resize(24);
  core::keys::kName.write(engine().prefs(), name);
  Net().set_nickname(name);
}

void OnlineLobby::_RegionButton(int index) {
  if (index < 0 || index >= static_cast<int>(regions_.size())) return;
  Net().set_region(regions_[static_cast<std::size_t>(index)]);
  Refresh();
}

void OnlineLobby::_RefreshButton() {
  next_list_ = 0.0;
  message_.clear();
  Net().request_room_list();
}

void OnlineLobby::_JoinRoomButton(int row) {
  // The list is read anew at the press and may have shrunk since the rows were drawn, hence the
  // range check.
  const std::vector<engine::net::RoomListing> rooms = ShownRooms();
  if (row < 0 || row >= static_cast<int>(rooms.size())) return;
  message_.clear();
  // Only an immediate failure is handled here; success and a later refusal arrive through the
  // listeners.
  if (!Net().join_room(rooms[static_cast<std::size_t>(row)])) message_ = "the room could not be joined";
}

void OnlineLobby::_CreateRoomButton() { Show(View::Create); }
void OnlineLobby::_CancelCreateButton() { Show(View::Rooms); }

void OnlineLobby::_ModeButton() {
  Choice.Mode = Choice.Mode == kit::GameMode::FFA ? kit::GameMode::TDM : kit::GameMode::FFA;
  // Each mode has its own default, so switching the mode discards a score limit picked before.
  Choice.ScoreLimit = kit::MatchSettings::DefaultScoreLimit(Choice.Mode);
  Refresh();
}

void OnlineLobby::_LevelButton() {
  Choice.Level = Choice.Level == 2 ? 1 : 2;
  Refresh();
}

void OnlineLobby::_BotsButton() {
  WithBots = !WithBots;
  Refresh();
}

void OnlineLobby::_PlayersButton() {
  static constexpr int kSizes[] = {2, 4, 8, 12, 16};
  // upper_bound finds the first size greater than the current one, so 8 becomes 12, and 16 finds
  // none and wraps to 2. The table must stay in ascending order.
  const int* next = std::upper_bound(std::begin(kSizes), std::end(kSizes), MaxPlayers);
  MaxPlayers = next == std::end(kSizes) ? kSizes[0] : *next;
  Refresh();
}

void OnlineLobby::_TimeButton() {
  static constexpr int kLimits[] = {180, 300, 600};
  // Steps as the player sizes do, in seconds: 180, 300, 600, then 180 again.
  const int* next = std::upper_bound(std::begin(kLimits), std::end(kLimits), Choice.TimeLimit);
  Choice.TimeLimit = next == std::end(kLimits) ? kLimits[0] : *next;
  Refresh();
}

void OnlineLobby::_ScoreButton() {
  // Zero stands for no kill limit; the button goes 0, 10, 25, 50 and back to 0.
  static constexpr int kLimits[] = {0, 10, 25, 50};
  const int* next = std::upper_bound(std::begin(kLimits), std::end(kLimits), Choice.ScoreLimit);
  Choice.ScoreLimit = next == std::end(kLimits) ? kLimits[0] : *next;
  Refresh();
}

void OnlineLobby::_ConfirmCreateButton() {
  engine::net::NetworkService& net = Net();
  engine::net::RoomOptions options;
  std::string owner = net.nickname();
  // The owner's part is cut to 24 bytes, so with the 7 bytes added the room name is at most 31
  // long.
  options.name = (owner.size() > 24 ? owner.substr(0, 24) : owner) + "'s room";
  options.max_players = MaxPlayers;
  options.properties = Choice.ToProperties();
  // Bots aren't part of the match settings, so their flag is added after the conversion, which
  // would otherwise overwrite it.
  options.properties[k::kWithBots] = WithBots;
  message_.clear();
  if (!net.create_room(options)) {
    message_ = "no room can be made while not connected";
    return;
  }
  // This only closes the form; the room view is opened by the room_joined listener.
  Show(View::Rooms);
}

void OnlineLobby::_TeamButton(int team) {
  engine::net::NetworkService& net = Net();
  // The number is cast to a team below, so anything but 1 and 2 is turned away first.
  if (!net.in_room() || (team != 1 && team != 2)) return;
  net.set_player_properties(net.local_actor(), {{k::kTeam, std::string(kit::team_name(static_cast<kit::Team>(team)))}});
  Refresh();
}

void OnlineLobby::_StartMatchButton() {
  engine::net::NetworkService& net = Net();
  if (!net.in_room()) return;
  // This property is what the other players' MatchRunning reads, so setting it is what calls them
  // in. The master then enters without waiting to see it come back.
  if (net.is_master() && !MatchRunning()) net.set_room_properties({{kInMatchKey, true}});
  if (net.is_master() || MatchRunning()) EnterMatch();
}

void OnlineLobby::_LeaveRoomButton() {
  Net().leave_room();
  Show(View::Rooms);
}

void OnlineLobby::EnterMatch() {
  // on_frame can call this again on every frame until the scene is replaced; the guard keeps it to
  // one load.
  if (entering_) return;
  entering_ = true;
  MainMenuManager::modeNumber = 1;
  engine::log::info("the online match in \"{}\" begins", Net().room() ? Net().room()->name : std::string());
  engine().load_scene(MatchScene);
}

}  // namespace frontend
