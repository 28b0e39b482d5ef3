#pragma once
// A scene object: name, tag, layer, active flag, place in the hierarchy, transform and components.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/transform.hpp"

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Engine;
class Scene;

class GameObject final : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  /// Physics and rendering layer, 0 to 31.
  int layer = 0;

  Engine& engine() const { return engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool active_self() const { return active_self_; }
  /// True when this object and all its parents are active.
  bool active_in_hierarchy() const;
  void set_active(bool active);
  bool compare_tag(std::string_view t) const { return tag == t; }
  bool is_destroying() const { return destroying_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  /// Moves this object under `parent` (null: to the root). With `world_position_stays`, the world
  /// position and rotation are kept; otherwise the local ones are.
  void set_parent(GameObject* parent, bool world_position_stays = true);
  /// Child by name, or by a path of names separated by '/' ("Panel/Button"); inactive ones too.
  GameObject* find_child(std::string_view path) const;
  int sibling_index() const;
  void set_sibling_index(int index);
  bool is_child_of(const GameObject& ancestor) const;

  template <typename T, typename... Args>
  T& add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }

  template <typename T>
  T* get_component() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroying()) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroying()) out.push_back(t);
    return out;
  }
  /// This object's component or the first found depth-first below it.
  template <typename T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (auto* child : children_)
      if (auto* t = child->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    collect_in_children<T>(out, include_inactive);
    return out;
  }
  template <typename T>
  T* get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->get_component<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Delivers a named message to every component of this object that answers it ("Damage",
  /// "PlayDeathAnimation", "OnAIDeath"). Answers whether any did; no receiver is not an error.
  bool send_message(std::string_view message, const std::any& argument = {});
  /// The same, to this object and everything below it.
  bool broadcast_message(std::string_view message, const std::any& argument = {});
  /// The same, to this object and each of its parents.
  bool send_message_upwards(std::string_view message, const std::any& argument = {});

 private:
  friend class Engine;

  template <typename T>
  void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy()) return;
    for (auto* t : get_components<T>()) out.push_back(t);
    for (auto* child : children_) child->collect_in_children<T>(out, include_inactive);
  }
  void attach(std::unique_ptr<Component> component);

  Engine& engine_;
  Transform transform_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_self_ = true;
  bool destroying_ = false;
  bool pending_awake_ = false;  // created inside a batch whose awake has not run yet
};

}  // namespace engine
