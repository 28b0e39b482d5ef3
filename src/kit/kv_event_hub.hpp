#pragma once
// The kit's event hub: the local camera shake, the ammunition kit, the round end, gun pickups,
// weapon changes, and the campaign's kills and player hits on their way to the mission (the
// subsystems below the mission reach it only through here). Handlers subscribe with a token and unsubscribe with it; raising an event calls
// every handler subscribed when it was raised that is still subscribed when its turn comes.
#include "engine/entity.hpp"
#include "engine/object.hpp"
#include "engine/subsystem.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace engine {
class Engine;
}

namespace kit {

using EventToken = std::uint64_t;

template <typename... Args>
class HubEvent {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken subscribe(Handler handler) {
    const EventToken token = next_++;
    handlers_.emplace(token, std::move(handler));
    return token;
  }
  /// Unknown or zero tokens are ignored.
  void unsubscribe(EventToken token) { handlers_.erase(token); }
  void raise(Args... args) {
    std::vector<EventToken> tokens;
    tokens.reserve(handlers_.size());
    for (const auto& [token, handler] : handlers_) tokens.push_back(token);
    for (EventToken token : tokens) {
      auto it = handlers_.find(token);
      if (it == handlers_.end()) continue;
      Handler handler = it->second;  // a copy: the handler may unsubscribe itself
      handler(args...);
    }
  }
  std::size_t subscriber_count() const { return handlers_.size(); }

 private:
  std::map<EventToken, Handler> handlers_;
  EventToken next_ = 1;
};

/// What the gun-pickup event carries.
struct GunPickupEvent {
  int ID = 0;        ///< GunID of the picked-up gun
  int Clips = 0;     ///< its reserve
  int Bullets = 0;   ///< its magazine
  engine::WeakRef<engine::Entity> PickUp;  ///< the pickup object (not read by the gun manager)
  int Value = 0;     ///< not read by the gun manager
};

/// What the player-hit event carries: the health left, and the mission's answer.
struct PlayerHitEvent {
  float health = 0.0f;
  bool answered = false;  ///< a mission heard the hit
  bool dies = false;      ///< the mission lets the player die now
};

class kv_EventHub final : public engine::Subsystem {
 public:
  /// The engine's hub, added when it has none yet.
  static kv_EventHub& of(engine::Engine& engine);

  /// (amount, duration, intensity, aiming) for the local player's camera.
  HubEvent<float, float, float, bool> LocalShake;
  /// (bullets, clips, projectiles) of an ammunition kit.
  HubEvent<int, int, int> AmmoKit;
  HubEvent<> RoundEnd;
  HubEvent<const GunPickupEvent&> GunPickup;
  /// GunID of the weapon now drawn.
  HubEvent<int> ChangeWeapon;
  HubEvent<> PostEffectChange;
  /// A campaign enemy died.
  HubEvent<> EnemyKilled;
  /// The campaign player was hit; unanswered (no mission), the player dies at 0 health.
  HubEvent<PlayerHitEvent&> PlayerHit;
  /// Asks for the mission's player; left null without a mission or before the player spawned.
  HubEvent<engine::Entity*&> FindMissionPlayer;
  /// (where, kit) of a supply drop that has been called in.
  HubEvent<glm::vec3, int> AirDrop;
};

}  // namespace kit
