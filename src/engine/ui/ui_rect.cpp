/*
 * Turns anchors, pivot and size offset into a size and a local position in the object's transform.
 * Most setters refresh, change their fields and refresh again; refresh lays out the whole chain
 * under a canvas, or works from the parent alone when there is none. Other code may move the
 * transform directly: last_local_ remembers what was last written or adopted here, and a
 * difference is taken over as a new anchored position. Much of this state changes inside const
 * methods, so even reading a size can move the object.
 */
#include "engine/ui/ui_rect.hpp"

#include "engine/entity.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/layout_node.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

UiRect& UiRect::of(Entity& object) {
  if (auto* rt = object.find<UiRect>()) return *rt;
  return object.add<UiRect>();
}

void UiRect::on_create() { refresh(); }

glm::vec2 UiRect::anchor_offset() const {
  adopt_external_move();
  return anchored_;
}

void UiRect::set_anchor_min(glm::vec2 v) { set_anchors(v, anchor_max_); }
void UiRect::set_anchor_max(glm::vec2 v) { set_anchors(anchor_min_, v); }

void UiRect::set_anchors(glm::vec2 min, glm::vec2 max) {
  // Settles the layout under the old anchors first. Otherwise a rectangle not yet laid out would
  // take its current place as measured from the new anchors and would not move.
  refresh();
  anchor_min_ = min;
  anchor_max_ = max;
  refresh();
}

void UiRect::set_pivot(glm::vec2 v) {
  refresh();
  pivot_ = v;
  refresh();
}

void UiRect::set_size_offset(glm::vec2 v) {
  refresh();
  size_offset_ = v;
  refresh();
}

void UiRect::set_anchor_offset(glm::vec2 v) {
  // Against the last layout: a move does not change the parent, and the frame's layout runs anyway.
  if (!initialized_) refresh();
  adopt_external_move();
  anchored_ = v;
  write_local();
}

void UiRect::set_layout(glm::vec2 amin, glm::vec2 amax, glm::vec2 pivot, glm::vec2 position, glm::vec2 delta) {
  // Needed before position is stored: a first layout or a pending outside move would otherwise
  // replace it with the transform's current place.
  refresh();
  anchor_min_ = amin;
  anchor_max_ = amax;
  pivot_ = pivot;
  size_offset_ = delta;
  anchored_ = position;
  refresh();
}

void UiRect::set_extent(Axis axis, float size) {
  refresh();
  const int i = axis == Axis::Horizontal ? 0 : 1;
  // The anchors already supply part of the extent. In an 800-wide parent with anchors 0.25 and
  // 0.75 they span 400, so a size of 500 needs an offset of 100.
  size_offset_[i] = size - parent_size_[i] * (anchor_max_[i] - anchor_min_[i]);
  refresh();
}

void UiRect::attach_to_edge(Edge edge, float inset, float size) {
  refresh();
  const int i = (edge == Edge::Left || edge == Edge::Right) ? 0 : 1;
  const bool far_edge = edge == Edge::Right || edge == Edge::Top;
  const float anchor = far_edge ? 1.0f : 0.0f;
  // Both anchors sit on the same edge, so the size no longer stretches with the parent on this
  // axis.
  anchor_min_[i] = anchor;
  anchor_max_[i] = anchor;
  size_offset_[i] = size;
  // Offset from the edge to the pivot, inwards.
  const float to_pivot = inset + size * (far_edge ? 1.0f - pivot_[i] : pivot_[i]);
  anchored_[i] = far_edge ? -to_pivot : to_pivot;
  refresh();
}

glm::vec2 UiRect::size() const {
  refresh();
  return size_;
}

Rect UiRect::rect() const {
  const glm::vec2 s = size();
  // Measured from the pivot: a 100 by 40 rectangle with a central pivot runs from (-50, -20) to
  // (50, 20).
  return {-pivot_ * s, (glm::vec2(1.0f) - pivot_) * s};
}

Rect UiRect::world_rect() const {
  const glm::vec2 screen = UiSystem::of(entity().engine()).screen_size();
  auto node = LayoutNode::resolve(entity(), screen);
  if (!node) return {};
  const Rect r = Rect::bounding(node->screen_corners());
  // Dividing by the scale factor turns screen pixels into canvas units.
  return {r.min / node->scale_factor, r.max / node->scale_factor};
}

Rect UiRect::screen_rect(glm::vec2 screen_size) const { return Rect::bounding(screen_corners(screen_size)); }

Rect UiRect::screen_rect() const { return screen_rect(UiSystem::of(entity().engine()).screen_size()); }

std::array<glm::vec2, 4> UiRect::screen_corners(glm::vec2 screen_size) const {
  const bool current = screen_size == UiSystem::of(entity().engine()).screen_size();
  auto node = LayoutNode::resolve(entity(), screen_size, current);
  if (!node) return {};
  return node->screen_corners();
}

std::optional<glm::vec2> UiRect::screen_to_local(glm::vec2 screen_point) const {
  auto node = LayoutNode::resolve(entity(), UiSystem::of(entity().engine()).screen_size());
  if (!node) return std::nullopt;
  return node->screen_to_local(screen_point);
}

