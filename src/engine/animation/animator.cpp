/*
 * Runs the layers of an AnimationGraph as state machines and fires timed events. update() drives
 * it: for each layer it first tries one transition, then moves the playing state and the one being
 * faded in, and last calls the events they passed. Parameter values live in values_ and feed the
 * transition conditions, while layers_ holds the playing state, the fade and the times of each
 * layer. play(), cross_fade() and transitions all end in enter() or begin_fade(), which raise the
 * layer's generation so that a running event loop can tell its layer has moved on. Code that
 * indexes layers_ relies on sync_layers() having sized it to the graph first.
 */
#include "engine/animation/animator.hpp"

#include "engine/animation/animation_system.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A frame far longer than any state cannot make an event fire without end.
constexpr long long kMaxFiringsPerEvent = 1000;

// The names are used in type mismatch warnings. The "?" is reached only by a value outside the
// four listed types.
const char* type_name(AnimationParameterType type) {
  switch (type) {
    case AnimationParameterType::Bool: return "bool";
    case AnimationParameterType::Int: return "integer";
    case AnimationParameterType::Float: return "float";
    case AnimationParameterType::Trigger: return "trigger";
  }
  return "?";
}

// Turns NaN and infinity, which includes kKeepTime, into 0 so that they cannot enter a layer's
// clock.
double start_time(float normalized_time) { return std::isfinite(normalized_time) ? normalized_time : 0.0; }

}  // namespace

// The flag makes a repeated call harmless: the animator is added to the system once and so is not
// advanced twice per frame.
void Animator::on_create() {
  if (registered_) return;
  registered_ = true;
  AnimationSystem::of(engine()).add(*this);
}

// The whole message is the key, so one parameter can still give one warning per different problem.
// The set is mutable because const getters such as read() log through here too.
void Animator::warn_once(const std::string& what) const {
  if (warned_.insert(what).second) log::warn("animator on '{}': {}", entity().name, what);
}

// ---------------------------------------------------------------------------------------------
// Controller and layers

void Animator::set_controller(std::shared_ptr<AnimationGraph> controller) {
  // Values and layer runtimes belong to the old graph and are dropped. This animator's own
  // transitions, events, speed and entered states are kept and apply to the new graph by state
  // name.
  controller_ = std::move(controller);
  values_.clear();
  layers_.clear();
  if (controller_)
    for (const auto& p : controller_->parameters()) values_.push_back({p.name, p.type, p.default_value});
  // With the layers cleared, every layer that has a default state enters it here, so
  // current_state() is right before the first update().
  sync_layers();
}

// The new graph starts without copied values or layer runtimes. Layers added to it later are
// picked up by sync_layers(), parameters by value() or read().
AnimationGraph& Animator::controller() {
  if (!controller_) controller_ = std::make_shared<AnimationGraph>();
  return *controller_;
}

int Animator::layer_count() const { return controller_ ? static_cast<int>(controller_->layers().size()) : 0; }

// Catches up with a graph that was edited after it was set, which is why play(), cross_fade() and
// update() call it first. A layer that already has a state is left alone, and one without a
// default state stays idle at -1 until something plays on it. The list only grows here.
void Animator::sync_layers() {
  if (!controller_) return;
  const auto& layers = controller_->layers();
  if (layers_.size() < layers.size()) layers_.resize(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    LayerRuntime& r = layers_[i];
    if (r.state < 0 && layers[i].default_state >= 0) enter(static_cast<int>(i), layers[i].default_state, 0.0);
  }
}

// The one bounds check for layer and state indices. The -1 of an idle layer or absent fade gives
// null, so callers can pass r.state or r.next unchecked.
const AnimationStateDef* Animator::def(int layer, int state) const {
  if (!controller_ || layer < 0 || state < 0) return nullptr;
  const auto& layers = controller_->layers();
  if (layer >= static_cast<int>(layers.size())) return nullptr;
  const auto& states = layers[static_cast<std::size_t>(layer)].states;
  return state < static_cast<int>(states.size()) ? &states[static_cast<std::size_t>(state)] : nullptr;
}

bool Animator::find_state(std::string_view state, int layer, int& found_layer, int& found_state) const {
  if (!controller_) return false;
  const int count = static_cast<int>(controller_->layers().size());
  // A negative layer searches them all from 0 and the first match wins. Otherwise the range holds
  // just that layer, or nothing when it is too high: layer 2 of a two-layer graph gives l = 2 with
  // bound min(3, 2) = 2.
  for (int l = (layer < 0 ? 0 : layer); l < (layer < 0 ? count : std::min(layer + 1, count)); ++l) {
    const int index = controller_->state_index(l, state);
    if (index >= 0) {
      found_layer = l;
      found_state = index;
      return true;
    }
  }
  return false;
}

