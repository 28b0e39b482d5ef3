#pragma once
// The networking service without a server: a room exists on this client only, with the local
// player as its one member and its master, and everything sent is delivered locally by `poll()`
// in the order a server would pass it on.
//
// Stand-in players. Tests and tools can seat stand-in players in the offline room: they join,
// change their properties, send calls and leave as peers on a server would, and what is sent to
// them is kept in their inbox. A player of the game never meets them.
#include "engine/net/network_service.hpp"

#include <deque>
#include <optional>
#include <variant>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::net {

class OfflineNetwork : public NetworkService {
 public:
  /// A call as a stand-in player received it.
  struct ReceivedCall {
    ViewId view = kNoView;
    std::string name;
    NetArgs args;
    ActorNumber sender = kNoActor;
  };

  explicit OfflineNetwork(Engine& engine);

  bool connected() const override { return offline_; }
  bool offline_mode() const override { return offline_; }
  void set_offline_mode(bool offline) override;
  void disconnect() override;
  void set_nickname(std::string nickname) override;

  bool create_room(const RoomOptions& options) override;
  void leave_room() override;
  const RoomState* room() const override { return room_ ? &*room_ : nullptr; }
  ActorNumber local_actor() const override { return room_ ? local_actor_ : kNoActor; }

  void set_player_properties(ActorNumber actor, Properties changed) override;
  void set_room_properties(Properties changed) override;
  void set_room_flags(bool open, bool visible) override;
  bool set_master(ActorNumber actor) override;

  Entity* spawn(std::string_view template_name, const glm::vec3& position, const glm::quat& rotation,
                bool room_object) override;
  bool despawn(Entity& object) override;

  void send_call(ViewId view, std::string_view name, CallTarget target, NetArgs args) override;
  void poll() override;
  /// The engine's game time: offline, the room's clock is this client's.
  double room_seconds() const override;

  /// Messages waiting for the next poll.
  std::size_t pending() const { return queue_.size(); }

  // --- Stand-in players ---
  /// Seats a stand-in player (delivered at the next poll); answers its actor number, or kNoActor
  /// outside a room or when the room is full or closed.
  ActorNumber add_stand_in(std::string nickname, Properties properties = {});
  /// The stand-in leaves (delivered at the next poll).
  void remove_stand_in(ActorNumber actor);
  /// The stand-in writes properties of a player or of the room, or sends a call, as a peer would.
  void stand_in_sets_player_properties(ActorNumber from, ActorNumber actor, Properties changed);
  void stand_in_sets_room_properties(ActorNumber from, Properties changed);
  void stand_in_calls(ActorNumber from, ViewId view, std::string name, CallTarget target, NetArgs args);
  /// What has been delivered to a stand-in, oldest first.
  const std::vector<ReceivedCall>& inbox(ActorNumber actor) const;

 private:
  struct CallMessage {
    ViewId view;
    std::string name;
    CallTarget target;
    NetArgs args;
    ActorNumber sender;
  };
  struct PlayerPropertiesMessage {
    ActorNumber actor;
    Properties changed;
    ActorNumber sender;
  };
  struct RoomPropertiesMessage {
    Properties changed;
    ActorNumber sender;
  };
  struct MasterMessage {
    ActorNumber master;
  };
  struct JoinMessage {
    RoomPlayer player;
  };
  struct LeaveMessage {
    ActorNumber actor;
  };
  using Message =
      std::variant<CallMessage, PlayerPropertiesMessage, RoomPropertiesMessage, MasterMessage, JoinMessage, LeaveMessage>;

  void deliver(CallMessage& m);
  void deliver(PlayerPropertiesMessage& m);
  void deliver(RoomPropertiesMessage& m);
  void deliver(MasterMessage& m);
  void deliver(JoinMessage& m);
  void deliver(LeaveMessage& m);
  static void apply(Properties& target, const Properties& changed);
  bool is_recipient(const CallTarget& target, ActorNumber sender, ActorNumber actor) const;
  ViewId allocate_view(ActorNumber owner);
  void hand_over_master(ActorNumber leaving);

  Engine& engine_;
  bool offline_ = false;
  std::optional<RoomState> room_;
  ActorNumber local_actor_ = kNoActor;
  ActorNumber next_actor_ = 1;
  std::deque<Message> queue_;
  /// Buffered calls in the order they were sent, for players who join later.
  std::vector<CallMessage> buffered_;
  std::map<ActorNumber, std::vector<ReceivedCall>> inboxes_;
  std::map<ActorNumber, ViewId> next_view_;
};

}  // namespace engine::net
