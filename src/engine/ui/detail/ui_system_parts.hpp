#pragma once
// The interface system's private parts, shared by the files that make it up: the state of a
// pointer, the interface components of a visited object, what a walk carries down the tree, and
// the walk itself, and the lookup of the handlers under a pointer.
#include "engine/ui/ui_system.hpp"

#include "engine/ui/clip_area.hpp"
#include "engine/ui/layout_node.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_root.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace engine {

struct UiSystem::PointerState {
  int id = 0;
  bool down = false;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
  glm::vec2 press_position{0.0f};
  WeakRef<Entity> press_target;  // press target under the press
  WeakRef<Entity> press_object;  // the object that took the press
  WeakRef<Entity> drag_object;
  bool eligible_for_click = false;
  bool dragging = false;
  std::vector<WeakRef<Entity>> hovered;  // the hit object and its parents
};

struct UiSystem::Parts {
  UiRect* rect = nullptr;
  UiRoot* canvas = nullptr;
  UiGroup* group = nullptr;
  ClipArea* mask = nullptr;
  Visual* graphic = nullptr;
  Interactive* selectable = nullptr;
};

struct UiSystem::CachedParts {
  ObjectId object_id = 0;
  std::vector<ObjectId> component_ids;
  std::vector<Widget*> ui;
};

struct UiSystem::Context {
  float alpha = 1.0f;
  bool blocks = true;
  bool interactable = true;
  std::optional<Rect> clip;
  int sort_order = 0;
  bool overlay = true;
};

// ---------------------------------------------------------------------------------------------
// The walk: every active object under every drawing canvas, in draw order, laid out.

template <typename Visit>
void UiSystem::walk(glm::vec2 screen_size, bool write, Visit&& visit) const {
  walk_cursor_ = 0;
  for (UiRoot* canvas : roots()) {
    Entity& root = canvas->entity();
    const LayoutNode node = LayoutNode::for_canvas(*canvas, screen_size);
    const Parts parts = classify(root);
    if (parts.rect && write) parts.rect->drive_as_root(node.size);
    if (write && canvas->draws_as_overlay() && !root.parent()) {
      // World positions below an overlay canvas are then screen pixels.
      Transform& t = root.transform();
      t.local_position = glm::vec3(screen_size * 0.5f, 0.0f);
      t.local_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
      t.local_scale = glm::vec3(node.scale_factor);
    }
    Context context;
    context.sort_order = canvas->sort_order;
    context.overlay = canvas->draws_as_overlay();
    walk_tree(root, node, parts, context, write, visit);
  }
}

template <typename Visit>
void UiSystem::walk_tree(Entity& object, const LayoutNode& node, const Parts& parts, Context context,
                         bool write, Visit& visit) const {
  if (parts.canvas && node.root_canvas != parts.canvas) {
    if (!parts.canvas->is_live()) return;
    if (parts.canvas->own_draw_order) context.sort_order = parts.canvas->sort_order;
  }
  if (const UiGroup* g = parts.group) {
    const float a = std::clamp(std::isnan(g->alpha) ? 0.0f : g->alpha, 0.0f, 1.0f);
    if (g->ignores_outer_groups) {
      context.alpha = a;
      context.blocks = g->blocks_presses;
      context.interactable = g->interactable;
    } else {
      context.alpha *= a;
      context.blocks = context.blocks && g->blocks_presses;
      context.interactable = context.interactable && g->interactable;
    }
  }
  visit(object, node, parts, context);
  if (parts.mask) {
    const Rect m = Rect::bounding(node.screen_corners());
    context.clip = context.clip ? context.clip->intersection(m) : m;
  }
  for (Entity* child : object.children()) {
    if (!child->active() || child->is_destroying()) continue;
    const Parts child_parts = classify(*child);
    const LayoutNode child_node = LayoutNode::for_child(node, *child, child_parts.rect, write);
    walk_tree(*child, child_node, child_parts, context, write, visit);
  }
}

namespace ui_detail {

template <typename H>
bool has_handler(const Entity& o) {
  for (const auto& c : o.components())
    if (c->is_live() && dynamic_cast<H*>(c.get())) return true;
  return false;
}

/// The first object, from `start` up through its parents, with an active handler of type H.
template <typename H>
Entity* find_handler(Entity* start) {
  for (Entity* o = start; o; o = o->parent())
    if (!o->is_destroying() && has_handler<H>(*o)) return o;
  return nullptr;
}

/// Calls `f` on every active handler of type H on `object`. Handlers may destroy objects or load
/// a scene, so only handles are kept across the calls.
template <typename H, typename F>
void send(Entity* object, F&& f) {
  if (!object || object->is_destroying() || !object->active_in_tree()) return;
  std::vector<WeakRef<Component>> targets;
  for (const auto& c : object->components())
    if (c->is_live() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
  for (const auto& t : targets)
    if (Component* c = t.get(); c && c->is_live())
      if (auto* h = dynamic_cast<H*>(c)) f(*h);
}

inline bool contains(const std::vector<Entity*>& list, const Entity* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

}  // namespace ui_detail

}  // namespace engine