// For an idle layer or a bad index the name stays empty, which is what valid() tests.
AnimationStateInfo Animator::info(int layer, int state, double time) const {
  AnimationStateInfo out;
  out.layer = layer;
  if (const AnimationStateDef* d = def(layer, state)) {
    out.name = d->name;
    out.normalized_time = static_cast<float>(time);
    out.length = d->length;
    out.loop = d->loop;
    out.speed = d->speed;
  }
  return out;
}

// During a cross-fade this is still the state being faded out; the new one shows here once
// update() completes the fade.
AnimationStateInfo Animator::current_state(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  const LayerRuntime& r = layers_[static_cast<std::size_t>(layer)];
  return info(layer, r.state, r.time);
}

AnimationStateInfo Animator::next_state(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  const LayerRuntime& r = layers_[static_cast<std::size_t>(layer)];
  return r.next < 0 ? AnimationStateInfo{} : info(layer, r.next, r.next_time);
}

bool Animator::is_in_transition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[static_cast<std::size_t>(layer)].next >= 0;
}

// Follows current_state(), so a state being faded in does not count yet. An empty name matches a
// layer that plays nothing.
bool Animator::is_in_state(std::string_view name, int layer) const { return current_state(layer).name == name; }

void Animator::set_speed(float speed) {
  // Zero is allowed and freezes the states and their fades. A negative speed would run time
  // backwards, where collect_events() finds nothing and a fade never reaches its end.
  if (!std::isfinite(speed) || speed < 0.0f) {
    log::error("animator on '{}': speed {} refused; kept {}", entity().name, speed, speed_);
    return;
  }
  speed_ = speed;
}

// ---------------------------------------------------------------------------------------------
// Parameters

const Animator::Value* Animator::value(std::string_view name) const {
  for (const auto& v : values_)
    if (v.name == name) return &v;
  return nullptr;
}

// Finds the value to write. A name missing from values_ is copied from the graph with its default
// if the graph knows it, and otherwise is created with the caller's type when `declare` is set. A
// type mismatch gives null, so the setters then change nothing. The pointer is good only until
// values_ grows again.
Animator::Value* Animator::value(std::string_view name, AnimationParameterType type, bool declare) {
  Value* found = nullptr;
  for (auto& v : values_)
    if (v.name == name) found = &v;
  if (!found) {
    if (const AnimationParameter* p = controller_ ? controller_->parameter(name) : nullptr) {
      values_.push_back({p->name, p->type, p->default_value});
    } else {
      warn_once("parameter '" + std::string(name) + "' does not exist");
      if (!declare) return nullptr;
      values_.push_back({std::string(name), type, 0.0f});
    }
    found = &values_.back();
  }
  if (found->type != type) {
    warn_once("parameter '" + std::string(name) + "' is a " + type_name(found->type) + ", not a " + type_name(type));
    return nullptr;
  }
  return found;
}

void Animator::set_bool(std::string_view name, bool v) {
  if (Value* p = value(name, AnimationParameterType::Bool, true)) p->value = v ? 1.0f : 0.0f;
}
void Animator::set_integer(std::string_view name, int v) {
  // All types share one float, so whole numbers are exact up to 16,777,216 in magnitude.
  if (Value* p = value(name, AnimationParameterType::Int, true)) p->value = static_cast<float>(v);
}
void Animator::set_float(std::string_view name, float v) {
  // Infinity is refused as well as NaN. A stored NaN would fail Greater, Less and Equals but pass
  // NotEqual.
  if (!std::isfinite(v)) {
    log::error("animator on '{}': float '{}' = {} is not a number; ignored", entity().name, name, v);
    return;
  }
  if (Value* p = value(name, AnimationParameterType::Float, true)) p->value = v;
}
void Animator::set_trigger(std::string_view name) {
  if (Value* p = value(name, AnimationParameterType::Trigger, true)) p->value = 1.0f;
}
void Animator::reset_trigger(std::string_view name) {
  if (Value* p = value(name, AnimationParameterType::Trigger, true)) p->value = 0.0f;
}

bool Animator::has_parameter(std::string_view name) const {
  return value(name) != nullptr || (controller_ && controller_->parameter(name));
}

