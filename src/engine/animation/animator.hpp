#pragma once
// A state-machine animator: it runs the states of an AnimationGraph, holds the parameter
// values, follows the transitions whose conditions hold, and calls timed events on its states.
// Most of this game drives it from code (play, cross_fade, parameters).
//
// The AnimationSystem advances every active, enabled animator after on_frame() (and the routines),
// by the frame's game time (real time with TimeBasis::RealTime) times `speed()`. Each
// advance first takes at most one transition per layer, then moves the states on and fires the
// events they passed. play() and cross_fade() take effect at once.
#include "engine/animation/animation_graph.hpp"
#include "engine/component.hpp"

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimationStateInfo {
  std::string name;  // empty when the layer plays nothing
  int layer = 0;
  /// 0 at the start, 1 at the end of the first pass; keeps counting up over loops (and past 1).
  float normalized_time = 0.0f;
  float length = 0.0f;
  bool loop = false;
  float speed = 1.0f;
  bool valid() const { return !name.empty(); }
};

class Animator : public Component {
 public:
  enum class TimeBasis { Normal, RealTime };
  using EventCallback = std::function<void()>;
  /// For play(): keep the time when that state is already playing, else start it from 0.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
  /// Entered states remembered by entered_states().
  static constexpr std::size_t kEnteredStateMemory = 64;

  TimeBasis time_basis = TimeBasis::Normal;

  /// Runs `controller` from its default states with its default parameter values.
  void set_controller(std::shared_ptr<AnimationGraph> controller);
  /// The controller (an empty one of this animator's own is made when there is none).
  AnimationGraph& controller();
  bool has_controller() const { return controller_ != nullptr; }

  // --- Parameters. An unknown name is logged once; setting it declares it. ---
  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;
  void set_integer(std::string_view name, int value);
  int get_integer(std::string_view name) const;
  void set_float(std::string_view name, float value);
  float get_float(std::string_view name) const;
  /// Raised until a transition uses it or reset_trigger() clears it.
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  bool is_trigger_set(std::string_view name) const;
  bool has_parameter(std::string_view name) const;

  // --- States ---
  /// Jumps to `state` on `layer` (-1: the first layer that has it) at `normalized_time`.
  /// An unknown state is logged once and nothing changes.
  void play(std::string_view state, int layer = -1, float normalized_time = kKeepTime);
  /// Blends into `state` over `duration_seconds`, starting it at `normalized_time`. Nothing
  /// changes when that state is already playing or being faded in.
  void cross_fade(std::string_view state, float duration_seconds, int layer = -1, float normalized_time = 0.0f);
  /// Transitions of this animator alone, tried after the controller's.
  void add_transition(AnimationTransition transition);
  void add_transition(std::string from, std::string to, AnimationCondition condition, float duration_seconds = 0.0f);
  void add_transition(std::string from, std::string to, std::function<bool(const Animator&)> condition,
                      float duration_seconds = 0.0f);

  AnimationStateInfo current_state(int layer = 0) const;
  /// The state being faded in (invalid when there is no cross-fade).
  AnimationStateInfo next_state(int layer = 0) const;
  bool is_in_transition(int layer = 0) const;
  bool is_in_state(std::string_view name, int layer = 0) const;
  int layer_count() const;
  /// The states started (played, faded into, transitioned to), oldest first.
  const std::deque<std::string>& entered_states() const { return entered_; }

  float speed() const { return speed_; }
  /// 0 or more; other values are refused with an error.
  void set_speed(float speed);

  // --- Timed events: fire when `state` passes `normalized_time` (0 to 1), once per loop. ---
  int add_event(std::string state, float normalized_time, EventCallback callback, int layer = 0);
  /// Sends `message` (with `argument`) to this animator's object, like an animation key frame.
  int add_event(std::string state, float normalized_time, std::string message, std::any argument = {}, int layer = 0);
  void remove_event(int id);
  void clear_events() { events_.clear(); }

  /// Advances by `dt` seconds of the animator's clock (the AnimationSystem calls this).
  void update(float dt);

  void on_create() override;

 private:
  struct Value {
    std::string name;
    AnimationParameterType type;
    float value;
  };
  struct Event {
    int id;
    int layer;
    std::string state;
    float at;
    EventCallback callback;
    std::string message;
    std::any argument;
  };
  struct LayerRuntime {
    int state = -1;
    double time = 0.0;
    bool fresh = false;  // entered since the last advance: an event at its start time fires
    int next = -1;
    double next_time = 0.0;
    bool next_fresh = false;
    double fade_duration = 0.0;
    double fade_elapsed = 0.0;
    std::uint64_t generation = 0;  // changes whenever the layer's states change
  };
  struct Firing {
    EventCallback callback;
    std::string message;
    std::any argument;
  };

  void sync_layers();
  bool find_state(std::string_view state, int layer, int& found_layer, int& found_state) const;
  const AnimationStateDef* def(int layer, int state) const;
  AnimationStateInfo info(int layer, int state, double time) const;
  void enter(int layer, int state, double normalized_time);
  void begin_fade(int layer, int state, double duration, double normalized_time);
  void note_entered(int layer, int state);
  bool try_transitions(int layer);
  bool transition_holds(const AnimationTransition& t, int layer) const;
  void collect_events(int layer, int state, double from, double to, bool include_start, std::vector<Firing>& out) const;
  Value* value(std::string_view name, AnimationParameterType type, bool declare);
  const Value* value(std::string_view name) const;
  float read(std::string_view name, AnimationParameterType type) const;
  void warn_once(const std::string& what) const;

  std::shared_ptr<AnimationGraph> controller_;
  std::vector<Value> values_;
  std::vector<LayerRuntime> layers_;
  std::vector<AnimationTransition> transitions_;
  std::vector<Event> events_;
  int next_event_id_ = 1;
  float speed_ = 1.0f;
  std::deque<std::string> entered_;
  bool registered_ = false;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
