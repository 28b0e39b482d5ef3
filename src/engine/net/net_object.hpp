#pragma once
// A networked object: the component that gives an object its view identifier (the same on every
// client of the room), its owner, and the remote calls it answers. The networking service puts one
// on every object it spawns; a scene object that must be reached from other clients (a match's
// bot roster) carries one with a fixed identifier from its scene builder.
//
// Every call an object answers is declared with the kinds of its arguments and who may send it;
// a call that arrives with other kinds, or from someone else, is dropped and noted as bad input of
// its sender before any handler sees it. Handlers check the values themselves (ranges, names).
#include "engine/component.hpp"
#include "engine/net/net_value.hpp"
#include "engine/net/room.hpp"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

class NetworkService;

class NetObject final : public Component {
 public:
  /// Identifiers below this are for scene objects; the service numbers spawned objects above it.
  static constexpr ViewId kFirstSpawnedView = 1000;
  /// Each actor numbers its own objects in a block of this size (actor × block + n).
  static constexpr ViewId kViewsPerActor = 100000;
  /// A copy further than this from its controller's pose jumps there; nearer it eases (per second).
  static constexpr float kPoseJumpDistance = 4.0f;
  static constexpr float kPoseEasing = 12.0f;

  /// Who may send a call.
  enum class Senders : std::uint8_t {
    Anyone,
    /// The room's master only (the calls of the room's authority).
    Master,
    /// Whoever decides for this object: its owner, or the master for an object of the room.
    Controller,
  };
  using Handler = std::function<void(const CallContext& context, const NetArgs& args)>;

  /// One declared call, as the call table's test reads them.
  struct Declaration {
    std::string name;
    std::vector<ValueKind> signature;
    Senders senders;
  };

  ViewId view_id() const { return view_; }
  /// The owning player, or kNoActor for an object of the room.
  ActorNumber owner() const { return owner_; }
  bool room_object() const { return owner_ == kNoActor; }
  /// The template the object was spawned from (empty for a scene object).
  const std::string& template_name() const { return template_name_; }
  /// Whether this client decides for the object: the owner's client, or the master's for an
  /// object of the room. False while the object is in no room.
  bool is_controlled_here() const;

  /// Gives a scene object its fixed identifier (1 to kFirstSpawnedView - 1), binding it to the
  /// engine's service at once. The object then belongs to the room.
  void set_scene_view(ViewId id);

  /// Declares a call. A second declaration of a name replaces the first.
  void define_call(std::string name, std::vector<ValueKind> signature, Handler handler,
                   Senders senders = Senders::Anyone);
  bool defines_call(std::string_view name) const;
  std::vector<Declaration> declarations() const;

  /// Whether the client that decides for the object streams where it stands to the others, whose
  /// copies then follow it (bodies that move; not the scene's fixed objects).
  void set_streams_pose(bool streams) { streams_pose_ = streams; }
  bool streams_pose() const { return streams_pose_; }
  /// For service implementations: where the controller says the object stands now. A copy eases
  /// toward it over the next frames (and jumps when it is far off, as after a respawn).
  void receive_pose(const glm::vec3& position, const glm::quat& rotation);

  /// Sends a declared call to the copies of this object on the target's clients (this client's
  /// copy included when it is a target). Nothing is sent outside a room.
  void call(std::string_view name, CallTarget target, NetArgs args = {}) const;

  /// The service hands a call that arrived for this object: checked, then handled. Answers
  /// whether a handler ran.
  bool deliver(const CallContext& context, const NetArgs& args);

  /// For service implementations: binds the object to its identifier and owner.
  void bind(NetworkService& service, ViewId view, ActorNumber owner, std::string template_name);
  bool is_bound() const { return service_ != nullptr; }
  /// For service implementations: the service is going away.
  void unbind() { service_ = nullptr; }

  void on_create() override;
  void on_frame() override;
  void on_destroyed() override;

 private:
  struct Declared {
    std::string name;
    std::vector<ValueKind> signature;
    Handler handler;
    Senders senders;
  };
  const Declared* find(std::string_view name) const;

  NetworkService* service_ = nullptr;
  ViewId view_ = kNoView;
  ViewId scene_view_ = kNoView;
  ActorNumber owner_ = kNoActor;
  std::string template_name_;
  std::vector<Declared> calls_;
  bool streams_pose_ = false;
  bool has_pose_ = false;
  glm::vec3 pose_position_{0.0f};
  glm::quat pose_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine::net
