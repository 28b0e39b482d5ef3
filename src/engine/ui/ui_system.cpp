/*
 * Keeps the list of canvases, runs the per-frame layout and turns the engine's pointer records
 * into pointer calls. Each frame the adjusters fit their objects, a writing walk stores the
 * layout, and then the input is fed, so handlers run against places already laid out. Canvases and
 * the focused field are held weakly, so their owners may destroy them at will and each use checks
 * first. The walk relies on `classify`, whose cache is shared by the walks and follows their
 * visiting order.
 */
#include "engine/ui/ui_system.hpp"

#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/clip_area.hpp"
#include "engine/ui/detail/ui_system_parts.hpp"
#include "engine/ui/interactive.hpp"
#include "engine/ui/layout_node.hpp"
#include "engine/ui/text_field.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/visual.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

namespace engine {

UiSystem::Parts UiSystem::classify(const Entity& object) const {
  // Each call takes the next cache slot, so a slot is reused without casts only while walks meet
  // the same objects in the same order.
  if (walk_cursor_ >= walk_cache_.size()) walk_cache_.resize(walk_cursor_ + 1);
  CachedParts& cached = walk_cache_[walk_cursor_++];
  const auto& components = object.components();
  // The cached raw widget pointers are used only after the object's id and every component id
  // match in order; adding, removing or reordering a component rebuilds the slot.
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
    // Liveness is read on every call because it can change while the component list stays the
    // same. A rect or canvas counts even when not live, the other parts only when live, and the
    // first of each role wins.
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
  // A NaN size keeps the previous one; comparisons with NaN are false, so the clamp below could
  // not be relied on to remove it.
  if (std::isnan(pixels.x) || std::isnan(pixels.y)) return;
  screen_size_ = glm::max(pixels, glm::vec2(1.0f));
}

void UiSystem::add_root(UiRoot& canvas) {
  std::erase_if(canvases_, [](const WeakRef<UiRoot>& c) { return !c; });
  // Enabling a canvas again calls this again, so a canvas already listed must not be added twice.
  for (const auto& c : canvases_)
    if (c.get() == &canvas) return;
  canvases_.emplace_back(&canvas);
}

std::vector<UiRoot*> UiSystem::roots() const {
  std::erase_if(canvases_, [](const WeakRef<UiRoot>& c) { return !c; });
  std::vector<UiRoot*> out;
  for (const auto& ref : canvases_) {
    UiRoot* c = ref.get();
    // Disabled and nested canvases stay registered and are filtered out here, so they come back
    // without registering anew once their state changes.
    if (c && !c->is_destroying() && !c->entity().is_destroying() && c->is_live() && c->is_root())
      out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const UiRoot* a, const UiRoot* b) {
    // False sorts before true, so camera canvases precede overlays whatever their sort order; the
    // id settles ties.
    return std::make_tuple(a->draws_as_overlay(), a->sort_order, a->id()) <
           std::make_tuple(b->draws_as_overlay(), b->sort_order, b->id());
  });
  return out;
}

void UiSystem::layout() const {
  adjust_all();
  walk(screen_size_, true, [](Entity&, const LayoutNode&, const Parts&, const Context&) {});
}

// ---------------------------------------------------------------------------------------------
// Typed text

void UiSystem::set_focused_text_field(TextField* field) {
  TextField* old = focused_.get();
  if (old == field) return;
  // The new focus is stored before the old field is told, so anything `deactivate` triggers
  // already sees the new field.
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
  // Marked as fed before any handler runs, so a nested call in the same input frame does not
  // replay the pointers.
  fed_input_frame_ = input->frame();
  const std::vector<Pointer> pointers = input->pointers();  // handlers may feed the input
  for (const Pointer& p : pointers) {
    if (p.began_this_frame) {
      pointer_down(p.start_position, p.id);
      // A pointer that went down and moved within one frame is pressed where it started and then
      // moved, so the press hits the object first touched and the drag distance counts from there.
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
