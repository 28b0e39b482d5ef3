/*
 * Runs timed changes to scene objects and UI parts, plain values and delayed calls. The makers
 * fill a State and start() stores it in tweens_, with index_ leading from its id to it; handles
 * look the id up again on each call. after_routines() steps the running tweens once a frame:
 * capture() reads the start value when the delay is over, apply() writes the eased value and
 * complete() runs the final callback. Ending a tween only marks it done, and sweep() frees it
 * later, so callbacks may start or cancel tweens while the list is being walked.
 */
#include "engine/tween/tween.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/visual.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

struct Tween::State {
  enum class Kind { Position, LocalPosition, Anchored, Scale, Rotation, RotateAround, AlphaGroup, AlphaGraphic,
                    AlphaGraphics, Color, Value, Timer };
  enum class Loop { Once, Repeat, PingPong };

  TweenId id = 0;
  Kind kind = Kind::Timer;
  // Tells a tween that never had a target from one whose target has gone; the weak reference is
  // null in both cases.
  bool has_target = false;
  WeakRef<Entity> target;
  bool has_component = false;
  WeakRef<Component> component;
  std::vector<std::pair<WeakRef<Visual>, float>> graphics;  // each with its start alpha

  // Kinds with a single number keep it in x. For a relative tween, `to` is an offset, not a goal.
  glm::vec4 from{0.0f};
  glm::vec4 to{0.0f};
  unsigned mask = 0xF;  // which components are written
  glm::quat rotation_from{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat rotation_to{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 axis{0.0f, 0.0f, 1.0f};
  // Degrees turned so far, so that each step adds only the difference.
  float angle_applied = 0.0f;

  bool relative = false;
  // Used by relative tweens to notice that something else moved the target between two steps; see
  // apply().
  glm::vec4 base{0.0f};
  glm::vec4 last_written{0.0f};
  bool has_last = false;
  float eased_before = 0.0f;

  float duration = 0.0f;
  float delay = 0.0f;
  // Counts from the first step and includes the delay.
  double elapsed = 0.0;
  Ease ease = kDefaultEase;
  bool real_time = false;
  Loop loop = Loop::Once;
  // A ping-pong cycle is two legs, there and back. -1 runs until cancelled or the target goes.
  int cycles = 1;
  // Set once the delay is over and the start value is captured; from then on delay and relative
  // are fixed.
  bool started = false;
  bool done = false;
  float current_value = 0.0f;

  std::function<void()> on_complete;
  std::function<void(float)> on_update;
};

namespace {
// Not-a-number must not reach step(), where its comparisons would all be false and the tween would
// not end.
float sane(float seconds) { return (std::isnan(seconds) || seconds < 0.0f) ? 0.0f : seconds; }
}  // namespace

Tween::Tween(Engine& engine) : engine_(engine) {}
Tween::~Tween() = default;

Tween& Tween::of(Engine& engine) {
  if (auto* t = engine.subsystem<Tween>()) return *t;
  Tween& tween = engine.add_subsystem<Tween>(engine);
  UiSystem::of(engine);  // see UiSystem::of: the two services are added together
  return tween;
}

TweenHandle Tween::start(Entity* target, std::unique_ptr<State> state, Engine& engine) {
  Tween& self = of(engine);
  // Each tween gets a fresh id, so a handle kept from an ended tween does not reach a later one.
  state->id = self.next_id_++;
  state->has_target = target != nullptr;
  state->target = target;
  state->duration = sane(state->duration);
  State& ref = *state;
  // The raw pointer stays good while tweens_ grows, because the State is on the heap and only its
  // owning pointer moves.
  self.index_[ref.id] = &ref;
  self.tweens_.push_back(std::move(state));
  return TweenHandle(&self, ref.id);
}

// ---------------------------------------------------------------------------------------------
// Makers

namespace {
std::unique_ptr<Tween::State> make(Tween::State::Kind kind, glm::vec4 to, float duration, unsigned mask = 0xF) {
  auto s = std::make_unique<Tween::State>();
  s->kind = kind;
  s->to = to;
  s->duration = duration;
  s->mask = mask;
  return s;
}
}  // namespace

TweenHandle Tween::move(Entity& o, glm::vec3 to, float d) {
  return start(&o, make(State::Kind::Position, glm::vec4(to, 0.0f), d, 0x7), o.engine());
}
TweenHandle Tween::move_local(Entity& o, glm::vec3 to, float d) {
  return start(&o, make(State::Kind::LocalPosition, glm::vec4(to, 0.0f), d, 0x7), o.engine());
}
// Mask bit 0x1 writes x alone, so a move_local_y tween can run on the same object at the same
// time.
TweenHandle Tween::move_local_x(Entity& o, float x, float d) {
  return start(&o, make(State::Kind::LocalPosition, glm::vec4(x, 0.0f, 0.0f, 0.0f), d, 0x1), o.engine());
}
TweenHandle Tween::move_local_y(Entity& o, float y, float d) {
  return start(&o, make(State::Kind::LocalPosition, glm::vec4(0.0f, y, 0.0f, 0.0f), d, 0x2), o.engine());
}
// Works because relative is set before the first step; after that set_relative() is ignored.
TweenHandle Tween::move_by(Entity& o, glm::vec3 delta, float d) { return move_local(o, delta, d).set_relative(); }

TweenHandle Tween::move_anchored(Entity& o, glm::vec2 to, float d) {
  auto s = make(State::Kind::Anchored, glm::vec4(to, 0.0f, 0.0f), d, 0x3);
  // The component is tracked besides the object, since it can be destroyed while the object lives
  // on.
  s->has_component = true;
  s->component = &UiRect::of(o);
  return start(&o, std::move(s), o.engine());
}

TweenHandle Tween::scale(Entity& o, glm::vec3 to, float d) {
  return start(&o, make(State::Kind::Scale, glm::vec4(to, 0.0f), d, 0x7), o.engine());
}
TweenHandle Tween::scale_x(Entity& o, float x, float d) {
  return start(&o, make(State::Kind::Scale, glm::vec4(x, 0.0f, 0.0f, 0.0f), d, 0x1), o.engine());
}
TweenHandle Tween::scale_y(Entity& o, float y, float d) {
  return start(&o, make(State::Kind::Scale, glm::vec4(0.0f, y, 0.0f, 0.0f), d, 0x2), o.engine());
}

// The goal is a local rotation and is reached by the shorter arc; for a full turn use
// rotate_around(), which counts degrees.
TweenHandle Tween::rotate(Entity& o, glm::vec3 euler, float d) {
  auto s = make(State::Kind::Rotation, glm::vec4(0.0f), d);
  s->rotation_to = Transform::euler_to_quat(euler);
  return start(&o, std::move(s), o.engine());
}

TweenHandle Tween::rotate_around(Entity& o, glm::vec3 axis, float degrees, float d) {
  auto s = make(State::Kind::RotateAround, glm::vec4(std::isnan(degrees) ? 0.0f : degrees, 0.0f, 0.0f, 0.0f), d);
  // angleAxis needs a unit axis, and an axis of zero length cannot be normalized, so Z takes its
  // place.
  s->axis = glm::length(axis) > 0.0f ? glm::normalize(axis) : glm::vec3(0.0f, 0.0f, 1.0f);
  return start(&o, std::move(s), o.engine());
}

// A UiGroup is preferred to a Visual. With neither on the object, the Visuals below it are faded,
// collected when the tween starts, so ones added later keep their alpha.
TweenHandle Tween::alpha(Entity& o, float to, float d) {
  auto s = make(State::Kind::AlphaGraphics, glm::vec4(to, 0.0f, 0.0f, 0.0f), d);
  if (auto* group = o.find<UiGroup>()) {
    s->kind = State::Kind::AlphaGroup;
    s->has_component = true;
    s->component = group;
  } else if (auto* graphic = o.find<Visual>()) {
    s->kind = State::Kind::AlphaGraphic;
    s->has_component = true;
    s->component = graphic;
  }
  return start(&o, std::move(s), o.engine());
}

TweenHandle Tween::color(Entity& o, glm::vec4 to, float d) {
  auto s = make(State::Kind::Color, to, d);
  if (auto* graphic = o.find<Visual>()) {
    s->has_component = true;
    s->component = graphic;
  } else {
    // Nothing to tint: the tween still runs its time, so sequences waiting on it go on.
    log::warn("colour tween on '{}', which has no Image or Text", o.name);
    s->kind = State::Kind::Timer;
  }
  return start(&o, std::move(s), o.engine());
}

TweenHandle Tween::value(Entity& owner, float from, float to, float d, std::function<void(float)> on_update) {
  auto s = make(State::Kind::Value, glm::vec4(to, 0.0f, 0.0f, 0.0f), d);
  // Set here because capture() leaves Value tweens alone.
  s->from = glm::vec4(from, 0.0f, 0.0f, 0.0f);
  s->on_update = std::move(on_update);
  return start(&owner, std::move(s), owner.engine());
}

// With no owner, no object's deletion stops this tween, so what the callback captures must live
// until it ends or is cancelled.
TweenHandle Tween::value(Engine& engine, float from, float to, float d, std::function<void(float)> on_update) {
  auto s = make(State::Kind::Value, glm::vec4(to, 0.0f, 0.0f, 0.0f), d);
  s->from = glm::vec4(from, 0.0f, 0.0f, 0.0f);
  s->on_update = std::move(on_update);
  return start(nullptr, std::move(s), engine);
}

// The call is the timer's completion callback: it is dropped if the owner goes first or the tween
// is cancelled without finishing.
TweenHandle Tween::delayed_call(Entity& owner, float seconds, std::function<void()> call) {
  auto s = make(State::Kind::Timer, glm::vec4(0.0f), seconds);
  s->on_complete = std::move(call);
  return start(&owner, std::move(s), owner.engine());
}

TweenHandle Tween::delayed_call(Engine& engine, float seconds, std::function<void()> call) {
  auto s = make(State::Kind::Timer, glm::vec4(0.0f), seconds);
  s->on_complete = std::move(call);
  return start(nullptr, std::move(s), engine);
}

// ---------------------------------------------------------------------------------------------
// Control

Tween::State* Tween::find(TweenId id) const {
  // Done tweens stay in index_ until the next sweep(); filtering them here makes their handles go
  // dead at once.
  auto it = index_.find(id);
  return (it == index_.end() || it->second->done) ? nullptr : it->second;
}

void Tween::cancel(Entity& object, bool finish) {
  Tween* self = object.engine().subsystem<Tween>();
  if (!self) return;
  // Ids are collected first because finishing a tween runs callbacks, which may add to tweens_ and
  // break a loop over it. A tween that ended meanwhile is skipped by find().
  std::vector<TweenId> ids;
  for (const auto& s : self->tweens_)
    if (!s->done && s->has_target && s->target.get() == &object) ids.push_back(s->id);
  for (TweenId id : ids) self->cancel(id, finish);
}

bool Tween::is_tweening(const Entity& object) {
  const Tween* self = object.engine().subsystem<Tween>();
  if (!self) return false;
  return std::any_of(self->tweens_.begin(), self->tweens_.end(), [&](const auto& s) {
    return !s->done && s->has_target && s->target.get() == &object;
  });
}

// Without `finish` the target stays where it is and no callback runs. With it, the tween jumps to
// its end and runs on_update and on_complete, unless the target has gone.
void Tween::cancel(TweenId id, bool finish) {
  State* s = find(id);
  if (!s) return;
  if (finish && target_alive(*s)) {
    // Still waiting out its delay: the start value is needed now, because a ping-pong tween ends
    // on it and a relative one adds to it.
    if (!s->started) capture(*s);
    s->started = true;
    const bool ends_at_start = s->loop == State::Loop::PingPong;
    const float end = ends_at_start ? 0.0f : 1.0f;
    apply(*s, end, true);
    if (s->on_update) s->on_update(s->kind == State::Kind::Value ? s->current_value : end);
    // on_update may have destroyed the target; on_complete is then left out.
    if (target_alive(*s)) complete(*s, true);
    else s->done = true;
    return;
  }
  s->done = true;
}

bool Tween::is_running(TweenId id) const { return find(id) != nullptr; }

std::size_t Tween::running_count() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->done; }));
}

