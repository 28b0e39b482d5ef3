/*
 * Turns anchors, pivot, size delta and anchored position into a size and a local position inside
 * the parent, and writes that position into the object's transform. Other code may move the
 * transform directly: last_local_ remembers what was written here, so a difference is taken as an
 * outside move and folded back into anchored_. The layout setters refresh, change their fields and
 * refresh again, while refresh() lays out through LayoutNode or, failing that, against the parent
 * alone.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout_node.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

RectTransform& RectTransform::of(GameObject& object) {
  if (auto* rt = object.get_component<RectTransform>()) return *rt;
  return object.add_component<RectTransform>();
}

void RectTransform::awake() { refresh(); }

// Takes in an outside move but runs no layout; before the first layout the stored value comes back
// unchanged.
glm::vec2 RectTransform::anchored_position() const {
  adopt_external_move();
  return anchored_;
}

void RectTransform::set_anchor_min(glm::vec2 v) { set_anchors(v, anchor_max_); }
void RectTransform::set_anchor_max(glm::vec2 v) { set_anchors(anchor_min_, v); }

void RectTransform::set_anchors(glm::vec2 min, glm::vec2 max) {
  // Settles the starting anchored position and any outside move under the old anchors; a first
  // layout after the change would derive anchored_ from the new ones.
  refresh();
  anchor_min_ = min;
  anchor_max_ = max;
  refresh();
}

void RectTransform::set_pivot(glm::vec2 v) {
  refresh();
  pivot_ = v;
  refresh();
}

void RectTransform::set_size_delta(glm::vec2 v) {
  refresh();
  size_delta_ = v;
  refresh();
}

void RectTransform::set_anchored_position(glm::vec2 v) {
  // Against the last layout: a move does not change the parent, and the frame's layout runs anyway.
  if (!initialized_) refresh();
  adopt_external_move();
  anchored_ = v;
  write_local();
}

void RectTransform::set_layout(glm::vec2 amin, glm::vec2 amax, glm::vec2 pivot, glm::vec2 position, glm::vec2 delta) {
  // Must precede the assignments: a first layout or an unadopted outside move would otherwise
  // overwrite the given position during the closing refresh.
  refresh();
  anchor_min_ = amin;
  anchor_max_ = amax;
  pivot_ = pivot;
  size_delta_ = delta;
  anchored_ = position;
  refresh();
}

void RectTransform::set_size_with_current_anchors(Axis axis, float size) {
  refresh();
  const int i = axis == Axis::Horizontal ? 0 : 1;
  // Solves size = parent * anchor span + delta for the delta, so parent_size_ must be fresh. With
  // a parent of 200, anchors 0.25..0.75 and a wanted size of 120, the delta is 120 - 100 = 20.
  size_delta_[i] = size - parent_size_[i] * (anchor_max_[i] - anchor_min_[i]);
  refresh();
}

void RectTransform::set_inset_and_size_from_parent_edge(Edge edge, float inset, float size) {
  refresh();
  const int i = (edge == Edge::Left || edge == Edge::Right) ? 0 : 1;
  const bool far_edge = edge == Edge::Right || edge == Edge::Top;
  const float anchor = far_edge ? 1.0f : 0.0f;
  anchor_min_[i] = anchor;
  anchor_max_[i] = anchor;
  size_delta_[i] = size;
  // Offset from the edge to the pivot, inwards.
  const float to_pivot = inset + size * (far_edge ? 1.0f - pivot_[i] : pivot_[i]);
  // Positions grow to the right and upwards, so inwards from a far edge is negative. Right edge,
  // inset 10, size 100, pivot 0.25: 10 + 75 = 85, stored as -85, which puts the right side at -10.
  anchored_[i] = far_edge ? -to_pivot : to_pivot;
  refresh();
}

glm::vec2 RectTransform::size() const {
  refresh();
  return size_;
}

Rect RectTransform::rect() const {
  const glm::vec2 s = size();
  // Relative to the pivot: a width of 100 with pivot 0.25 spans -25..75.
  return {-pivot_ * s, (glm::vec2(1.0f) - pivot_) * s};
}

Rect RectTransform::world_rect() const {
  const glm::vec2 screen = UiSystem::of(game_object().engine()).screen_size();
  auto node = LayoutNode::resolve(game_object(), screen);
  if (!node) return {};
  const Rect r = Rect::bounding(node->screen_corners());
  // Dividing pixels by the scale factor gives interface units; a turned object yields the box
  // around its corners.
  return {r.min / node->scale_factor, r.max / node->scale_factor};
}

Rect RectTransform::screen_rect(glm::vec2 screen_size) const { return Rect::bounding(screen_corners(screen_size)); }

Rect RectTransform::screen_rect() const { return screen_rect(UiSystem::of(game_object().engine()).screen_size()); }

std::array<glm::vec2, 4> RectTransform::screen_corners(glm::vec2 screen_size) const {
  const bool current = screen_size == UiSystem::of(game_object().engine()).screen_size();
  auto node = LayoutNode::resolve(game_object(), screen_size, current);
  if (!node) return {};
  return node->screen_corners();
}

std::optional<glm::vec2> RectTransform::screen_to_local(glm::vec2 screen_point) const {
  auto node = LayoutNode::resolve(game_object(), UiSystem::of(game_object().engine()).screen_size());
  if (!node) return std::nullopt;
  return node->screen_to_local(screen_point);
}

void RectTransform::set_screen_position(glm::vec2 screen_point) {
  GameObject* parent = game_object().parent();
  if (!parent) return;
  auto node = LayoutNode::resolve(*parent, UiSystem::of(game_object().engine()).screen_size());
  if (!node) return;
  const auto local = node->screen_to_local(screen_point);
  if (!local) return;
  adopt_external_move();
  // Only the transform is written, in the parent's local space and with z kept; the next adoption
  // notices the difference from last_local_ and derives anchored_ from it.
  glm::vec3& p = game_object().transform().local_position;
  p.x = local->x;
  p.y = local->y;
}

// The walk goes on to the root, so with nested canvases the outermost one is returned.
Canvas* RectTransform::canvas() const {
  Canvas* top = nullptr;
  for (const GameObject* o = &game_object(); o; o = o->parent())
    if (auto* c = o->get_component<Canvas>()) top = c;
  return top;
}

// Where an anchored position of zero lies, measured from the parent's pivot. The reference point
// sits between the anchors at the share given by the own pivot: parent 100 with pivot 0.5, anchors
// 0..1 and own pivot 0.25 give -50 + 25 = -25.
glm::vec2 RectTransform::offset_for(glm::vec2 parent_size, glm::vec2 parent_pivot) const {
  const glm::vec2 reference = anchor_min_ + (anchor_max_ - anchor_min_) * pivot_;
  return -parent_pivot * parent_size + parent_size * reference;
}

void RectTransform::adopt_external_move() const {
  if (!initialized_) return;
  const glm::vec3& p = game_object().transform().local_position;
  // Exact comparison works because last_local_ holds the very floats that were written. With
  // offset 50, an outside move to x = 80 makes the anchored x 30.
  if (p.x != last_local_.x || p.y != last_local_.y) {
    anchored_ = glm::vec2(p.x, p.y) - offset_;
    last_local_ = glm::vec2(p.x, p.y);
  }
}

void RectTransform::write_local() const {
  glm::vec3& p = game_object().transform().local_position;
  const glm::vec2 want = offset_ + anchored_;
  p.x = want.x;
  p.y = want.y;
  last_local_ = want;
}

// Answers what adopt_external_move would store, without storing it. Before the first layout it is
// the raw local position, from which layout_in subtracts the offset itself.
glm::vec2 RectTransform::pending_anchored() const {
  const glm::vec3& p = game_object().transform().local_position;
  if (!initialized_ || (p.x == last_local_.x && p.y == last_local_.y)) return initialized_ ? anchored_ : glm::vec2(p.x, p.y);
  return glm::vec2(p.x, p.y) - offset_;
}

RectTransform::Placement RectTransform::layout_in(glm::vec2 parent_size, glm::vec2 parent_pivot, bool write) const {
  // A trial layout changes no member. For an object not yet initialized the offset cancels out, so
  // it stays at its current local position.
  if (!write) {
    Placement placed;
    const glm::vec2 offset = offset_for(parent_size, parent_pivot);
    const glm::vec2 anchored = initialized_ ? pending_anchored() : pending_anchored() - offset;
    placed.size = parent_size * (anchor_max_ - anchor_min_) + size_delta_;
    placed.local = offset + anchored;
    return placed;
  }
  if (!initialized_) {
    // The object stays where it was put: its current local place becomes the anchored position.
    initialized_ = true;
    offset_ = offset_for(parent_size, parent_pivot);
    const glm::vec3& p = game_object().transform().local_position;
    anchored_ = glm::vec2(p.x, p.y) - offset_;
    last_local_ = glm::vec2(p.x, p.y);
  }
  // Has to run before offset_ is replaced: the outside move was made relative to the previous
  // layout's offset.
  adopt_external_move();
  parent_size_ = parent_size;
  parent_pivot_ = parent_pivot;
  offset_ = offset_for(parent_size, parent_pivot);
  size_ = parent_size * (anchor_max_ - anchor_min_) + size_delta_;
  write_local();
  return {size_, offset_ + anchored_};
}

// With both anchors at zero the parent's size drops out of the size formula, so size_delta_ alone
// gives the canvas size. The local position is not touched here.
void RectTransform::drive_as_canvas(glm::vec2 canvas_size) const {
  size_ = canvas_size;
  auto& self = const_cast<RectTransform&>(*this);
  self.anchor_min_ = glm::vec2(0.0f);
  self.anchor_max_ = glm::vec2(0.0f);
  self.pivot_ = glm::vec2(0.5f);
  self.size_delta_ = canvas_size;
}

void RectTransform::refresh() const {
  const GameObject& self = game_object();
  const glm::vec2 screen = UiSystem::of(self.engine()).screen_size();
  if (LayoutNode::resolve(self, screen)) return;  // laid out the whole chain, this object included
  // Not under a canvas (yet): lay out against the parent's last known rectangle.
  glm::vec2 parent_size(0.0f);
  glm::vec2 parent_pivot(0.5f);
  if (const GameObject* parent = self.parent())
    if (const auto* prt = parent->get_component<RectTransform>()) {
      // size() refreshes the parent in turn, so the fallback climbs as long as parents carry a
      // RectTransform. A parent without one counts as zero-sized, which leaves the size delta as
      // the whole size.
      parent_size = prt->size();
      parent_pivot = prt->pivot();
    }
  sync(parent_size, parent_pivot);
}

}  // namespace engine
