/*
 * Drives a game world of entities and components: it wakes them, calls their hooks frame by frame,
 * resumes coroutines and swaps scenes. The engine owns the entities and they own their components,
 * while lists such as components_ hold raw or weak references. Destruction is therefore split:
 * destroy() marks, and delete_destroyed() later runs the closing hooks and frees the memory.
 * Cancelled routines and loads requested during a frame are likewise settled at fixed points of
 * step_frame(). Hooks may call back into the engine, so walks go by index or over lists set aside
 * beforehand.
 */
#include "engine/engine.hpp"

#include "engine/memory_analytics.hpp"
#include "engine/fake_device.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/statics.hpp"

#include <algorithm>
#include <chrono>
#include <cassert>

namespace engine {
namespace {
// Head of a chain linked by previous_current_: a new engine takes this place and its destructor
// hands it back, so nested lifetimes must end in reverse order.
Engine* current_engine = nullptr;
constexpr int kMaxPhysicsStepsPerFrame = 8;
constexpr int kMaxDestroyPasses = 8;
}  // namespace

Engine::Engine()
    : prefs_(make_memory_prefs()),
      device_(std::make_unique<FakeDevice>()),
      analytics_(std::make_unique<MemoryAnalytics>()),
      active_scene_(std::make_unique<Scene>("Untitled", -1)) {
  Statics::reset_all();
  active_scene_->loaded_ = true;
  persistent_scene_.loaded_ = true;
  previous_current_ = current_engine;
  current_engine = this;
}

Engine::~Engine() {
  // Routines first (their frames may refer to components), then every object with its hooks,
  // then the subsystems the components were registered with.
  routines_.clear();
  for (auto& o : objects_)
    if (!o->parent_) mark_destroyed(*o);
  delete_destroyed();
  routines_.clear();
  objects_.clear();
  subsystem_index_.clear();
  subsystems_.clear();
  if (current_engine == this) current_engine = previous_current_;
}

Engine& Engine::current() {
  assert(current_engine && "no engine is alive");
  return *current_engine;
}

bool Engine::has_current() { return current_engine != nullptr; }

// A null argument leaves the present service in place, because prefs() dereferences its pointer
// without a check. The next two setters do the same.
void Engine::set_prefs(std::unique_ptr<Prefs> prefs) { if (prefs) prefs_ = std::move(prefs); }
void Engine::set_device(std::unique_ptr<Device> device) { if (device) device_ = std::move(device); }
void Engine::set_analytics(std::unique_ptr<Analytics> analytics) { if (analytics) analytics_ = std::move(analytics); }

// ---------------------------------------------------------------------------------------------
// Objects

Entity& Engine::create_entity(std::string name, Entity* parent) {
  auto owned = std::make_unique<Entity>(*this, std::move(name));
  Entity& object = *owned;
  object.scene_ = active_scene_.get();
  objects_.push_back(std::move(owned));
  if (batch_depth_ > 0) {
    object.pending_create_ = true;
    pending_create_.emplace_back(&object);
  }
  if (parent) object.set_parent(parent, false);
  return object;
}

Entity& Engine::spawn(const Template& entity_template, const glm::vec3& position, const glm::quat& rotation,
                                Entity* parent) {
  // The batch holds back on_create() until the template is built and placed, so hooks see the
  // final position. Inside an outer batch, end_batch() just lowers the depth, say from 2 to 1, and
  // the hooks wait longer.
  begin_batch();
  Entity& root = create_entity(entity_template.name(), parent);
  entity_template.build(root);
  root.transform().set_position(position);
  root.transform().set_rotation(rotation);
  end_batch();
  return root;
}

void Engine::end_batch() {
  assert(batch_depth_ > 0);
  if (--batch_depth_ > 0) return;
  // The whole batch exists now: wake it in creation order.
  std::vector<WeakRef<Entity>> batch;
  batch.swap(pending_create_);
  // The flags of the whole batch drop before the first hook runs, so a hook that attaches a
  // component to a later object activates it at once. The loop below then finds created_ set and
  // does not repeat on_create().
  for (auto& ref : batch)
    if (Entity* o = ref.get()) o->pending_create_ = false;
  for (auto& ref : batch)
    if (Entity* o = ref.get(); o && !o->destroying_) run_on_create(*o);
}

// Inactive objects are passed over and get on_create() from on_active_changed() when they first
// become active. The size is reread on each turn because on_create() may attach components.
void Engine::run_on_create(Entity& object) {
  if (!object.active_in_tree()) return;
  for (std::size_t i = 0; i < object.components_.size(); ++i) activate_component(*object.components_[i]);
}

// The component joins the frame walk at once but gets no frame hooks until run_pending_starts()
// sets started_. For an object still in a batch, end_batch() does the activation.
void Engine::on_component_attached(Component& component) {
  components_.push_back(&component);
  pending_start_.emplace_back(&component);
  Entity& object = component.entity();
  if (!object.pending_create_ && object.active_in_tree()) activate_component(component);
}

// Can be called repeatedly: created_ allows on_create() once per lifetime, enabled_called_ allows
// on_enabled() once per active period. Each flag is set before its hook, so re-entry does not run
// it twice. The second test is made afresh because on_create() may disable or destroy the
// component.
void Engine::activate_component(Component& c) {
  if (c.destroying_) return;
  if (!c.created_) {
    c.created_ = true;
    c.on_create();
  }
  if (c.enabled_ && !c.enabled_called_ && !c.destroying_ && c.entity().active_in_tree()) {
    c.enabled_called_ = true;
    c.on_enabled();
  }
}

// Acts only after on_enabled(), which keeps the two hooks paired. The routines are cancelled for
// good; enabling the component again does not revive them.
void Engine::deactivate_component(Component& c) {
  if (!c.enabled_called_) return;
  c.enabled_called_ = false;
  stop_routines(c);
  c.on_disabled();
}

void Engine::on_active_changed(Entity& object, bool was_active) {
  const bool now_active = object.active_in_tree();
  if (was_active == now_active) return;
  // Walk the subtree; children that are inactive themselves are not affected.
  std::vector<Entity*> stack{&object};
  while (!stack.empty()) {
    Entity* o = stack.back();
    stack.pop_back();
    // The starting object is exempt because its own flag is false during a deactivation. Skipping
    // an inactive child also skips its subtree, whose effective state has not changed.
    if (o != &object && !o->active_) continue;
    if (!o->pending_create_) {
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (now_active) activate_component(c);
        else deactivate_component(c);
      }
    }
    // Reversed because the stack pops from the back: children A, B, C are pushed as C, B, A and
    // visited as A, B, C.
    stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
  }
}