void Tween::cancel_all() {
  // Only marks them, without callbacks, so this can be called from inside a tween callback.
  for (auto& s : tweens_) s->done = true;
}

void Tween::on_object_deleted(Entity& object) {
  // The next step would notice the missing target too; marking it here makes is_running() false
  // right away.
  for (auto& s : tweens_)
    if (s->has_target && s->target.get() == &object) s->done = true;
}

// ---------------------------------------------------------------------------------------------
// Stepping

bool Tween::target_alive(const State& s) const {
  // An object or component already being destroyed counts as gone, even before it is deleted. A
  // tween with neither passes.
  if (s.has_target) {
    const Entity* o = s.target.get();
    if (!o || o->is_destroying()) return false;
  }
  if (s.has_component) {
    const Component* c = s.component.get();
    if (!c || c->is_destroying()) return false;
  }
  return true;
}

void Tween::after_routines() {
  const FrameClock& clock = engine_.clock();
  const float game_dt = clock.frame_seconds();
  const float real_dt = clock.real_frame_seconds();
  // While this is above zero, sweep() does nothing, so no State is freed during the loop.
  ++stepping_;
  // Tweens made by the callbacks below take their first step next frame.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A callback may make tweens_ reallocate, so the loop goes by index; the reference stays valid
    // because the State itself does not move.
    State& s = *tweens_[i];
    if (!s.done) step(s, s.real_time ? real_dt : game_dt);
  }
  --stepping_;
  sweep();
}

