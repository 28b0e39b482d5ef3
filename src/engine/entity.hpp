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

class Entity final : public Object {
 public:
  Entity(Engine& engine, std::string name);
  ~Entity() override;

  std::string name;
  std::string tag = "Untagged";
  /// Physics and rendering layer, 0 to 31.
  int layer = 0;

  Engine& engine() const { return engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool active() const { return active_; }
  /// True when this object and all its parents are active.
  bool active_in_tree() const;
  void set_active(bool active);
  bool has_tag(std::string_view t) const { return tag == t; }
  bool is_destroying() const { return destroying_; }

  Entity* parent() const { return parent_; }
  const std::vector<Entity*>& children() const { return children_; }
  /// Moves this object under `parent` (null: to the root). With `world_position_stays`, the world
  /// position and rotation are kept; otherwise the local ones are.
  void set_parent(Entity* parent, bool world_position_stays = true);
  /// Child by name, or by a path of names separated by '/' ("Panel/Button"); inactive ones too.
  Entity* find_child(std::string_view path) const;
  int sibling_index() const;
  void set_sibling_index(int index);
  bool is_child_of(const Entity& ancestor) const;

  template <typename T, typename... Args>
  T& add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }

  template <typename T>
  T* find() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroying()) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> find_all() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroying()) out.push_back(t);
    return out;
  }
  /// This object's component or the first found depth-first below it.
  template <typename T>
  T* find_below(bool include_inactive = false) const {
    if (!include_inactive && !active_in_tree()) return nullptr;
    if (auto* t = find<T>()) return t;
    for (auto* child : children_)
      if (auto* t = child->find_below<T>(include_inactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> find_all_below(bool include_inactive = false) const {
    std::vector<T*> out;
    collect_in_children<T>(out, include_inactive);
    return out;
  }
  template <typename T>
  T* find_above() const {
    for (const Entity* o = this; o; o = o->parent_)
      if (auto* t = o->find<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Delivers a named message to every component of this object that answers it ("Damage",
  /// "PlayDeathAnimation", "OnAIDeath"). Answers whether any did; no receiver is not an error.
  bool notify(std::string_view message, const std::any& argument = {});
  /// The same, to this object and everything below it.
  bool notify_downwards(std::string_view message, const std::any& argument = {});
  /// The same, to this object and each of its parents.
  bool notify_upwards(std::string_view message, const std::any& argument = {});

 private:
  friend class Engine;

  template <typename T>
  void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_tree()) return;
    for (auto* t : find_all<T>()) out.push_back(t);
    for (auto* child : children_) child->collect_in_children<T>(out, include_inactive);
  }
  void attach(std::unique_ptr<Component> component);

  Engine& engine_;
  Transform transform_;
  Scene* scene_ = nullptr;
  Entity* parent_ = nullptr;
  std::vector<Entity*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool destroying_ = false;
  bool pending_create_ = false;  // created inside a batch whose on_create has not run yet
};

}  // namespace engine
