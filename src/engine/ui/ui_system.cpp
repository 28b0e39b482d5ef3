#include "engine/ui/ui_system.hpp"

#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/visual.hpp"
#include "engine/ui/text_field.hpp"
#include "engine/ui/layout_node.hpp"
#include "engine/ui/clip_area.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/interactive.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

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

namespace {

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

bool contains(const std::vector<Entity*>& list, const Entity* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

}  // namespace

UiSystem::Parts UiSystem::classify(const Entity& object) const {
  if (walk_cursor_ >= walk_cache_.size()) walk_cache_.resize(walk_cursor_ + 1);
  CachedParts& cached = walk_cache_[walk_cursor_++];
  const auto& components = object.components();
  bool same = cached.object_id == object.id() && cached.component_ids.size() == components.size();
  for (std::size_t i = 0; same && i < components.size(); ++i) same = components[i]->id() == cached.component_ids[i];
  if (!same) {
    cached.object_id = object.id();
    cached.component_ids.clear();
    cached.ui.clear();
    for (const auto& c : components) {
      cached.component_ids.push_back(c->id());
      if (auto* u = dynamic_cast<Widget*>(c.get())) cached.ui.push_back(u);
    }
  }
  Parts parts;
  for (Widget* u : cached.ui) {
    if (u->is_destroying()) continue;
    const bool on = u->is_live();
    switch (u->ui_role()) {
      case Widget::Role::Rect:
        if (!parts.rect) parts.rect = static_cast<UiRect*>(u);
        break;
      case Widget::Role::UiRoot:
        if (!parts.canvas) parts.canvas = static_cast<UiRoot*>(u);
        break;
      case Widget::Role::Group:
        if (on && !parts.group) parts.group = static_cast<UiGroup*>(u);
        break;
      case Widget::Role::Mask:
        if (on && !parts.mask) parts.mask = static_cast<ClipArea*>(u);
        break;
      case Widget::Role::Visual:
        if (on && !parts.graphic) parts.graphic = static_cast<Visual*>(u);
        break;
      case Widget::Role::Interactive:
        if (on && !parts.selectable) parts.selectable = static_cast<Interactive*>(u);
        break;
      case Widget::Role::Other:
        break;
    }
  }
  return parts;
}

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::of(Engine& engine) {
  if (auto* ui = engine.subsystem<UiSystem>()) return *ui;
  // Input first, so this frame's pointers are applied before the interface routes them.
  Input::of(engine);
  UiSystem& ui = engine.add_subsystem<UiSystem>(engine);
  // Interface and tweens come together, so the first tween never has to add a service mid-frame.
  Tween::of(engine);
  return ui;
}

void UiSystem::set_screen_size(glm::vec2 pixels) {
  if (std::isnan(pixels.x) || std::isnan(pixels.y)) return;
  screen_size_ = glm::max(pixels, glm::vec2(1.0f));
}

void UiSystem::add_root(UiRoot& canvas) {
  std::erase_if(canvases_, [](const WeakRef<UiRoot>& c) { return !c; });
  for (const auto& c : canvases_)
    if (c.get() == &canvas) return;
  canvases_.emplace_back(&canvas);
}

std::vector<UiRoot*> UiSystem::roots() const {
  std::erase_if(canvases_, [](const WeakRef<UiRoot>& c) { return !c; });
  std::vector<UiRoot*> out;
  for (const auto& ref : canvases_) {
    UiRoot* c = ref.get();
    if (c && !c->is_destroying() && !c->entity().is_destroying() && c->is_live() && c->is_root())
      out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const UiRoot* a, const UiRoot* b) {
    return std::make_tuple(a->draws_as_overlay(), a->sort_order, a->id()) <
           std::make_tuple(b->draws_as_overlay(), b->sort_order, b->id());
  });
  return out;
}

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

void UiSystem::layout() const {
  adjust_all();
  walk(screen_size_, true, [](Entity&, const LayoutNode&, const Parts&, const Context&) {});
}

// ---------------------------------------------------------------------------------------------
// Reading

struct UiSystem::RayTargets {
  struct Target {
    Entity* object;
    std::array<glm::vec2, 4> corners;
    std::optional<Rect> clip;
    std::tuple<bool, int, std::size_t> key;  // overlay canvases, then sort order, then draw order
  };
  std::vector<Target> list;
  std::size_t visited = 0;  // the draw order counts every visited object, struck or not
};