// The const counterpart of value(): it never adds an entry. A parameter known only to the graph
// reads as its default, and an unknown name or wrong type reads as 0.
float Animator::read(std::string_view name, AnimationParameterType type) const {
  const AnimationParameter* declared = controller_ ? controller_->parameter(name) : nullptr;
  const Value* v = value(name);
  if (!v && !declared) {
    warn_once("parameter '" + std::string(name) + "' does not exist");
    return 0.0f;
  }
  const AnimationParameterType actual = v ? v->type : declared->type;
  if (actual != type) {
    warn_once("parameter '" + std::string(name) + "' is a " + type_name(actual) + ", not a " + type_name(type));
    return 0.0f;
  }
  return v ? v->value : declared->default_value;
}

bool Animator::get_bool(std::string_view name) const { return read(name, AnimationParameterType::Bool) != 0.0f; }
int Animator::get_integer(std::string_view name) const {
  return static_cast<int>(read(name, AnimationParameterType::Int));
}
float Animator::get_float(std::string_view name) const { return read(name, AnimationParameterType::Float); }
bool Animator::is_trigger_set(std::string_view name) const {
  return read(name, AnimationParameterType::Trigger) != 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Playing

void Animator::note_entered(int layer, int state) {
  if (const AnimationStateDef* d = def(layer, state)) {
    entered_.push_back(d->name);
    if (entered_.size() > kEnteredStateMemory) entered_.pop_front();
  }
}

// Cuts straight to a state and drops any fade in progress. The caller must pass a layer that
// exists in layers_, since the index is not checked here.
void Animator::enter(int layer, int state, double normalized_time) {
  LayerRuntime& r = layers_[static_cast<std::size_t>(layer)];
  r.state = state;
  r.time = normalized_time;
  // Lets an event placed exactly at the start time fire on the next advance; collect_events()
  // otherwise leaves out the start of its interval.
  r.fresh = true;
  r.next = -1;
  r.fade_elapsed = r.fade_duration = 0.0;
  ++r.generation;
  note_entered(layer, state);
}

void Animator::begin_fade(int layer, int state, double duration, double normalized_time) {
  LayerRuntime& r = layers_[static_cast<std::size_t>(layer)];
  // With no time to blend over, or nothing to blend from, the fade becomes a plain cut.
  if (duration <= 0.0 || r.state < 0) {
    enter(layer, state, normalized_time);
    return;
  }
  // A fade already under way is replaced: fading A to B and then asking for C keeps A as the
  // source and drops B.
  r.next = state;
  r.next_time = normalized_time;
  r.next_fresh = true;
  r.fade_duration = duration;
  r.fade_elapsed = 0.0;
  ++r.generation;
  note_entered(layer, state);
}

void Animator::play(std::string_view state, int layer, float normalized_time) {
  sync_layers();
  int l = 0, s = 0;
  if (!find_state(state, layer, l, s)) {
    warn_once("no state '" + std::string(state) + "'" + (layer >= 0 ? " in layer " + std::to_string(layer) : ""));
    return;
  }
  LayerRuntime& r = layers_[static_cast<std::size_t>(l)];
  // This test must come before start_time(), which would turn the marker into 0 and restart a
  // state that is already playing.
  if (normalized_time == kKeepTime) {
    if (r.state == s) {
      // Playing the current state again cancels a fade away from it. The raised generation stops
      // the remaining events of an advance in progress, as some may belong to the dropped state.
      if (r.next >= 0) {
        r.next = -1;
        ++r.generation;
      }
      return;
    }
    normalized_time = 0.0f;
  }
  enter(l, s, start_time(normalized_time));
}

void Animator::cross_fade(std::string_view state, float duration_seconds, int layer, float normalized_time) {
  sync_layers();
  int l = 0, s = 0;
  if (!find_state(state, layer, l, s)) {
    warn_once("no state '" + std::string(state) + "'" + (layer >= 0 ? " in layer " + std::to_string(layer) : ""));
    return;
  }
  LayerRuntime& r = layers_[static_cast<std::size_t>(l)];
  // Makes it possible to call this every frame without restarting the blend. A state that is being
  // faded out does not stop here, so it can be faded in again from its given start time.
  if (r.next == s || (r.state == s && r.next < 0)) return;
  const double duration = std::isfinite(duration_seconds) ? duration_seconds : 0.0;
  begin_fade(l, s, duration, start_time(normalized_time));
}

void Animator::add_transition(AnimationTransition transition) {
  // Without any test it would hold as soon as its source state plays. An empty std::function
  // counts as no predicate, so the overload taking a function is covered too.
  if (transition.conditions.empty() && !transition.has_exit_time && !transition.predicate) {
    log::error("animator on '{}': transition '{}' -> '{}' has no condition and no exit time; ignored",
               entity().name, transition.from, transition.to);
    return;
  }
  transitions_.push_back(std::move(transition));
}

void Animator::add_transition(std::string from, std::string to, AnimationCondition condition, float duration_seconds) {
  AnimationTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions.push_back(std::move(condition));
  t.duration = duration_seconds;
  add_transition(std::move(t));
}

void Animator::add_transition(std::string from, std::string to, std::function<bool(const Animator&)> condition,
                              float duration_seconds) {
  AnimationTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.predicate = std::move(condition);
  t.duration = duration_seconds;
  add_transition(std::move(t));
}

// Every test must pass: source state, then all conditions, then exit time, then the predicate. The
// predicate comes last, so caller code runs only when the rest already holds.
bool Animator::transition_holds(const AnimationTransition& t, int layer) const {
  const LayerRuntime& r = layers_[static_cast<std::size_t>(layer)];
  const AnimationStateDef* current = def(layer, r.state);
  if (t.from == AnimationGraph::kAnyState) {
    // Without this, an any-state transition whose condition stays true would restart its own
    // target again and again.
    if (!t.can_transition_to_self && current && current->name == t.to) return false;
  } else if (!current || current->name != t.from) {
    return false;
  }
  for (const auto& c : t.conditions) {
    const Value* v = value(c.parameter);
    float x = 0.0f;
    // A parameter without a value here falls back to the graph's default. One that is unknown to
    // both fails the transition without a warning.
    if (v) x = v->value;
    else if (const AnimationParameter* p = controller_ ? controller_->parameter(c.parameter) : nullptr) x = p->default_value;
    else return false;
    bool ok = false;
    switch (c.mode) {
      case AnimationCondition::Mode::If: ok = x != 0.0f; break;
      case AnimationCondition::Mode::IfNot: ok = x == 0.0f; break;
      case AnimationCondition::Mode::Greater: ok = x > c.threshold; break;
      case AnimationCondition::Mode::Less: ok = x < c.threshold; break;
      case AnimationCondition::Mode::Equals: ok = x == c.threshold; break;
      case AnimationCondition::Mode::NotEqual: ok = x != c.threshold; break;
    }
    if (!ok) return false;
  }
  if (t.has_exit_time) {
    if (!current) return false;
    // For a looping state an exit time below 1 is checked in each pass: with 0.9, time 2.95 gives
    // 0.95 and holds, while 3.1 gives 0.1 and does not. From 1 upwards the total time counts, so 2
    // means two full passes.
    const double at = current->loop && t.exit_time < 1.0f ? r.time - std::floor(r.time) : r.time;
    if (at < t.exit_time) return false;
  }
  return !t.predicate || t.predicate(*this);
}

// Starts the first transition that holds, with the graph's list tried before this animator's own.
// It needs a controller and a valid layer, which update() ensures.
bool Animator::try_transitions(int layer) {
  const LayerRuntime& r = layers_[static_cast<std::size_t>(layer)];
  if (r.next >= 0) return false;  // a cross-fade runs to its end first
  for (int pass = 0; pass < 2; ++pass) {
    const auto& list = pass == 0 ? controller_->transitions() : transitions_;
    for (const auto& t : list) {
      if (t.layer != layer || !transition_holds(t, layer)) continue;
      const int target = controller_->state_index(layer, t.to);
      // An unknown target is skipped before any trigger is spent, so a later transition can still
      // use it.
      if (target < 0) {
        warn_once("transition to unknown state '" + t.to + "'");
        continue;
      }
      // The triggers it used are spent.
      for (const auto& c : t.conditions)
        for (auto& v : values_)
          if (v.name == c.parameter && v.type == AnimationParameterType::Trigger) v.value = 0.0f;
      begin_fade(layer, target, std::isfinite(t.duration) ? t.duration : 0.0, 0.0);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Events and the advance

int Animator::add_event(std::string state, float normalized_time, EventCallback callback, int layer) {
  // Times outside one pass are pulled to its edge, so 1.2 becomes 1. The layer is matched exactly:
  // unlike in play(), -1 does not search and would match no layer.
  const float at = std::isfinite(normalized_time) ? std::clamp(normalized_time, 0.0f, 1.0f) : 0.0f;
  events_.push_back({next_event_id_, layer, std::move(state), at, std::move(callback), {}, {}});
  return next_event_id_++;
}

int Animator::add_event(std::string state, float normalized_time, std::string message, std::any argument, int layer) {
  const float at = std::isfinite(normalized_time) ? std::clamp(normalized_time, 0.0f, 1.0f) : 0.0f;
  events_.push_back({next_event_id_, layer, std::move(state), at, {}, std::move(message), std::move(argument)});
  return next_event_id_++;
}

// An unknown id does nothing. Ids count up and are not handed out again after a removal.
void Animator::remove_event(int id) {
  events_.erase(std::remove_if(events_.begin(), events_.end(), [id](const Event& e) { return e.id == id; }),
                events_.end());
}

// Lists the events between two times of one state without calling them. The start is left out
// unless the state was just entered, so an event on the border of two advances fires once. The
// entries are copies, so callbacks are free to add or remove events.
void Animator::collect_events(int layer, int state, double from, double to, bool include_start,
                              std::vector<Firing>& out) const {
  const AnimationStateDef* d = def(layer, state);
  if (!d || to < from) return;
  for (const auto& e : events_) {
    if (e.layer != layer || e.state != d->name) continue;
    long long count = 0;
    if (d->loop) {
      // Passes k + at for whole k >= 0 in (from, to], or [from, to] on entering.
      const double lo = from - e.at;
      const double hi = to - e.at;
      // From 0.9 to 2.1 with an event at 0.5, lo is 0.4 and hi is 1.6, so k_min and k_max are both
      // 1 and it fires once, at 1.5. The lower bound of 0 keeps an event at 1 from firing when the
      // state starts at 0.
      const long long k_min = std::max(0LL, static_cast<long long>(include_start ? std::ceil(lo) : std::floor(lo) + 1));
      const long long k_max = static_cast<long long>(std::floor(hi));
      count = std::min(kMaxFiringsPerEvent, std::max(0LL, k_max - k_min + 1));
    } else {
      // A state that does not loop passes each point once; its time may run on past 1 without
      // firing again.
      const bool after_start = include_start ? from <= e.at : from < e.at;
      count = (after_start && e.at <= to) ? 1 : 0;
    }
    for (long long i = 0; i < count; ++i) out.push_back({e.callback, e.message, e.argument});
  }
}

void Animator::update(float dt) {
  // Runs before the dt check, so default states are entered even when the advance itself is
  // refused.
  sync_layers();
  if (!controller_ || !std::isfinite(dt) || dt < 0.0f) return;
  const double step = static_cast<double>(dt) * speed_;
  for (int layer = 0; layer < static_cast<int>(layers_.size()); ++layer) {
    // Comes before the move, so conditions see the times of the previous advance and a state
    // started here already moves by this step.
    try_transitions(layer);
    LayerRuntime& r = layers_[static_cast<std::size_t>(layer)];
    std::vector<Firing> firings;
    if (const AnimationStateDef* d = def(layer, r.state)) {
      const double from = r.time;
      // Time is counted in passes, not seconds: a step of 0.1 s at state speed 2 and length 0.5
      // adds 0.4.
      r.time += step * d->speed / d->length;
      collect_events(layer, r.state, from, r.time, r.fresh, firings);
      r.fresh = false;
    }
    if (const AnimationStateDef* d = def(layer, r.next)) {
      const double from = r.next_time;
      r.next_time += step * d->speed / d->length;
      collect_events(layer, r.next, from, r.next_time, r.next_fresh, firings);
      r.next_fresh = false;
      // The fade runs on the animator's clock, including speed(), but not on the speed of either
      // state.
      r.fade_elapsed += step;
      if (r.fade_elapsed >= r.fade_duration) {
        // The faded-in state keeps the time it gathered during the blend. It was noted as entered
        // when the fade began, so it is not noted again.
        r.state = r.next;
        r.time = r.next_time;
        r.next = -1;
        r.fade_elapsed = r.fade_duration = 0.0;
        ++r.generation;
      }
    }
    // A callback may play another state, switch the animator off or destroy its object: the
    // rest of this layer's events then no longer apply.
    const std::uint64_t generation = r.generation;
    for (auto& f : firings) {
      if (!is_live() || layer >= static_cast<int>(layers_.size()) ||
          layers_[static_cast<std::size_t>(layer)].generation != generation)
        break;
      // A callback takes precedence over a message, and an event with neither does nothing.
      if (f.callback) f.callback();
      else if (!f.message.empty()) entity().notify(f.message, f.argument);
    }
    // The remaining layers are not advanced either once a callback has ended this animator's
    // activity.
    if (!is_live()) return;
  }
}

}  // namespace engine
