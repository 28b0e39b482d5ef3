/*
 * Builds and checks the data of an animation controller. States live inside layers and are found
 * by name, while parameters and transitions sit in flat lists. The adders return the graph so that
 * calls can be chained; bad input is logged and then either corrected or dropped, so a chain
 * carries on after a mistake. The lookups scan in order and answer -1 or null when nothing
 * matches.
 */
#include "engine/animation/animation_graph.hpp"

#include "engine/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kMinLength = 0.0001f;
}  // namespace

// Layer 0 exists from the start, so the default layer argument is valid without a call to
// add_layer(). Its default state is -1 until a state is added.
AnimationGraph::AnimationGraph() { layers_.push_back({"Base Layer", {}, -1}); }

int AnimationGraph::add_layer(std::string name) {
  layers_.push_back({std::move(name), {}, -1});
  return static_cast<int>(layers_.size()) - 1;
}

AnimationGraph& AnimationGraph::add_state(std::string name, float length, bool loop, int layer, float speed) {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
    log::error("animator controller: state '{}' is for layer {}, which does not exist", name, layer);
    return *this;
  }
  // The finite test is needed as well, since a NaN compares false with the minimum and would slip
  // through. Zero, negative and infinite lengths also become 0.0001.
  if (!std::isfinite(length) || length < kMinLength) {
    log::warn("animator controller: state '{}' has length {}; using {}", name, length, kMinLength);
    length = kMinLength;
  }
  // Zero is allowed here; only negative and non-finite speeds fall back to 1.
  if (!std::isfinite(speed) || speed < 0.0f) {
    log::warn("animator controller: state '{}' has speed {}; using 1", name, speed);
    speed = 1.0f;
  }
  Layer& l = layers_[static_cast<std::size_t>(layer)];
  AnimationStateDef def{std::move(name), length, loop, speed};
  const int existing = state_index(layer, def.name);
  if (existing >= 0) {
    // Replaced in place, so the indices of the other states and the layer's default state stay
    // valid.
    l.states[static_cast<std::size_t>(existing)] = std::move(def);
  } else {
    l.states.push_back(std::move(def));
    if (l.default_state < 0) l.default_state = 0;
  }
  return *this;
}

AnimationGraph& AnimationGraph::set_default_state(std::string_view name, int layer) {
  // state_index() answers -1 for an unknown layer as well as an unknown name, so the layer index
  // used below is in range.
  const int index = state_index(layer, name);
  if (index < 0) {
    log::error("animator controller: default state '{}' is not in layer {}", name, layer);
    return *this;
  }
  layers_[static_cast<std::size_t>(layer)].default_state = index;
  return *this;
}

AnimationGraph& AnimationGraph::add_bool(std::string name, bool default_value) {
  parameters_.push_back({std::move(name), AnimationParameterType::Bool, default_value ? 1.0f : 0.0f});
  return *this;
}
AnimationGraph& AnimationGraph::add_int(std::string name, int default_value) {
  // Ints share the float field with the other kinds, which is exact up to 16777216 in magnitude;
  // 16777217 would be stored as 16777216.
  parameters_.push_back({std::move(name), AnimationParameterType::Int, static_cast<float>(default_value)});
  return *this;
}
AnimationGraph& AnimationGraph::add_float(std::string name, float default_value) {
  parameters_.push_back({std::move(name), AnimationParameterType::Float, default_value});
  return *this;
}
AnimationGraph& AnimationGraph::add_trigger(std::string name) {
  parameters_.push_back({std::move(name), AnimationParameterType::Trigger, 0.0f});
  return *this;
}

AnimationGraph& AnimationGraph::add_transition(AnimationTransition transition) {
  if (transition.layer < 0 || transition.layer >= static_cast<int>(layers_.size())) {
    log::error("animator controller: transition '{}' -> '{}' is for layer {}, which does not exist", transition.from,
               transition.to, transition.layer);
    return *this;
  }
  // One of the three is enough: a condition, an exit time or a predicate. The state names are not
  // looked up here, so a transition may be added before its states.
  if (transition.conditions.empty() && !transition.has_exit_time && !transition.predicate) {
    // It would fire on every frame.
    log::error("animator controller: transition '{}' -> '{}' has no condition and no exit time; ignored",
               transition.from, transition.to);
    return *this;
  }
  transitions_.push_back(std::move(transition));
  return *this;
}

int AnimationGraph::state_index(int layer, std::string_view name) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  const auto& states = layers_[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimationGraph::layer_index(std::string_view name) const {
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Answers the first parameter of that name. The pointer goes into the vector, so adding another
// parameter may invalidate it.
const AnimationParameter* AnimationGraph::parameter(std::string_view name) const {
  for (const auto& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace engine