void Tween::sweep() {
  if (stepping_ > 0) return;
  // The ids go first, while the States can still be read; afterwards index_ would hold dangling
  // pointers.
  for (const auto& s : tweens_)
    if (s->done) index_.erase(s->id);
  std::erase_if(tweens_, [](const auto& s) { return s->done; });
}

void Tween::step(State& s, float dt) {
  if (!target_alive(s)) {
    s.done = true;
    return;
  }
  s.elapsed += dt;
  if (s.elapsed < s.delay) return;
  // Capturing after the delay makes the tween start from where the target is then, not where it
  // was when the tween was made.
  if (!s.started) {
    s.started = true;
    capture(s);
  }
  // Time past the delay counts at once: with a delay of 0.5 and 0.6 elapsed, t is already 0.1.
  const double t = s.elapsed - s.delay;
  float progress = 1.0f;
  bool at_end = false;
  // Avoids dividing by zero. Such a tween ends on its first step after the delay, even when set to
  // loop endlessly.
  if (s.duration <= 0.0f) {
    at_end = true;
    progress = s.loop == State::Loop::PingPong ? 0.0f : 1.0f;
  } else {
    // Number of durations passed: 2.5 is halfway through the third leg.
    const double legs = t / s.duration;
    switch (s.loop) {
      case State::Loop::Once:
        at_end = legs >= 1.0;
        progress = at_end ? 1.0f : static_cast<float>(legs);
        break;
      case State::Loop::Repeat:
        // With 2 cycles of 1 second, t = 1.3 gives progress 0.3, and the tween ends at 1 once t
        // reaches 2.
        at_end = s.cycles >= 0 && legs >= s.cycles;
        progress = at_end ? 1.0f : static_cast<float>(legs - std::floor(legs));
        break;
      case State::Loop::PingPong: {
        at_end = s.cycles >= 0 && legs >= 2.0 * s.cycles;
        const double whole = std::floor(legs);
        const float f = static_cast<float>(legs - whole);
        // Even legs run forward and odd ones back: at 1.25 legs, f is 0.25 and progress 0.75. The
        // end is at 0, where it began.
        progress = at_end ? 0.0f : (static_cast<long long>(whole) % 2 == 0 ? f : 1.0f - f);
        break;
      }
    }
  }
  // At the end the value lands exactly on its end (0 or 1), whatever the curve does in between.
  const float eased = at_end ? progress : ease_value(s.ease, progress);
  apply(s, eased, at_end);
  if (s.on_update) {
    // Value tweens report their value; other kinds report eased progress, which the back curves
    // take outside 0..1.
    s.on_update(s.kind == State::Kind::Value ? s.current_value : eased);
    // The callback may have cancelled this tween or destroyed its target, and on_complete must not
    // run then.
    if (s.done || !target_alive(s)) {
      s.done = true;
      return;
    }
  }
  if (at_end) complete(s, true);
}