void Engine::on_enabled_changed(Component& c) {
  if (c.entity().pending_create_) return;
  if (c.enabled_) activate_component(c);
  else deactivate_component(c);
}

// The delay counts game time, not real time: a call at 10 s with a delay of 2.5 marks the object
// in the first frame that reaches 12.5 s. The weak reference covers an object deleted earlier.
void Engine::destroy(Entity& object, float delay) {
  if (delay > 0.0f) {
    delayed_destroys_.push_back({WeakRef<Entity>(&object), clock_.game_seconds() + delay});
    return;
  }
  mark_destroyed(object);
}

void Engine::destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  has_destroyed_ = true;
}

// Marks the whole subtree with its components and runs no hooks. Children must go along because
// they hold a raw parent_ pointer, and delete_destroyed() goes by the marks without following the
// tree downwards.
void Engine::mark_destroyed(Entity& object) {
  if (object.destroying_) return;
  std::vector<Entity*> stack{&object};
  while (!stack.empty()) {
    Entity* o = stack.back();
    stack.pop_back();
    o->destroying_ = true;
    for (auto& c : o->components_) c->destroying_ = true;
    stack.insert(stack.end(), o->children_.begin(), o->children_.end());
  }
  has_destroyed_ = true;
}

void Engine::delete_destroyed() {
  for (int pass = 0; has_destroyed_ && pass < kMaxDestroyPasses; ++pass) {
    has_destroyed_ = false;
    // Hooks first, for everything that goes in this pass; they may destroy or create more.
    std::vector<Component*> going;
    for (auto* c : components_)
      if (c->destroying_) going.push_back(c);
    for (auto* c : going) {
      if (c->enabled_called_) {
        c->enabled_called_ = false;
        c->on_disabled();
      }
      stop_routines(*c);
    }
    // A separate loop, so the whole group has been disabled before the first on_destroyed(). A
    // component that never had on_create() gets no on_destroyed() either.
    for (auto* c : going)
      if (c->created_) c->on_destroyed();
    sweep_routines();

    std::vector<Entity*> dead_objects;
    for (auto& o : objects_)
      if (o->destroying_) dead_objects.push_back(o.get());
    for (auto* o : dead_objects)
      for (std::size_t si = 0; si < subsystems_.size(); ++si) subsystems_[si]->on_object_deleted(*o);

    // This raw list must be cleaned before the owners below free the components, because the test
    // reads destroying_ through each pointer.
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [](Component* c) { return c->destroying_; }),
                      components_.end());
    for (auto& o : objects_) {
      if (o->destroying_) continue;
      auto& cs = o->components_;
      cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return c->destroying_; }), cs.end());
    }
    // A surviving parent must drop its raw child pointer before the child is freed; a dying parent
    // takes its list along.
    for (auto* o : dead_objects) {
      if (o->parent_ && !o->parent_->destroying_) {
        auto& s = o->parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), o), s.end());
      }
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroying_; }),
                   objects_.end());
  }
  if (has_destroyed_) log::error("objects kept destroying others while being destroyed; the rest go next frame");
}