void UiRect::set_screen_position(glm::vec2 screen_point) {
  Entity* parent = entity().parent();
  if (!parent) return;
  // Resolves the parent, not this object, because local_position is expressed in the parent's
  // space.
  auto node = LayoutNode::resolve(*parent, UiSystem::of(entity().engine()).screen_size());
  if (!node) return;
  const auto local = node->screen_to_local(screen_point);
  if (!local) return;
  adopt_external_move();
  glm::vec3& p = entity().transform().local_position;
  // Only the transform is written; the next layout sees the difference and turns it into the
  // anchored position.
  p.x = local->x;
  p.y = local->y;
}

UiRoot* UiRect::canvas() const {
  UiRoot* top = nullptr;
  for (const Entity* o = &entity(); o; o = o->parent())
    if (auto* c = o->find<UiRoot>()) top = c;
  return top;
}

glm::vec2 UiRect::offset_for(glm::vec2 parent_size, glm::vec2 parent_pivot) const {
  // The point between the anchors that the pivot is held to. With both anchors at 1 in an 800 by
  // 600 parent with a central pivot, the offset is (400, 300), the parent's top-right corner.
  const glm::vec2 reference = anchor_min_ + (anchor_max_ - anchor_min_) * pivot_;
  return -parent_pivot * parent_size + parent_size * reference;
}

void UiRect::adopt_external_move() const {
  if (!initialized_) return;
  const glm::vec3& p = entity().transform().local_position;
  // Exact comparison works because last_local_ holds the very values that were written, not
  // recomputed ones.
  if (p.x != last_local_.x || p.y != last_local_.y) {
    anchored_ = glm::vec2(p.x, p.y) - offset_;
    last_local_ = glm::vec2(p.x, p.y);
  }
}

void UiRect::write_local() const {
  glm::vec3& p = entity().transform().local_position;
  const glm::vec2 want = offset_ + anchored_;
  p.x = want.x;
  p.y = want.y;
  // Without this record the object's own layout would look like an outside move.
  last_local_ = want;
}

// Gives what adopt_external_move would store, without storing it. Before the first layout it
// returns the raw local place, from which layout_in takes the offset.
glm::vec2 UiRect::pending_anchored() const {
  const glm::vec3& p = entity().transform().local_position;
  if (!initialized_ || (p.x == last_local_.x && p.y == last_local_.y)) return initialized_ ? anchored_ : glm::vec2(p.x, p.y);
  return glm::vec2(p.x, p.y) - offset_;
}

UiRect::Placement UiRect::layout_in(glm::vec2 parent_size, glm::vec2 parent_pivot, bool write) const {
  // A trial layout: it answers size and place but leaves the stored state and the transform
  // untouched.
  if (!write) {
    Placement placed;
    const glm::vec2 offset = offset_for(parent_size, parent_pivot);
    const glm::vec2 anchored = initialized_ ? pending_anchored() : pending_anchored() - offset;
    placed.size = parent_size * (anchor_max_ - anchor_min_) + size_offset_;
    placed.local = offset + anchored;
    return placed;
  }
  if (!initialized_) {
    // The object stays where it was put: its current local place becomes the anchored position.
    initialized_ = true;
    offset_ = offset_for(parent_size, parent_pivot);
    const glm::vec3& p = entity().transform().local_position;
    anchored_ = glm::vec2(p.x, p.y) - offset_;
    last_local_ = glm::vec2(p.x, p.y);
  }
  // Must run before offset_ is replaced, since the outside move was made relative to the old
  // offset.
  adopt_external_move();
  parent_size_ = parent_size;
  parent_pivot_ = parent_pivot;
  offset_ = offset_for(parent_size, parent_pivot);
  size_ = parent_size * (anchor_max_ - anchor_min_) + size_offset_;
  write_local();
  return {size_, offset_ + anchored_};
}

void UiRect::drive_as_root(glm::vec2 canvas_size) const {
  size_ = canvas_size;
  auto& self = const_cast<UiRect&>(*this);
  // With both anchors at the same point the size offset alone makes up the size, so these values
  // agree with size_.
  self.anchor_min_ = glm::vec2(0.0f);
  self.anchor_max_ = glm::vec2(0.0f);
  self.pivot_ = glm::vec2(0.5f);
  self.size_offset_ = canvas_size;
}

void UiRect::refresh() const {
  const Entity& self = entity();
  const glm::vec2 screen = UiSystem::of(self.engine()).screen_size();
  if (LayoutNode::resolve(self, screen)) return;  // laid out the whole chain, this object included
  // Not under a canvas (yet): lay out against the parent's last known rectangle.
  glm::vec2 parent_size(0.0f);
  glm::vec2 parent_pivot(0.5f);
  if (const Entity* parent = self.parent())
    if (const auto* prt = parent->find<UiRect>()) {
      // size() refreshes the parent in turn, so the chain is laid out from the top down. With no
      // parent rectangle, the zero size and central pivot above are used.
      parent_size = prt->size();
      parent_pivot = prt->pivot();
    }
  sync(parent_size, parent_pivot);
}

}  // namespace engine