void Tween::complete(State& s, bool run_callback) {
  // Marked before the callback, so that code run by it sees this tween as ended and cancelling it
  // again does nothing.
  s.done = true;
  if (!run_callback || !s.on_complete) return;
  // Moved out so that whatever the callback captured is released when it returns, not at the next
  // sweep.
  auto callback = std::move(s.on_complete);
  s.on_complete = nullptr;
  callback();
}

namespace {

// Needs a live target: call it only after target_alive(), and only for kinds that are made with an
// object.
Transform& transform_of(const Tween::State& s) { return s.target.get()->transform(); }

glm::vec4 read_vector(const Tween::State& s) {
  using Kind = Tween::State::Kind;
  switch (s.kind) {
    case Kind::Position: return glm::vec4(transform_of(s).position(), 0.0f);
    case Kind::LocalPosition: return glm::vec4(transform_of(s).local_position, 0.0f);
    case Kind::Scale: return glm::vec4(transform_of(s).local_scale, 0.0f);
    case Kind::Anchored:
      // The unchecked casts here and in write_vector() rely on the makers storing the component
      // type that goes with the kind.
      return glm::vec4(static_cast<UiRect*>(s.component.get())->anchor_offset(), 0.0f, 0.0f);
    case Kind::AlphaGroup: return glm::vec4(static_cast<UiGroup*>(s.component.get())->alpha, 0.0f, 0.0f, 0.0f);
    case Kind::AlphaGraphic: return glm::vec4(static_cast<Visual*>(s.component.get())->color.a, 0.0f, 0.0f, 0.0f);
    case Kind::Color: return static_cast<Visual*>(s.component.get())->color;
    default: return glm::vec4(0.0f);
  }
}

void write_vector(const Tween::State& s, glm::vec4 v) {
  using Kind = Tween::State::Kind;
  switch (s.kind) {
    case Kind::Position: transform_of(s).set_position(glm::vec3(v)); break;
    case Kind::LocalPosition: transform_of(s).local_position = glm::vec3(v); break;
    case Kind::Scale: transform_of(s).local_scale = glm::vec3(v); break;
    case Kind::Anchored: static_cast<UiRect*>(s.component.get())->set_anchor_offset(glm::vec2(v)); break;
    case Kind::AlphaGroup: static_cast<UiGroup*>(s.component.get())->alpha = v.x; break;
    case Kind::AlphaGraphic: static_cast<Visual*>(s.component.get())->color.a = v.x; break;
    case Kind::Color: static_cast<Visual*>(s.component.get())->color = v; break;
    default: break;
  }
}

// These kinds can be read back from the target as one vector, so they share a single path in
// capture() and apply().
bool is_vector_kind(Tween::State::Kind k) {
  using Kind = Tween::State::Kind;
  return k == Kind::Position || k == Kind::LocalPosition || k == Kind::Scale || k == Kind::Anchored ||
         k == Kind::AlphaGroup || k == Kind::AlphaGraphic || k == Kind::Color;
}

}  // namespace