void Engine::keep_across_scenes(Entity& object) {
  // The climb matters because perform_load() selects roots by scene_ and destroys their whole
  // subtree, so changing the scene of a child alone would not save it.
  Entity* root = &object;
  while (root->parent_) root = root->parent_;
  std::vector<Entity*> stack{root};
  while (!stack.empty()) {
    Entity* o = stack.back();
    stack.pop_back();
    o->scene_ = &persistent_scene_;
    stack.insert(stack.end(), o->children_.begin(), o->children_.end());
  }
}

// Scans in creation order, so the oldest active match wins when names repeat. Objects marked for
// destruction are no longer found.
Entity* Engine::find(std::string_view name) const {
  for (const auto& o : objects_)
    if (!o->destroying_ && o->name == name && o->active_in_tree()) return o.get();
  return nullptr;
}

Entity* Engine::find_tagged(std::string_view tag) const {
  for (const auto& o : objects_)
    if (!o->destroying_ && o->tag == tag && o->active_in_tree()) return o.get();
  return nullptr;
}

std::vector<Entity*> Engine::find_all_tagged(std::string_view tag) const {
  std::vector<Entity*> out;
  for (const auto& o : objects_)
    if (!o->destroying_ && o->tag == tag && o->active_in_tree()) out.push_back(o.get());
  return out;
}

std::vector<Entity*> Engine::entities() const {
  std::vector<Entity*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_)
    if (!o->destroying_) out.push_back(o.get());
  return out;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::add_scene(std::string name, SceneBuilder builder) {
  build_list_.emplace_back(std::move(name), std::move(builder));
}

int Engine::scene_index(std::string_view name) const {
  for (std::size_t i = 0; i < build_list_.size(); ++i)
    if (build_list_[i].first == name) return static_cast<int>(i);
  return -1;
}

bool Engine::load_scene(std::string_view name) {
  const int index = scene_index(name);
  if (index < 0) {
    log::error("Scene '{}' couldn't be loaded because it is not in the build list", name);
    return false;
  }
  return load_scene(index);
}