void UiSystem::note_ray_target(RayTargets& targets, Entity& object, const LayoutNode& node, const Parts& parts,
                               const Context& context) {
  ++targets.visited;
  const Visual* g = parts.graphic;
  if (!g || !g->catches_presses || !context.blocks) return;
  targets.list.push_back(
      {&object, node.screen_corners(), context.clip, std::make_tuple(context.overlay, context.sort_order, targets.visited)});
}

Entity* UiSystem::topmost(const RayTargets& targets, glm::vec2 position) {
  const RayTargets::Target* best = nullptr;
  for (const RayTargets::Target& t : targets.list) {
    if (t.clip && !t.clip->contains(position)) continue;
    if (!quad_contains(t.corners, position)) continue;
    if (!best || t.key > best->key) best = &t;
  }
  return best ? best->object : nullptr;
}

Entity* UiSystem::press_target_at(glm::vec2 position) const {
  RayTargets targets;
  walk(screen_size_, false, [&](Entity& o, const LayoutNode& node, const Parts& parts, const Context& ctx) {
    note_ray_target(targets, o, node, parts, ctx);
  });
  return topmost(targets, position);
}

std::vector<UiDrawItem> UiSystem::collect_draw_items(glm::vec2 screen_size) const {
  screen_size = glm::max(screen_size, glm::vec2(1.0f));
  std::vector<UiDrawItem> items;
  items.reserve(256);
  // A widget's look is usually the graphic on its own object; one elsewhere is tinted afterwards.
  struct Tint {
    const Visual* graphic;
    InteractionState state;
    glm::vec4 color;
  };
  std::vector<Tint> tints;
  std::vector<const Visual*> drawn;
  drawn.reserve(256);
  walk(screen_size, screen_size == screen_size_,
       [&](Entity& o, const LayoutNode& node, const Parts& parts, const Context& ctx) {
         std::optional<Tint> own_tint;
         if (const Interactive* s = parts.selectable) {
           const InteractionState state = s->state_with_groups(ctx.interactable);
           const Tint tint{nullptr, state, s->tint_for(state)};
           if (s->tinted_visual.id() == 0) {
             own_tint = tint;
           } else if (const Visual* target = s->tinted_visual.get()) {
             tints.push_back(tint);
             tints.back().graphic = target;
           }
         }
         const Visual* g = parts.graphic;
         if (!g) return;
         glm::vec4 color = g->color;
         color.a *= ctx.alpha;
         if (!(color.a > 0.0f)) return;
         const auto corners = node.screen_corners();
         const Rect bounds = Rect::bounding(corners);
         if (ctx.clip && !ctx.clip->overlaps(bounds)) return;
         const Text* text = g->visual_kind() == Visual::Kind::Text ? static_cast<const Text*>(g) : nullptr;
         if (text && text->text.empty()) return;

         UiDrawItem item;
         item.kind = text ? UiDrawItem::Kind::Text : UiDrawItem::Kind::Image;
         item.object = &o;
         item.object_id = o.id();
         item.sort_order = ctx.sort_order;
         item.overlay = ctx.overlay;
         item.corners = corners;
         item.screen_rect = bounds;
         item.center = node.to_screen_point(node.local_rect().center());
         const glm::vec2 x_axis(node.to_screen[0][0], node.to_screen[0][1]);
         const glm::vec2 y_axis(node.to_screen[1][0], node.to_screen[1][1]);
         item.size = node.size * glm::vec2(glm::length(x_axis), glm::length(y_axis));
         item.rotation_degrees = glm::length(x_axis) > 0.0f ? glm::degrees(std::atan2(x_axis.y, x_axis.x)) : 0.0f;
         // Pixels per canvas unit along the object's own up axis: a scaled object (a card shrunk
         // to fit, a panel unfolding) draws its text and corners at its own scale.
         item.scale_factor = glm::length(y_axis);
         item.color = color;
         item.clip_rect = ctx.clip;
         if (text) {
           item.text = text->text;
           item.font = text->font;
           item.font_size = text->font_size;
           item.font_style = text->font_style;
           item.alignment = text->alignment;
           item.best_fit = text->best_fit;
           item.min_size = text->min_size;
           item.max_size = text->max_size;
           item.line_spacing = text->line_spacing;
         } else {
           const auto* image = static_cast<const Image*>(g);
           item.sprite = image->sprite;
           item.image_type = image->type;
           item.fill_method = image->fill_method;
           item.fill_amount = image->fill_amount();
           item.fill_origin = image->fill_origin;
           item.fill_clockwise = image->fill_clockwise;
           item.preserve_aspect = image->preserve_aspect;
         }
         if (own_tint) {
           item.color *= own_tint->color;
           item.selection_state = own_tint->state;
         }
         items.push_back(std::move(item));
         drawn.push_back(g);
       });
  for (const Tint& t : tints) {
    auto it = std::find(drawn.begin(), drawn.end(), t.graphic);
    if (it == drawn.end()) continue;
    UiDrawItem& item = items[static_cast<std::size_t>(it - drawn.begin())];
    item.color *= t.color;
    item.selection_state = t.state;
  }
  const auto draw_order = [](const UiDrawItem& a, const UiDrawItem& b) {
    return std::make_tuple(a.overlay, a.sort_order) < std::make_tuple(b.overlay, b.sort_order);
  };
  // Only canvases nested with their own sort order put items out of hierarchy order.
  if (!std::is_sorted(items.begin(), items.end(), draw_order)) std::stable_sort(items.begin(), items.end(), draw_order);
  return items;
}

