#pragma once
// The engine: owns the scene objects, runs the frame loop and the routines, loads scenes, and
// holds the platform services (time, random, saved keys, resources, device, analytics).
//
// One frame (`step_frame`):
//   1. time advances; 2. pending on_start()s; 3. physics steps: on_physics_step() of every component,
//   then each subsystem's on_physics_step() (contacts are delivered there); 4. pending on_start()s;
//   5. subsystems' before_frame(); 6. on_frame(); 7. routines waiting on a frame, a time or a
//   condition resume; 8. subsystems' after_routines(); 9. after_frame(); 10. end-of-frame routines;
//   11. subsystems' at_frame_end(); 12. destroyed objects and components go; 13. a pending scene
//   load replaces the active scene.
// Changes made while the objects are walked (new objects, destruction, loads) are queued and take
// effect at the points above, never in the middle of a walk.
#include "engine/entity.hpp"
#include "engine/template.hpp"
#include "engine/random.hpp"
#include "engine/text_resources.hpp"
#include "engine/routine.hpp"
#include "engine/scene.hpp"
#include "engine/subsystem.hpp"
#include "engine/frame_clock.hpp"
#include "engine/wall_clock.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Prefs;
class Device;
class Analytics;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine most recently constructed and still alive (for class-wide operations of the game).
  static Engine& current();
  static bool has_current();

  // --- Services ---
  FrameClock& clock() { return clock_; }
  /// The date and time of day (the daily bonus, rentals); see wall_clock.hpp.
  WallClock& wall_clock() { return wall_clock_; }
  Random& random() { return random_; }
  Prefs& prefs() { return *prefs_; }
  void set_prefs(std::unique_ptr<Prefs> prefs);
  TextResources& resources() { return resources_; }
  void set_resources(TextResources resources) { resources_ = std::move(resources); }
  Device& device() { return *device_; }
  void set_device(std::unique_ptr<Device> device);
  Analytics& analytics() { return *analytics_; }
  void set_analytics(std::unique_ptr<Analytics> analytics);
  /// The platform's own data directory (all saved state and documents live under it).
  const std::filesystem::path& data_directory() const { return data_directory_; }
  void set_data_directory(std::filesystem::path dir) { data_directory_ = std::move(dir); }

  template <typename T, typename... Args>
  T& add_subsystem(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    subsystems_.push_back(std::move(owned));
    subsystem_index_[std::type_index(typeid(T))] = &ref;
    return ref;
  }
  template <typename T>
  T* subsystem() const {
    auto it = subsystem_index_.find(std::type_index(typeid(T)));
    return it == subsystem_index_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- Objects ---
  /// A new object in the active scene (under `parent` if given). Inside a scene build or a
  /// template copy its on_create() waits until the whole batch exists.
  Entity& create_entity(std::string name, Entity* parent = nullptr);
  /// Copies a template into the scene at a world position and rotation, under `parent` if given.
  Entity& spawn(const Template& entity_template, const glm::vec3& position = glm::vec3(0.0f),
                          const glm::quat& rotation = glm::quat(1, 0, 0, 0), Entity* parent = nullptr);
  /// Destroys the object (and its children) at the end of the frame, or after `delay` game seconds.
  void destroy(Entity& object, float delay = 0.0f);
  void destroy(Component& component);
  /// Keeps a root object (and its children) alive across scene loads.
  void keep_across_scenes(Entity& object);

  /// First active object with this name, or null.
  Entity* find(std::string_view name) const;
  Entity* find_tagged(std::string_view tag) const;
  std::vector<Entity*> find_all_tagged(std::string_view tag) const;
  template <typename T>
  T* find_first(bool include_inactive = false) const {
    for (auto* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && !c->is_destroying() &&
                                          (include_inactive || c->is_live()))
        return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> find_every(bool include_inactive = false) const {
    std::vector<T*> out;
    for (auto* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && !c->is_destroying() &&
                                          (include_inactive || c->is_live()))
        out.push_back(t);
    return out;
  }
  /// Every live object, in creation order.
  std::vector<Entity*> entities() const;
  std::size_t entity_count() const { return objects_.size(); }

  /// Opens a batch: objects created until the matching `end_batch` are created together at its end.
  void begin_batch() { ++batch_depth_; }
  void end_batch();

  // --- Scenes ---
  /// Adds a scene to the build list; its build index is its position in the list.
  void add_scene(std::string name, SceneBuilder builder);
  int scene_count_in_build() const { return static_cast<int>(build_list_.size()); }
  /// Replaces the active scene; outside a frame at once, inside a frame at the frame's end.
  /// An unknown name or index is logged and ignored.
  bool load_scene(std::string_view name);
  bool load_scene(int build_index);
  /// Loads in the background: the new scene replaces the old one on a later frame.
  std::shared_ptr<SceneLoad> load_scene_in_background(std::string_view name);
  std::shared_ptr<SceneLoad> load_scene_in_background(int build_index);
  const Scene& active_scene() const { return *active_scene_; }

  // --- Frames ---
  /// Runs one frame of `real_dt` seconds of real time.
  void step_frame(float real_dt);
  /// The application lost focus: every active component hears on_focus_lost().
  void send_focus_lost();
  bool in_frame() const { return in_frame_; }
  /// The game asks to end (a menu's quit button); the client closes its window after the frame.
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  /// Wall-clock seconds the last frame spent in its physics steps (for the client's frame-time overlay).
  double last_physics_seconds() const { return last_physics_seconds_; }

  // --- Routines (used by Component) ---
  RoutineId start_routine(Component& owner, Routine routine, std::string name = {});
  void stop_routine(RoutineId id);
  void stop_routines(const Component& owner, std::string_view name = {});
  bool is_routine_running(RoutineId id) const;
  std::size_t running_routine_count() const;

  // --- Lifecycle plumbing (used by Entity and Component) ---
  void on_component_attached(Component& component);
  void on_active_changed(Entity& object, bool was_active);
  void on_enabled_changed(Component& component);

 private:
  struct RunningRoutine {
    RoutineId id = 0;
    ObjectId owner = 0;
    std::string name;
    Routine routine;
    RoutineState state;
  };
  struct PendingLoad {
    int build_index = -1;
    std::shared_ptr<SceneLoad> operation;  // null for an immediate load
    int frames_left = 0;
  };
  struct DelayedDestroy {
    WeakRef<Entity> object;
    double at = 0.0;
  };

  void run_on_create(Entity& object);
  void activate_component(Component& component);
  void deactivate_component(Component& component);
  void run_pending_starts();
  void run_routines(RoutineState::Wait phase);
  void resume(RunningRoutine& routine);
  void sweep_routines();
  void mark_destroyed(Entity& object);
  void delete_destroyed();
  void process_scene_load();
  void perform_load(int build_index);
  int scene_index(std::string_view name) const;
  void for_each_active_component(void (Component::*hook)());

  FrameClock clock_;
  WallClock wall_clock_;
  Random random_;
  TextResources resources_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Analytics> analytics_;
  std::filesystem::path data_directory_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  std::unordered_map<std::type_index, Subsystem*> subsystem_index_;

  std::vector<std::unique_ptr<Entity>> objects_;
  std::vector<Component*> components_;        // creation order; walked by the frame hooks
  std::vector<WeakRef<Component>> pending_start_;
  std::vector<WeakRef<Entity>> pending_create_;
  std::vector<DelayedDestroy> delayed_destroys_;
  bool has_destroyed_ = false;
  int batch_depth_ = 0;

  std::vector<std::pair<std::string, SceneBuilder>> build_list_;
  std::unique_ptr<Scene> active_scene_;
  Scene persistent_scene_{"Persistent", -1};
  std::vector<PendingLoad> pending_loads_;

  std::vector<std::unique_ptr<RunningRoutine>> routines_;
  RoutineId next_routine_id_ = 1;
  bool in_frame_ = false;
  double last_physics_seconds_ = 0.0;
  bool quit_requested_ = false;
  bool in_end_of_frame_ = false;
  int resuming_ = 0;
  Engine* previous_current_ = nullptr;
};

/// Registers `self` as the one `instance` of its class. When another live one is registered
/// already, destroys `self`'s object and answers false ("a second object destroys itself").
template <typename T>
bool register_single_instance(WeakRef<T>& instance, T& self) {
  if (T* existing = instance.get(); existing && existing != &self) {
    self.engine().destroy(self.entity());
    return false;
  }
  instance = &self;
  return true;
}

}  // namespace engine