bool Engine::load_scene(int build_index) {
  if (build_index < 0 || build_index >= scene_count_in_build()) {
    log::error("Scene with build index {} couldn't be loaded: the build list has {} scenes", build_index,
               scene_count_in_build());
    return false;
  }
  // Loading destroys objects, so it must wait while step_frame() walks them or a coroutine runs.
  // The resuming_ test covers a routine that start_routine() runs outside a frame. A result of
  // true means accepted, not yet loaded.
  if (in_frame_ || resuming_ > 0) pending_loads_.push_back({build_index, nullptr, 0});
  else perform_load(build_index);
  return true;
}

std::shared_ptr<SceneLoad> Engine::load_scene_in_background(std::string_view name) {
  const int index = scene_index(name);
  if (index < 0) {
    log::error("Scene '{}' couldn't be loaded because it is not in the build list", name);
    return nullptr;
  }
  return load_scene_in_background(index);
}

std::shared_ptr<SceneLoad> Engine::load_scene_in_background(int build_index) {
  if (build_index < 0 || build_index >= scene_count_in_build()) {
    log::error("Scene with build index {} couldn't be loaded: the build list has {} scenes", build_index,
               scene_count_in_build());
    return nullptr;
  }
  auto operation = std::make_shared<SceneLoad>();
  // Two frames of "loading" so that progress is seen, then activation when allowed.
  pending_loads_.push_back({build_index, operation, 2});
  return operation;
}

void Engine::process_scene_load() {
  std::vector<PendingLoad> loads;
  // Loads requested by hooks or a scene builder during this walk go into the emptied list and wait
  // for the next frame, since in_frame_ is still set.
  loads.swap(pending_loads_);
  for (auto& load : loads) {
    if (load.operation) {
      if (load.frames_left > 0) --load.frames_left;
      // As frames_left falls from 2 to 1 to 0, progress becomes 0.45 and then 0.9. It stays at 0.9
      // until may_activate is true, and reaches 1 after the load.
      load.operation->progress_ = 0.9f * (1.0f - static_cast<float>(load.frames_left) / 2.0f);
      if (load.frames_left > 0 || !load.operation->may_activate) {
        pending_loads_.push_back(load);
        continue;
      }
    }
    perform_load(load.build_index);
    if (load.operation) {
      load.operation->progress_ = 1.0f;
      load.operation->done_ = true;
    }
  }
}

void Engine::perform_load(int build_index) {
  // A scene change is where writes the storage refused are tried again and the store's log is
  // folded into its file, so neither waits long nor grows without bound.
  if (prefs_) prefs_->checkpoint();
  Scene* old_scene = active_scene_.get();
  // Repeated because closing hooks may create new objects in the old scene; finding no unmarked
  // root ends the loop.
  for (int pass = 0; pass < kMaxDestroyPasses; ++pass) {
    bool any = false;
    for (auto& o : objects_)
      if (o->scene_ == old_scene && !o->parent_ && !o->destroying_) { mark_destroyed(*o); any = true; }
    if (!any) break;
    delete_destroyed();
  }
  delayed_destroys_.clear();
  pending_start_.erase(std::remove_if(pending_start_.begin(), pending_start_.end(),
                                      [](const WeakRef<Component>& c) { return !c; }),
                       pending_start_.end());
  const auto& [name, builder] = build_list_[static_cast<std::size_t>(build_index)];
  // The assignment frees the old scene, so it has to follow the deletion of the objects whose
  // scene_ points to it.
  active_scene_ = std::make_unique<Scene>(name, build_index);
  active_scene_->loaded_ = true;
  log::debug("scene '{}' loaded", name);
  begin_batch();
  if (builder) builder(*this);
  end_batch();
}

// ---------------------------------------------------------------------------------------------
// Frames

void Engine::run_pending_starts() {
  // Gives each component one on_start() ahead of its first frame hook. Those that are not live
  // stay queued, in front of newer ones, for the next call.
  std::vector<WeakRef<Component>> waiting;
  waiting.swap(pending_start_);
  std::vector<WeakRef<Component>> still_waiting;
  for (auto& ref : waiting) {
    Component* c = ref.get();
    if (!c || c->started_ || c->destroying_) continue;
    if (!c->is_live()) {
      still_waiting.push_back(ref);
      continue;
    }
    c->started_ = true;
    c->on_start();
  }
  // Components attached during the on_start()s above were appended to pending_start_.
  still_waiting.insert(still_waiting.end(), pending_start_.begin(), pending_start_.end());
  pending_start_.swap(still_waiting);
}