std::vector<InteractiveInfo> UiSystem::interactives(bool only_interactable) const {
  struct Found {
    WeakRef<Entity> object;
    Interactive* selectable;
    Rect bounds;
    glm::vec2 center;
  };
  std::vector<Found> found;
  RayTargets targets;
  const Rect screen{glm::vec2(0.0f), screen_size_};
  walk(screen_size_, false, [&](Entity& o, const LayoutNode& node, const Parts& parts, const Context& ctx) {
    note_ray_target(targets, o, node, parts, ctx);
    Interactive* s = parts.selectable;
    if (!s) return;
    const Rect bounds = Rect::bounding(node.screen_corners());
    const Visual* g = s->graphic();
    const float alpha = (g ? g->color.a : 1.0f) * ctx.alpha;
    if (!(alpha > 0.0f) || !bounds.overlaps(screen)) return;
    if (ctx.clip && !ctx.clip->overlaps(bounds)) return;
    found.push_back({&o, s, bounds, node.to_screen_point(node.local_rect().center())});
  });
  std::vector<InteractiveInfo> out;
  for (const Found& f : found) {
    Entity* o = f.object.get();
    if (!o) continue;
    InteractiveInfo info;
    info.object = o;
    info.name = o->name;
    info.kind = f.selectable->interactive_kind();
    info.screen_rect = f.bounds;
    info.interactable = f.selectable->is_interactable();
    Entity* hit = topmost(targets, f.center);
    Entity* handler = find_handler<PointerDownListener>(hit);
    info.reachable = handler == o;
    if (only_interactable && !info.interactable) continue;
    out.push_back(std::move(info));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Pointers

UiSystem::PointerState& UiSystem::state_for(int pointer_id) {
  if (PointerState* s = find_state(pointer_id)) return *s;
  auto state = std::make_unique<PointerState>();
  state->id = pointer_id;
  pointers_.push_back(std::move(state));
  return *pointers_.back();
}

UiSystem::PointerState* UiSystem::find_state(int pointer_id) const {
  for (const auto& s : pointers_)
    if (s->id == pointer_id) return s.get();
  return nullptr;
}

void UiSystem::remove_state(int pointer_id) {
  std::erase_if(pointers_, [&](const auto& s) { return s->id == pointer_id; });
}

bool UiSystem::is_pointer_down(int pointer_id) const {
  const PointerState* s = find_state(pointer_id);
  return s && s->down;
}

bool UiSystem::is_pointer_over_ui(int pointer_id) const {
  const PointerState* s = find_state(pointer_id);
  return s && s->down && s->press_target;
}

PointerEvent UiSystem::event_for(const PointerState& state, Entity* current) const {
  PointerEvent e;
  e.pointer_id = state.id;
  e.position = state.position;
  e.delta = state.delta;
  e.press_position = state.press_position;
  e.screen_size = screen_size_;
  e.press_target = state.press_target;
  e.current_target = current;
  e.dragging = state.dragging;
  return e;
}

void UiSystem::update_hover(PointerState& state, Entity* hit, PointerEvent& event) {
  std::vector<Entity*> chain;
  for (Entity* o = hit; o; o = o->parent()) chain.push_back(o);
  std::vector<WeakRef<Entity>> entered;
  for (Entity* o : chain) {
    const bool was = std::any_of(state.hovered.begin(), state.hovered.end(),
                                 [o](const WeakRef<Entity>& h) { return h.get() == o; });
    if (!was) entered.emplace_back(o);
  }
  std::vector<WeakRef<Entity>> left;
  for (const auto& h : state.hovered)
    if (Entity* o = h.get(); o && !contains(chain, o)) left.push_back(h);
  std::vector<WeakRef<Entity>> now(chain.begin(), chain.end());
  state.hovered = now;
  if (state.down) {
    Entity* press = state.press_object.get();
    if (press && !contains(chain, press)) state.eligible_for_click = false;
  }
  for (const auto& h : left) send<PointerExitListener>(h.get(), [&](PointerExitListener& x) { x.on_pointer_exit(event); });
  for (const auto& h : entered)
    send<PointerEnterListener>(h.get(), [&](PointerEnterListener& x) { x.on_pointer_enter(event); });
}

void UiSystem::pointer_down(glm::vec2 position, int pointer_id) {
  if (PointerState* old = find_state(pointer_id); old && old->down) finish(pointer_id, old->position, true);
  PointerState& s = state_for(pointer_id);
  Entity* hit = press_target_at(position);
  s.delta = position - s.position;
  s.position = position;
  s.down = true;
  s.press_position = position;
  s.press_target = hit;
  s.dragging = false;
  s.eligible_for_click = true;
  Entity* press = find_handler<PointerDownListener>(hit);
  if (!press) press = find_handler<PointerClickListener>(hit);
  s.press_object = press;
  s.drag_object = find_handler<DragListener>(hit);
  PointerEvent event = event_for(s, hit);
  const WeakRef<Entity> press_ref = s.press_object;
  const WeakRef<Entity> drag_ref = s.drag_object;
  update_hover(s, hit, event);
  // A press anywhere else ends the typing in a focused field.
  if (TextField* field = focused_text_field(); field && &field->entity() != press_ref.get()) field->deactivate();
  send<PointerDownListener>(press_ref.get(), [&](PointerDownListener& h) { h.on_pointer_down(event); });
  send<DragListener>(drag_ref.get(), [&](DragListener& h) { h.on_press_before_drag(event); });
}

void UiSystem::pointer_move(glm::vec2 position, int pointer_id) {
  PointerState* sp = find_state(pointer_id);
  if (!sp) {
    if (pointer_id != kMousePointerId) return;  // a finger that is not down does not hover
    sp = &state_for(pointer_id);
    sp->position = position;
  }
  PointerState& s = *sp;
  s.delta = position - s.position;
  s.position = position;
  Entity* hit = press_target_at(position);
  PointerEvent event = event_for(s, hit);
  update_hover(s, hit, event);
  if (!s.down) return;
  const WeakRef<Entity> drag_ref = s.drag_object;
  if (drag_ref && !s.dragging && glm::distance(position, s.press_position) >= drag_threshold_) {
    s.dragging = true;
    event.dragging = true;
    send<DragListener>(drag_ref.get(), [&](DragListener& h) { h.on_begin_drag(event); });
    const WeakRef<Entity> press_ref = s.press_object;
    if (press_ref.get() != drag_ref.get()) {
      // The scroll view took the gesture over: the button under the finger is not clicked.
      s.eligible_for_click = false;
      s.press_object.reset();
      send<PointerUpListener>(press_ref.get(), [&](PointerUpListener& h) { h.on_pointer_up(event); });
    }
  }
  if (s.dragging) send<DragListener>(drag_ref.get(), [&](DragListener& h) { h.on_drag(event); });
}

void UiSystem::pointer_up(glm::vec2 position, int pointer_id) {
  PointerState* s = find_state(pointer_id);
  if (!s || !s->down) return;
  if (position != s->position) pointer_move(position, pointer_id);
  finish(pointer_id, position, false);
}

void UiSystem::pointer_cancel(int pointer_id) {
  if (PointerState* s = find_state(pointer_id)) finish(pointer_id, s->position, true);
}

UiSystem::Release UiSystem::finish(int pointer_id, glm::vec2 position, bool cancel) {
  PointerState* sp = find_state(pointer_id);
  if (!sp) return {};
  PointerState& s = *sp;
  const bool was_down = s.down;
  Entity* hit = cancel ? nullptr : press_target_at(position);
  const WeakRef<Entity> press_ref = s.press_object;
  const WeakRef<Entity> drag_ref = s.drag_object;
  const bool was_dragging = s.dragging;
  const bool do_click = was_down && !cancel && s.eligible_for_click && press_ref &&
                        find_handler<PointerClickListener>(hit) == press_ref.get();
  s.down = false;
  s.dragging = false;
  s.eligible_for_click = false;
  s.press_object.reset();
  s.drag_object.reset();
  PointerEvent event = event_for(s, hit);
  event.dragging = was_dragging;
  Release result;
  if (do_click) {
    result.clicked = press_ref;
    const auto* selectable = press_ref->find<Interactive>();
    result.usable = !selectable || selectable->is_interactable();
  }
  const WeakRef<Entity> clicked = result.clicked;
  if (was_down) send<PointerUpListener>(press_ref.get(), [&](PointerUpListener& h) { h.on_pointer_up(event); });
  if (do_click) send<PointerClickListener>(clicked.get(), [&](PointerClickListener& h) { h.on_pointer_click(event); });
  if (was_dragging) send<DragListener>(drag_ref.get(), [&](DragListener& h) { h.on_end_drag(event); });
  if (pointer_id != kMousePointerId || cancel) {
    // A lifted finger hovers over nothing.
    if (PointerState* again = find_state(pointer_id)) {
      again->press_target.reset();
      update_hover(*again, nullptr, event);
    }
    remove_state(pointer_id);
  } else if (PointerState* again = find_state(pointer_id)) {
    again->press_target.reset();
  }
  return result;
}

void UiSystem::scroll(glm::vec2 position, glm::vec2 delta) {
  Entity* hit = press_target_at(position);
  Entity* target = find_handler<ScrollListener>(hit);
  if (!target) return;
  PointerEvent event;
  event.position = position;
  event.screen_size = screen_size_;
  event.current_target = hit;
  event.scroll_delta = delta;
  send<ScrollListener>(target, [&](ScrollListener& h) { h.on_scroll(event); });
}

bool UiSystem::tap(glm::vec2 position) {
  pointer_down(position, kTapPointerId);
  const Release r = finish(kTapPointerId, position, false);
  return r.clicked && r.usable;
}

bool UiSystem::click(Entity& target) {
  if (target.is_destroying() || !target.active_in_tree()) return false;
  const auto node = LayoutNode::resolve(target, screen_size_);
  if (!node) return false;
  Entity* expected = find_handler<PointerClickListener>(&target);
  if (!expected) return false;
  const WeakRef<Entity> expected_ref = expected;
  const glm::vec2 centre = node->to_screen_point(node->local_rect().center());
  pointer_down(centre, kTapPointerId);
  const Release r = finish(kTapPointerId, centre, false);
  return r.usable && r.clicked && r.clicked.get() == expected_ref.get();
}

bool UiSystem::click(std::string_view name) {
  WeakRef<Entity> top;
  walk(screen_size_, false, [&](Entity& o, const LayoutNode&, const Parts&, const Context&) {
    if (o.name == name) top = &o;
  });
  Entity* target = top.get();
  return target && click(*target);
}

// ---------------------------------------------------------------------------------------------
// Typed text

void UiSystem::set_focused_text_field(TextField* field) {
  TextField* old = focused_.get();
  if (old == field) return;
  focused_ = field;
  if (old) old->deactivate();
}

void UiSystem::type_text(std::string_view utf8) {
  if (TextField* f = focused_.get(); f && f->is_live()) f->append_text(utf8);
}

void UiSystem::backspace() {
  if (TextField* f = focused_.get(); f && f->is_live()) f->backspace();
}

void UiSystem::submit() {
  if (TextField* f = focused_.get(); f && f->is_live()) f->submit();
}

// ---------------------------------------------------------------------------------------------
// The frame

void UiSystem::feed_input() {
  Input* input = engine_.subsystem<Input>();
  if (!input || input->frame() == fed_input_frame_) return;
  fed_input_frame_ = input->frame();
  const std::vector<Pointer> pointers = input->pointers();  // handlers may feed the input
  for (const Pointer& p : pointers) {
    if (p.began_this_frame) {
      pointer_down(p.start_position, p.id);
      if (p.position != p.start_position) pointer_move(p.position, p.id);
    } else if (p.delta != glm::vec2(0.0f)) {
      pointer_move(p.position, p.id);
    }
    if (p.ended_this_frame) {
      if (p.phase == PointerPhase::Canceled) pointer_cancel(p.id);
      else pointer_up(p.position, p.id);
    }
  }
}

void UiSystem::before_frame() {
  layout();
  feed_input();
}

}  // namespace engine
