#pragma once
// The data an Animator runs: layers of named states (length, loop, speed), the parameters with
// their defaults, and transitions between states driven by the parameters or by exit times.
// A controller may be shared by many animators (every bot's body); the parameter values and the
// playing states belong to each animator.
//
//   auto c = std::make_shared<engine::AnimationGraph>();
//   c->add_state("Idle", 1.0f, true).add_state("Fire", 0.3f).add_int("UpperState").add_trigger("Grenade");
//   c->add_transition({"Idle", "Fire", {engine::AnimationCondition::int_equals("UpperState", 1)}});
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;

enum class AnimationParameterType { Bool, Int, Float, Trigger };

struct AnimationParameter {
  std::string name;
  AnimationParameterType type = AnimationParameterType::Bool;
  float default_value = 0.0f;  // bools and triggers: 0 or 1
};

struct AnimationCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  std::string parameter;
  Mode mode = Mode::If;
  float threshold = 0.0f;

  /// A bool is true, or a trigger is set (the transition then uses it up).
  static AnimationCondition is_true(std::string parameter) { return {std::move(parameter), Mode::If}; }
  static AnimationCondition is_false(std::string parameter) { return {std::move(parameter), Mode::IfNot}; }
  static AnimationCondition trigger(std::string parameter) { return {std::move(parameter), Mode::If}; }
  static AnimationCondition int_equals(std::string parameter, int value) {
    return {std::move(parameter), Mode::Equals, static_cast<float>(value)};
  }
  static AnimationCondition not_equals(std::string parameter, float value) {
    return {std::move(parameter), Mode::NotEqual, value};
  }
  static AnimationCondition greater(std::string parameter, float value) {
    return {std::move(parameter), Mode::Greater, value};
  }
  static AnimationCondition less(std::string parameter, float value) { return {std::move(parameter), Mode::Less, value}; }
};

struct AnimationTransition {
  /// The state it leaves, or kAnyState for "from whichever state is playing".
  std::string from;
  std::string to;
  /// All must hold.
  std::vector<AnimationCondition> conditions;
  /// Cross-fade length in seconds (0: a cut).
  float duration = 0.0f;
  /// Also (or, without conditions, only) wait until the state reaches `exit_time` (normalized;
  /// for a looping state, that point of each loop).
  bool has_exit_time = false;
  float exit_time = 1.0f;
  int layer = 0;
  /// For transitions from kAnyState: may it restart the state that is already playing?
  bool can_transition_to_self = false;
  /// An extra test written in code (optional).
  std::function<bool(const Animator&)> predicate;
};

struct AnimationStateDef {
  std::string name;
  /// Seconds at speed 1 (at least 0.0001).
  float length = 1.0f;
  bool loop = false;
  float speed = 1.0f;
};

class AnimationGraph {
 public:
  static constexpr std::string_view kAnyState = "Any State";

  struct Layer {
    std::string name;
    std::vector<AnimationStateDef> states;
    int default_state = 0;  // index; -1 when the layer has no state
  };

  AnimationGraph();

  /// Adds a layer and answers its index (layer 0, "Base Layer", always exists).
  int add_layer(std::string name);
  /// Adds a state to a layer (the layer's first state is its default). A state of the same name
  /// in that layer is replaced. An unknown layer is logged and the state goes nowhere.
  AnimationGraph& add_state(std::string name, float length, bool loop = false, int layer = 0, float speed = 1.0f);
  AnimationGraph& set_default_state(std::string_view name, int layer = 0);
  AnimationGraph& add_bool(std::string name, bool default_value = false);
  AnimationGraph& add_int(std::string name, int default_value = 0);
  AnimationGraph& add_float(std::string name, float default_value = 0.0f);
  AnimationGraph& add_trigger(std::string name);
  AnimationGraph& add_transition(AnimationTransition transition);

  const std::vector<Layer>& layers() const { return layers_; }
  const std::vector<AnimationParameter>& parameters() const { return parameters_; }
  const std::vector<AnimationTransition>& transitions() const { return transitions_; }
  /// Index of the state in the layer, or -1.
  int state_index(int layer, std::string_view name) const;
  int layer_index(std::string_view name) const;
  const AnimationParameter* parameter(std::string_view name) const;

 private:
  std::vector<Layer> layers_;
  std::vector<AnimationParameter> parameters_;
  std::vector<AnimationTransition> transitions_;
};

}  // namespace engine
