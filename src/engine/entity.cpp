/*
 * Keeps the entity tree and passes messages through it. Parents and children refer to each other
 * by raw pointers, so relinking has to update both sides, while components are owned by their
 * entity. Changes that affect activity or add a component are reported to the engine, which then
 * runs the hooks.
 */
#include "engine/entity.hpp"

#include "engine/engine.hpp"

#include <algorithm>

namespace engine {

Entity::Entity(Engine& engine, std::string object_name)
    : name(std::move(object_name)), engine_(engine), transform_(*this) {}

Entity::~Entity() = default;

bool Entity::active_in_tree() const {
  for (const Entity* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

// Under an inactive ancestor the effective state is false before and after, so the flag is stored
// and no hook runs yet.
void Entity::set_active(bool active) {
  if (active_ == active) return;
  const bool was_active = active_in_tree();
  active_ = active;
  engine_.on_active_changed(*this, was_active);
}

void Entity::set_parent(Entity* new_parent, bool world_position_stays) {
  if (new_parent == parent_ || new_parent == this) return;
  if (new_parent && new_parent->is_child_of(*this)) return;  // would make a cycle
  const bool was_active = active_in_tree();
  // World values must be read before relinking, because they depend on the old parent.
  const glm::vec3 position = transform_.position();
  const glm::quat rotation = transform_.rotation();
  const glm::vec3 scale = transform_.world_scale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = new_parent;
  if (parent_) {
    parent_->children_.push_back(this);
    // The subtree adopts the parent's scene, which decides whether a scene load destroys it.
    // Detaching to no parent leaves the scene unchanged.
    scene_ = parent_->scene_;
    std::vector<Entity*> stack(children_.begin(), children_.end());
    while (!stack.empty()) {
      Entity* o = stack.back();
      stack.pop_back();
      o->scene_ = scene_;
      stack.insert(stack.end(), o->children_.begin(), o->children_.end());
    }
  }
  if (world_position_stays) {
    transform_.set_position(position);
    transform_.set_rotation(rotation);
    const glm::vec3 parent_scale = parent_ ? parent_->transform_.world_scale() : glm::vec3(1.0f);
    // A world scale of 2 under a parent scale of 4 gives 0.5; the floor prevents division by zero.
    transform_.local_scale = scale / glm::max(parent_scale, glm::vec3(1e-6f));
  }
  if (was_active != active_in_tree()) engine_.on_active_changed(*this, was_active);
}

Entity* Entity::find_child(std::string_view path) const {
  // Each path part is matched among direct children, inactive ones included, so "a/b" finds b
  // under a. An empty path gives null.
  const Entity* current = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Entity* next = nullptr;
    for (const Entity* child : current->children_)
      if (!child->destroying_ && child->name == part) { next = child; break; }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return current == this ? nullptr : const_cast<Entity*>(current);
}

int Entity::sibling_index() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Entity::set_sibling_index(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after removal: in A, B, C, moving A to 2 gives B, C, A, and an index of 5 does the
  // same.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

bool Entity::is_child_of(const Entity& ancestor) const {
  for (const Entity* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

void Entity::attach(std::unique_ptr<Component> component) {
  // Set before the engine is told, since on_create() may run inside that call.
  component->entity_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  engine_.on_component_attached(ref);
}

bool Entity::notify(std::string_view message, const std::any& argument) {
  if (destroying_) return false;
  bool handled = false;
  // Index walk: a handler may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->is_destroying()) continue;
    // The call stands before the "or", so later components still receive a message that was
    // already handled.
    handled = c->receive_message(message, argument) || handled;
  }
  return handled;
}

bool Entity::notify_downwards(std::string_view message, const std::any& argument) {
  bool handled = notify(message, argument);
  // Copied because a handler may add or move children during the walk.
  const std::vector<Entity*> snapshot = children_;
  for (Entity* child : snapshot) handled = child->notify_downwards(message, argument) || handled;
  return handled;
}

bool Entity::notify_upwards(std::string_view message, const std::any& argument) {
  bool handled = false;
  for (Entity* o = this; o; o = o->parent_) handled = o->notify(message, argument) || handled;
  return handled;
}

}  // namespace engine