void Engine::for_each_active_component(void (Component::*hook)()) {
  // Hooks may append to components_, which would break iterators. A newcomer is reached by this
  // walk but skipped, as its started_ is still false.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ && c->enabled_called_ && !c->destroying_) (c->*hook)();
  }
}

// Subsystems are walked by index: a hook may add another subsystem on demand.
void Engine::step_frame(float real_dt) {
  if (real_dt < 0.0f) real_dt = 0.0f;
  in_frame_ = true;
  ++clock_.frame_count_;
  clock_.real_frame_seconds_ = real_dt;
  clock_.real_seconds_ += real_dt;
  // The cap comes before the speed and applies to game time alone: with a cap of 0.1 and a speed
  // of 2, a real frame of 0.5 s advances the game by 0.2 s.
  const float dt = std::min(real_dt, clock_.longest_frame_seconds_) * clock_.speed_;
  clock_.frame_seconds_ = dt;
  clock_.game_seconds_ += dt;

  run_pending_starts();

  clock_.physics_accumulator_ += dt;
  const auto physics_start = std::chrono::steady_clock::now();
  int steps = 0;
  const double step = clock_.physics_step_seconds_;
  // Whole steps are taken and the rest is carried over: with a step of 0.02 s, 0.05 s gives two
  // steps and leaves 0.01 s. The tolerance keeps rounding error from delaying a step that is due.
  while (clock_.physics_accumulator_ + 1e-9 >= step && steps < kMaxPhysicsStepsPerFrame) {
    clock_.physics_accumulator_ -= step;
    clock_.physics_time_ += step;
    clock_.in_physics_step_ = true;
    for_each_active_component(&Component::on_physics_step);
    for (std::size_t si = 0; si < subsystems_.size(); ++si) subsystems_[si]->on_physics_step(static_cast<float>(step));
    clock_.in_physics_step_ = false;
    ++steps;
  }
  // Drops the backlog at the limit: with 0.5 s due and a step of 0.02 s, 8 steps use 0.16 s and
  // the remaining 0.34 s is given up.
  if (steps == kMaxPhysicsStepsPerFrame && clock_.physics_accumulator_ > step) clock_.physics_accumulator_ = 0.0;
  last_physics_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - physics_start).count();

  run_pending_starts();
  for (std::size_t si = 0; si < subsystems_.size(); ++si) subsystems_[si]->before_frame();
  for_each_active_component(&Component::on_frame);
  run_routines(RoutineState::Wait::None);

  if (!delayed_destroys_.empty()) {
    std::vector<DelayedDestroy> later;
    for (auto& d : delayed_destroys_) {
      if (Entity* o = d.object.get()) {
        if (clock_.game_seconds() >= d.at) mark_destroyed(*o);
        else later.push_back(d);
      }
    }
    delayed_destroys_.swap(later);
  }

  for (std::size_t si = 0; si < subsystems_.size(); ++si) subsystems_[si]->after_routines();
  for_each_active_component(&Component::after_frame);
  in_end_of_frame_ = true;
  run_routines(RoutineState::Wait::EndOfFrame);
  in_end_of_frame_ = false;
  for (std::size_t si = 0; si < subsystems_.size(); ++si) subsystems_[si]->at_frame_end();
  delete_destroyed();
  // Still needed here, because delete_destroyed() does not sweep when nothing was marked for
  // destruction.
  sweep_routines();
  process_scene_load();
  in_frame_ = false;
}

void Engine::send_focus_lost() { for_each_active_component(&Component::on_focus_lost); }

// ---------------------------------------------------------------------------------------------
// Routines