void Tween::capture(State& s) {
  using Kind = State::Kind;
  if (is_vector_kind(s.kind)) {
    s.from = read_vector(s);
    s.base = s.from;
    s.has_last = false;
    s.eased_before = 0.0f;
    return;
  }
  switch (s.kind) {
    case Kind::Rotation: s.rotation_from = transform_of(s).local_rotation; break;
    case Kind::RotateAround: s.angle_applied = 0.0f; break;
    case Kind::AlphaGraphics:
      s.graphics.clear();
      // Each Visual keeps its own start alpha, so a half-transparent one fades from where it was.
      for (Visual* g : s.target.get()->find_all_below<Visual>(true)) s.graphics.emplace_back(g, g->color.a);
      break;
    default: break;
  }
}

void Tween::apply(State& s, float e, bool at_end) {
  using Kind = State::Kind;
  if (is_vector_kind(s.kind)) {
    // Read anew each step, both to notice outside moves and to pass unmasked components through
    // unchanged.
    const glm::vec4 current = read_vector(s);
    glm::vec4 wanted;
    // Example on one axis: base 0, offset 10, last eased 0.5, so 5 was written. If the target now
    // stands at 7, base becomes 7 - 5 = 2, and eased 0.6 gives 8.
    if (s.relative) {
      // Someone else moved the target since our last step: carry on from where it is now.
      if (s.has_last && current != s.last_written) s.base = current - s.to * s.eased_before;
      wanted = s.base + s.to * e;
    } else {
      // The ends are assigned rather than calculated, as from + (to - from) can miss `to` by a
      // rounding error.
      wanted = at_end && e == 1.0f ? s.to : (at_end && e == 0.0f ? s.from : s.from + (s.to - s.from) * e);
    }
    glm::vec4 out = current;
    for (int i = 0; i < 4; ++i)
      if (s.mask & (1u << i)) out[i] = wanted[i];
    write_vector(s, out);
    // Read back instead of keeping `out`: a world position passes through the parent's matrices
    // and may return slightly changed, which would look like an outside move next step.
    s.last_written = read_vector(s);
    s.has_last = true;
    s.eased_before = e;
    return;
  }
  switch (s.kind) {
    case Kind::Rotation: {
      Transform& t = transform_of(s);
      t.local_rotation = at_end ? (e == 0.0f ? s.rotation_from : s.rotation_to)
                                : glm::normalize(glm::slerp(s.rotation_from, s.rotation_to, e));
      break;
    }
    case Kind::RotateAround: {
      const float angle = s.to.x * e;
      Transform& t = transform_of(s);
      // Only the difference is applied, so other turns made between steps are kept: for 90
      // degrees, going from eased 0.5 to 0.6 adds 9.
      t.local_rotation = glm::normalize(t.local_rotation * glm::angleAxis(glm::radians(angle - s.angle_applied), s.axis));
      s.angle_applied = angle;
      break;
    }
    case Kind::AlphaGraphics:
      for (auto& [ref, start_alpha] : s.graphics)
        if (Visual* g = ref.get()) g->color.a = at_end && e == 1.0f ? s.to.x : start_alpha + (s.to.x - start_alpha) * e;
      break;
    case Kind::Value:
      s.current_value = at_end && e == 1.0f ? s.to.x : (at_end && e == 0.0f ? s.from.x : s.from.x + (s.to.x - s.from.x) * e);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Handles

bool TweenHandle::is_running() const { return owner_ && owner_->is_running(id_); }

// Ignored once the tween has started. Like the other setters, it does nothing on a handle without
// an owner or whose tween has ended.
TweenHandle& TweenHandle::set_delay(float seconds) {
  if (owner_)
    if (auto* s = owner_->find(id_); s && !s->started) s->delay = sane(seconds);
  return *this;
}

// Also works in mid-run, where the value may jump to the new curve at the next step.
TweenHandle& TweenHandle::set_ease(Ease ease) {
  if (owner_)
    if (auto* s = owner_->find(id_)) s->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::set_use_real_time(bool real_time) {
  if (owner_)
    if (auto* s = owner_->find(id_)) s->real_time = real_time;
  return *this;
}

// Replaces the earlier callback. On a delayed_call() tween that is the delayed call itself.
TweenHandle& TweenHandle::set_on_complete(std::function<void()> on_complete) {
  if (owner_)
    if (auto* s = owner_->find(id_)) s->on_complete = std::move(on_complete);
  return *this;
}

// Replaces the callback given to value(), too.
TweenHandle& TweenHandle::set_on_update(std::function<void(float)> on_update) {
  if (owner_)
    if (auto* s = owner_->find(id_)) s->on_update = std::move(on_update);
  return *this;
}

// Affects only the kinds listed in is_vector_kind(); the others never read the flag.
TweenHandle& TweenHandle::set_relative(bool relative) {
  if (owner_)
    if (auto* s = owner_->find(id_); s && !s->started) s->relative = relative;
  return *this;
}

// One cycle with a duration of 0.5 lasts 1 second in all.
TweenHandle& TweenHandle::set_loop_ping_pong(int cycles) {
  if (owner_)
    if (auto* s = owner_->find(id_)) {
      s->loop = Tween::State::Loop::PingPong;
      s->cycles = cycles < 0 ? -1 : cycles;
    }
  return *this;
}

// A count of 0 ends the tween on its next step after the delay, at its end value.
TweenHandle& TweenHandle::set_repeat(int cycles) {
  if (owner_)
    if (auto* s = owner_->find(id_)) {
      s->loop = Tween::State::Loop::Repeat;
      s->cycles = cycles < 0 ? -1 : cycles;
    }
  return *this;
}

void TweenHandle::cancel(bool finish) {
  if (owner_) owner_->cancel(id_, finish);
}

}  // namespace engine
