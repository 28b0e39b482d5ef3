/*
 * Ties a component to its entity and, through that, to the engine, which runs the routines and
 * acts on enable changes. Named routines and message handlers sit in two lists per component,
 * filled in order of registration and searched from the front by name. Calls that reach the engine
 * or the transform go through entity_, so they need an attached component.
 */
#include "engine/component.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"

#include <algorithm>

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return entity_->transform(); }

Engine& Component::engine() const { return entity_->engine(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an entity there is no engine to tell, so only the flag is stored.
  if (entity_) engine().on_enabled_changed(*this);
}

bool Component::is_live() const { return enabled_called_ && !destroying_; }

RoutineId Component::start_routine(Routine routine) { return engine().start_routine(*this, std::move(routine)); }

RoutineId Component::start_routine(std::string_view name) {
  // The first match wins. The name goes along to the engine so that stop_routine(name) can find
  // the routine later.
  for (auto& [routine_name, factory] : named_routines_)
    if (routine_name == name) return engine().start_routine(*this, factory(), routine_name);
  return 0;
}

void Component::stop_routine(RoutineId id) { engine().stop_routine(id); }

void Component::stop_routine(std::string_view name) {
  if (!name.empty()) engine().stop_routines(*this, name);
}

void Component::stop_all_routines() { engine().stop_routines(*this); }

bool Component::is_routine_running(RoutineId id) const { return engine().is_routine_running(id); }

void Component::register_routine(std::string name, std::function<Routine()> factory) {
  named_routines_.emplace_back(std::move(name), std::move(factory));
}

void Component::on_message(std::string name, MessageHandler handler) {
  message_handlers_.emplace_back(std::move(name), std::move(handler));
}

bool Component::handles_message(std::string_view message) const {
  return std::any_of(message_handlers_.begin(), message_handlers_.end(),
                     [&](const auto& h) { return h.first == message; });
}

bool Component::receive_message(std::string_view message, const std::any& argument) {
  bool handled = false;
  // Unlike named routines, every handler registered under the name runs, in order of registration.
  for (auto& [name, handler] : message_handlers_) {
    if (name != message) continue;
    handler(argument);
    handled = true;
  }
  return handled;
}

}  // namespace engine
