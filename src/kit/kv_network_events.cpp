/*
 * Relays the networking service's room events through the hub's own events, filtering property
 * changes on the way. listen keeps one token per subscription and forget hands each back by the
 * same index, so the two must be changed together. `of` makes the hub on first use and, on later
 * calls, moves the subscriptions if the engine's service has become a different object.
 */
#include "kit/kv_network_events.hpp"

#include "engine/engine.hpp"
#include "engine/net/network.hpp"
#include "kit/room_values.hpp"

#include <fmt/format.h>

namespace kit {
namespace {

using engine::net::ActorNumber;
using engine::net::Properties;

/// The changed keys that pass `problem`; the others are noted as bad input of their writer.
template <typename Check>
Properties checked(engine::net::NetworkService& service, const Properties& changed, ActorNumber sender, Check problem) {
  Properties out;
  for (const auto& [key, value] : changed) {
    // `problem` answers a reason only for a bad pair. One bad value does not cost the others: of
    // three changed keys with one bad, two are passed on.
    if (auto why = problem(key, value)) {
      service.note_bad_input(sender, fmt::format("property {}", *why));
      continue;
    }
    out.emplace(key, value);
  }
  return out;
}

}  // namespace

kv_NetworkEvents::kv_NetworkEvents(engine::Engine& engine) : engine_(engine) { listen(); }

kv_NetworkEvents::~kv_NetworkEvents() { forget(); }

kv_NetworkEvents& kv_NetworkEvents::of(engine::Engine& engine) {
  auto* hub = engine.subsystem<kv_NetworkEvents>();
  if (!hub) hub = &engine.add_subsystem<kv_NetworkEvents>(engine);
  // A newly installed service (a server connection) is listened to from now on.
  if (hub->service_ != &engine::net::service(engine)) {
    // forget has to run first, because listen overwrites service_ and the tokens, and the old
    // subscriptions could then no longer be taken back.
    hub->forget();
    hub->listen();
  }
  return *hub;
}

void kv_NetworkEvents::forget() {
  // Without the Network subsystem, service_ is not dereferenced at all.
  if (!service_ || !engine_.subsystem<engine::net::Network>()) return;
  auto& e = service_->events;
  e.player_joined.unlisten(tokens_[0]);
  e.player_left.unlisten(tokens_[1]);
  e.player_properties_changed.unlisten(tokens_[2]);
  e.room_properties_changed.unlisten(tokens_[3]);
  e.master_changed.unlisten(tokens_[4]);
  e.room_left.unlisten(tokens_[5]);
  service_ = nullptr;
}

void kv_NetworkEvents::listen() {
  engine::net::NetworkService& service = engine::net::service(engine_);
  service_ = &service;
  auto& e = service.events;
  // The callbacks capture `this`, so they depend on the hub being alive; the destructor calls
  // forget for that reason.
  tokens_[0] = e.player_joined.listen([this](const engine::net::RoomPlayer& p) { PlayerEnter.raise(p); });
  tokens_[1] = e.player_left.listen([this](const engine::net::RoomPlayer& p) { PlayerLeft.raise(p); });
  tokens_[2] = e.player_properties_changed.listen(
      [this](const engine::net::RoomPlayer& p, const Properties& changed, ActorNumber sender) {
        const Properties good = checked(*service_, changed, sender, player_value_problem);
        if (!good.empty()) PlayerPropertiesChanged.raise(p, good, sender);
      });
  tokens_[3] = e.room_properties_changed.listen([this](const Properties& changed, ActorNumber sender) {
    const Properties good = checked(*service_, changed, sender, room_value_problem);
    if (!good.empty()) RoomPropertiesChanged.raise(good, sender);
  });
  tokens_[4] = e.master_changed.listen([this](const engine::net::RoomPlayer& p) { MasterChanged.raise(p); });
  tokens_[5] = e.room_left.listen([this] { RoomLeft.raise(); });
}

}  // namespace kit