RoutineId Engine::start_routine(Component& owner, Routine routine, std::string name) {
  // Refusal returns 0, while real ids begin at 1. An accepted coroutine runs to its first wait
  // before the id is returned, so a short one may already be finished.
  if (!routine.valid()) return 0;
  if (!owner.is_live()) {
    log::warn("Routine couldn't be started because '{}' is inactive or disabled", owner.entity().name);
    return 0;
  }
  // Kept on the heap because the promise points into its state, and growth of routines_ must not
  // move it.
  auto running = std::make_unique<RunningRoutine>();
  running->id = next_routine_id_++;
  running->owner = owner.id();
  running->name = std::move(name);
  running->state.clock = &clock_;
  running->routine = std::move(routine);
  running->routine.handle().promise().state = &running->state;
  running->state.resume_point = running->routine.handle();
  RunningRoutine& ref = *running;
  routines_.push_back(std::move(running));
  resume(ref);
  return ref.id;
}

void Engine::resume(RunningRoutine& r) {
  // The old wait is cleared before the coroutine continues, so that whatever it records for its
  // next wait is not overwritten.
  r.state.wait = RoutineState::Wait::None;
  r.state.condition = nullptr;
  std::coroutine_handle<> h = r.state.resume_point;
  r.state.resume_point = {};
  ++resuming_;
  if (h) h.resume();
  --resuming_;
  // The resumed handle need not be the outermost coroutine, so completion and errors are read from
  // the root.
  auto root = r.routine.handle();
  if (root.done()) {
    r.state.finished = true;
    if (auto error = root.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        log::error("routine stopped by an error: {}", e.what());
      } catch (...) {
        log::error("routine stopped by an unknown error");
      }
    }
  }
}

void Engine::run_routines(RoutineState::Wait phase) {
  // Ready routines are collected before the first is resumed, since a resumed routine may start
  // others and grow routines_.
  const auto frame = clock_.frame_count_;
  std::vector<RunningRoutine*> ready;
  for (auto& r : routines_) {
    RoutineState& s = r->state;
    if (s.finished || s.cancelled || !s.resume_point) continue;
    bool go = false;
    if (phase == RoutineState::Wait::EndOfFrame) {
      // This wait skips the wait_frame test below, so one begun earlier in the frame can end in
      // the same frame.
      go = s.wait == RoutineState::Wait::EndOfFrame;
    } else if (s.wait_frame < frame) {
      switch (s.wait) {
        case RoutineState::Wait::NextFrame: go = true; break;
        case RoutineState::Wait::GameTime: go = clock_.game_seconds_ >= s.until; break;
        case RoutineState::Wait::RealTime: go = clock_.real_seconds_ >= s.until; break;
        case RoutineState::Wait::Condition: go = !s.condition || s.condition(); break;
        default: break;
      }
    }
    if (go) ready.push_back(r.get());
  }
  // Routines resumed here may stop others; those are skipped.
  for (RunningRoutine* r : ready)
    if (!r->state.cancelled && !r->state.finished) resume(*r);
  sweep_routines();
}

void Engine::sweep_routines() {
  // Never free a coroutine frame while a routine is running: it may be that very frame.
  if (resuming_ > 0) return;
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const auto& r) { return r->state.finished || r->state.cancelled; }),
                  routines_.end());
}

// Sets a flag and leaves the freeing to sweep_routines(). A routine that stops itself therefore
// runs on to its next wait and is not resumed after that. An unknown id has no effect.
void Engine::stop_routine(RoutineId id) {
  for (auto& r : routines_)
    if (r->id == id) r->state.cancelled = true;
}

void Engine::stop_routines(const Component& owner, std::string_view name) {
  for (auto& r : routines_)
    if (r->owner == owner.id() && (name.empty() || r->name == name)) r->state.cancelled = true;
}

bool Engine::is_routine_running(RoutineId id) const {
  for (const auto& r : routines_)
    if (r->id == id) return !r->state.finished && !r->state.cancelled;
  return false;
}

// Leaves out routines that are flagged but still await a sweep.
std::size_t Engine::running_routine_count() const {
  std::size_t n = 0;
  for (const auto& r : routines_)
    if (!r->state.finished && !r->state.cancelled) ++n;
  return n;
}

}  // namespace engine
