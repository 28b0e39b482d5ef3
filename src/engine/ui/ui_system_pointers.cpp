// Pointer routing: presses, drags, hovers, releases and clicks sent to the handlers under a
// pointer, and the scroll wheel.
#include "engine/ui/ui_system.hpp"

#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/detail/ui_system_parts.hpp"
#include "engine/ui/interactive.hpp"
#include "engine/ui/layout_node.hpp"
#include "engine/ui/text_field.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_root.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

namespace engine {

using namespace ui_detail;

// ---------------------------------------------------------------------------------------------
// Pointers

UiSystem::PointerState& UiSystem::state_for(int pointer_id) {
  // States are made on first use and held by unique_ptr, so a reference to one stays good when
  // another pointer is added, but not once its own state is removed.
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
  // A mouse keeps its state while it merely hovers, so having a state does not mean being down.
  return s && s->down;
}

bool UiSystem::is_pointer_over_ui(int pointer_id) const {
  const PointerState* s = find_state(pointer_id);
  return s && s->down && s->press_target;
}

// The event is a copy of the state at this moment; later changes to the state do not reach it, so
// callers adjust `dragging` on the event themselves.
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
  // The whole chain up to the root counts as hovered. Moving from one child of a panel to its
  // sibling exits the first and enters the second, while the panel hears nothing.
  for (Entity* o = hit; o; o = o->parent()) chain.push_back(o);
  std::vector<WeakRef<Entity>> entered;
  for (Entity* o : chain) {
    const bool was = std::any_of(state.hovered.begin(), state.hovered.end(),
                                 [o](const WeakRef<Entity>& h) { return h.get() == o; });
    if (!was) entered.emplace_back(o);
  }
  std::vector<WeakRef<Entity>> left;
  // Hovered objects that have died are dropped here without an exit event.
  for (const auto& h : state.hovered)
    if (Entity* o = h.get(); o && !contains(chain, o)) left.push_back(h);
  std::vector<WeakRef<Entity>> now(chain.begin(), chain.end());
  // The hover list and click eligibility are settled before any event goes out, because handlers
  // may call back into the pointer code; the state is not touched after the first send.
  state.hovered = now;
  if (state.down) {
    Entity* press = state.press_object.get();
    // Leaving the press object ends the chance of a click until the next press, even if the
    // pointer returns. Moving onto one of its children is not leaving, as the object is still in
    // the chain.
    if (press && !contains(chain, press)) state.eligible_for_click = false;
  }
  for (const auto& h : left) send<PointerExitListener>(h.get(), [&](PointerExitListener& x) { x.on_pointer_exit(event); });
  for (const auto& h : entered)
    send<PointerEnterListener>(h.get(), [&](PointerEnterListener& x) { x.on_pointer_enter(event); });
}

void UiSystem::pointer_down(glm::vec2 position, int pointer_id) {
  // A second down without an up first ends the old press as canceled, so its object hears the
  // release and no click.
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
  // An object that handles only clicks still becomes the press object, otherwise the release could
  // not match it.
  if (!press) press = find_handler<PointerClickListener>(hit);
  s.press_object = press;
  // Looked up separately from the press, so a button and the scroll view above it can both follow
  // the same pointer.
  s.drag_object = find_handler<DragListener>(hit);
  PointerEvent event = event_for(s, hit);
  // Local weak copies, because the hover handlers called next may change the state or destroy
  // these objects.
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
    // The first mouse move starts from its own position, so its delta is zero and not a jump.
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
  // Measured from the press position, not from the last move, so slow drags add up. With the
  // default threshold of 10, a press at (100, 100) begins to drag at (106, 108), exactly 10 away.
  if (drag_ref && !s.dragging && glm::distance(position, s.press_position) >= drag_threshold_) {
    s.dragging = true;
    event.dragging = true;
    send<DragListener>(drag_ref.get(), [&](DragListener& h) { h.on_begin_drag(event); });
    const WeakRef<Entity> press_ref = s.press_object;
    // When one object handles both press and drag, it keeps its press and may still be clicked
    // after the drag.
    if (press_ref.get() != drag_ref.get()) {
      // The scroll view took the gesture over: the button under the finger is not clicked.
      s.eligible_for_click = false;
      // Cleared before the release is sent, so `finish` has no press object left to notify a
      // second time.
      s.press_object.reset();
      send<PointerUpListener>(press_ref.get(), [&](PointerUpListener& h) { h.on_pointer_up(event); });
    }
  }
  if (s.dragging) send<DragListener>(drag_ref.get(), [&](DragListener& h) { h.on_drag(event); });
}

void UiSystem::pointer_up(glm::vec2 position, int pointer_id) {
  PointerState* s = find_state(pointer_id);
  if (!s || !s->down) return;
  // A release at a new place is first played as a move, so leaving the press object or passing the
  // drag threshold counts before the click is decided.
  if (position != s->position) pointer_move(position, pointer_id);
  finish(pointer_id, position, false);
}

void UiSystem::pointer_cancel(int pointer_id) {
  // Also accepts a mouse that only hovers: `finish` then sends no release but ends the hover and
  // drops the state.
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
  // A click needs the release to climb to the same object as the press. The check on `press_ref`
  // matters because two nulls would otherwise compare equal on empty ground.
  const bool do_click = was_down && !cancel && s.eligible_for_click && press_ref &&
                        find_handler<PointerClickListener>(hit) == press_ref.get();
  // The press is closed in the state before any handler runs, so a handler that asks about this
  // pointer finds it up.
  s.down = false;
  s.dragging = false;
  s.eligible_for_click = false;
  s.press_object.reset();
  s.drag_object.reset();
  PointerEvent event = event_for(s, hit);
  // The state's flag has just been cleared, so the event gets the earlier value back and handlers
  // can tell that this release ended a drag.
  event.dragging = was_dragging;
  Release result;
  if (do_click) {
    result.clicked = press_ref;
    const auto* selectable = press_ref->find<Interactive>();
    // Read before the handlers run, since a click may disable or destroy its own widget. A click
    // handler without an Interactive counts as usable.
    result.usable = !selectable || selectable->is_interactable();
  }
  const WeakRef<Entity> clicked = result.clicked;
  // The order is release, click, end of drag. Each reference is weak and read at its own send, as
  // an earlier handler may have destroyed the object.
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
    // A released mouse keeps its state and hover list, as it is still over the interface; only the
    // press target goes.
    again->press_target.reset();
  }
  return result;
}

void UiSystem::scroll(glm::vec2 position, glm::vec2 delta) {
  Entity* hit = press_target_at(position);
  Entity* target = find_handler<ScrollListener>(hit);
  if (!target) return;
  // The wheel needs no pointer state, so the event carries only the place, the screen size and the
  // step.
  PointerEvent event;
  event.position = position;
  event.screen_size = screen_size_;
  event.current_target = hit;
  event.scroll_delta = delta;
  send<ScrollListener>(target, [&](ScrollListener& h) { h.on_scroll(event); });
}

bool UiSystem::tap(glm::vec2 position) {
  pointer_down(position, kTapPointerId);
  // No move is sent between the down and the release, so a tap does not start a drag by itself.
  const Release r = finish(kTapPointerId, position, false);
  return r.clicked && r.usable;
}

bool UiSystem::click(Entity& target) {
  if (target.is_destroying() || !target.active_in_tree()) return false;
  const auto node = LayoutNode::resolve(target, screen_size_);
  if (!node) return false;
  // The handler is settled before the press and held weakly, since the press may rearrange or
  // destroy objects. The click counts only if it reached this very handler, so a covering widget
  // that takes the tap gives false.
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
    // The walk goes in draw order, so the last match overwrites the earlier ones. The click waits
    // until the walk is over, which keeps handlers from changing the tree during it.
    if (o.name == name) top = &o;
  });
  Entity* target = top.get();
  return target && click(*target);
}

}  // namespace engine
