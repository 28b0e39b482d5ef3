/*
 * Keeps entry objects only for the lines of a long list that are in or near the view.
 * set_total_count() builds the table of line starts and ends and sizes the content. From then on,
 * content moves and the end of each frame lead to update_entries(), which asks visible_lines() for
 * the range, releases what lies outside it and acquires what is missing. live_ holds the objects
 * in use and pool_ the inactive ones; both keep weak references, so an object destroyed elsewhere
 * drops out.
 */
#include "engine/ui/endless_list.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/ui/layout_node.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

void EndlessList::set_entry_size(glm::vec2 size) {
  entry_size_ = [size](int) { return size; };
}

// Asked again for the same index by layout_lines(), entry_position() and place(), so the size
// function must answer consistently. The line table is rebuilt only in set_total_count(): call
// that after changing sizes, spacing, padding or per_line.
glm::vec2 EndlessList::size_of(int index) const {
  const glm::vec2 s = entry_size_ ? entry_size_(index) : glm::vec2(100.0f);
  return glm::max(s, glm::vec2(0.0f));
}

void EndlessList::layout_lines() {
  const int per = std::max(per_line, 1);
  // Rounds up, so a partly filled last line counts: 7 entries at 3 per line make 3 lines.
  const int lines = (count_ + per - 1) / per;
  const int axis = main_axis();
  line_start_.assign(static_cast<std::size_t>(lines), 0.0f);
  line_end_.assign(static_cast<std::size_t>(lines), 0.0f);
  float cursor = padding;
  for (int line = 0; line < lines; ++line) {
    float longest = 0.0f;
    for (int i = line * per; i < std::min(count_, (line + 1) * per); ++i) longest = std::max(longest, size_of(i)[axis]);
    line_start_[static_cast<std::size_t>(line)] = cursor;
    line_end_[static_cast<std::size_t>(line)] = cursor + longest;
    cursor += longest + spacing;
  }
  // No spacing follows the last line. Three lines of 100 with spacing 10 and padding 5 start at 5,
  // 115 and 225, and the extent is 325 + 5 = 330.
  extent_ = lines > 0 ? line_end_.back() + padding : 2.0f * padding;
}

glm::vec2 EndlessList::entry_position(int index) const {
  const int per = std::max(per_line, 1);
  const int line = index / per;
  // The sign needs its own test, because -1 / 3 is 0 and would pass as the first line.
  if (index < 0 || line >= line_count()) return glm::vec2(0.0f);
  const int axis = main_axis();
  const int cross_axis = 1 - axis;
  float cross = padding;
  for (int i = line * per; i < index; ++i) cross += size_of(i)[cross_axis] + spacing;
  const glm::vec2 size = size_of(index);
  const float main_centre = line_start_[static_cast<std::size_t>(line)] + size[axis] * 0.5f;
  const float cross_centre = cross + size[cross_axis] * 0.5f;
  return axis == 1 ? glm::vec2(cross_centre, -main_centre) : glm::vec2(main_centre, -cross_centre);
}

void EndlessList::set_total_count(int count) {
  if (count < 0 || count > kMaxEntries) {
    log::error("endless list '{}' refused {} entries; it takes 0 to {}", entity().name, count, kMaxEntries);
    count = std::clamp(count, 0, kMaxEntries);
  }
  count_ = count;
  layout_lines();
  if (UiRect* c = content.get())
    c->set_extent(main_axis() == 1 ? UiRect::Axis::Vertical : UiRect::Axis::Horizontal,
                                     extent_);
  for (auto& live : live_)
    if (Entity* o = live.object.get(); o && live.index >= count_) {
      release(*o);
      live.object.reset();
    }
  clamp_content();
  update_entries();
}

void EndlessList::refill(int first_index) {
  for (auto& live : live_)
    if (Entity* o = live.object.get()) release(*o);
  live_.clear();
  scroll_to_index(first_index);
  // Needed when scroll_to_index() gave up early, for instance on an empty list; otherwise the
  // entries are already there and this finds nothing to do.
  update_entries();
}

void EndlessList::refresh_entries() {
  if (!filler_) return;
  // A copy, since a filler that scrolls the list changes live_ during the loop.
  const auto entries = visible_entries();
  for (const auto& [index, object] : entries) filler_(*object, index);
}

bool EndlessList::view_start_distance(float& distance) const {
  UiRect* c = content.get();
  UiRect* v = view_rect();
  if (!c || !v) return false;
  const glm::vec2 screen = UiSystem::of(entity().engine()).screen_size();
  const auto cn = LayoutNode::resolve(c->entity(), screen);
  const auto vn = LayoutNode::resolve(v->entity(), screen);
  if (!cn || !vn) return false;
  const auto corners = vn->screen_corners();
  const auto start = cn->screen_to_local(main_axis() == 1 ? corners[1] : corners[0]);
  if (!start) return false;
  const Rect cr = cn->local_rect();
  // Content y points up, so the distance grows as the view's top goes down: content top at 0 and
  // view top at -250 give 250.
  distance = main_axis() == 1 ? cr.max.y - start->y : start->x - cr.min.x;
  return true;
}

bool EndlessList::visible_lines(int& first, int& last) const {
  if (line_count() == 0) return false;
  UiRect* c = content.get();
  UiRect* v = view_rect();
  if (!c || !v) return false;
  const glm::vec2 screen = UiSystem::of(entity().engine()).screen_size();
  const auto cn = LayoutNode::resolve(c->entity(), screen);
  const auto vn = LayoutNode::resolve(v->entity(), screen);
  if (!cn || !vn) return false;
  const auto corners = vn->screen_corners();
  const auto p0 = cn->screen_to_local(corners[0]);  // bottom-left of the view
  const auto p2 = cn->screen_to_local(corners[2]);  // top-right
  if (!p0 || !p2) return false;
  const Rect cr = cn->local_rect();
  float a, b;
  if (main_axis() == 1) {
    a = cr.max.y - std::max(p0->y, p2->y);
    b = cr.max.y - std::min(p0->y, p2->y);
  } else {
    a = std::min(p0->x, p2->x) - cr.min.x;
    b = std::max(p0->x, p2->x) - cr.min.x;
  }
  first = static_cast<int>(std::upper_bound(line_end_.begin(), line_end_.end(), a) - line_end_.begin());
  last = static_cast<int>(std::lower_bound(line_start_.begin(), line_start_.end(), b) - line_start_.begin()) - 1;
  const int keep = std::max(margin, 0);
  first = std::max(first - keep, 0);
  last = std::min(last + keep, line_count() - 1);
  return first <= last;
}

void EndlessList::scroll_to_index(int index) {
  UiRect* c = content.get();
  if (!c || line_count() == 0) return;
  const int per = std::max(per_line, 1);
  // An index out of range goes to the nearest entry: 50 in a list of 10 means entry 9.
  const int line = std::clamp(index, 0, count_ - 1) / per;
  float current = 0.0f;
  if (!view_start_distance(current)) return;
  const float d = line_start_[static_cast<std::size_t>(line)] - current;
  const auto cn = LayoutNode::resolve(c->entity(), UiSystem::of(entity().engine()).screen_size());
  if (!cn) return;
  // Showing entries further down means moving the content up (or left) by the same distance.
  const glm::vec2 towards = main_axis() == 1 ? glm::vec2(0.0f, d) : glm::vec2(-d, 0.0f);
  // Subtracting the converted origin leaves only the offset in pixels, with the content's scale
  // applied but not its position.
  move_content_by_pixels(cn->to_screen_point(towards) - cn->to_screen_point(glm::vec2(0.0f)));
  clamp_content();
  stop_movement();
  on_content_moved();
}

std::vector<std::pair<int, Entity*>> EndlessList::visible_entries() const {
  std::vector<std::pair<int, Entity*>> out;
  for (const auto& live : live_)
    if (Entity* o = live.object.get(); o && !o->is_destroying()) out.emplace_back(live.index, o);
  // live_ is in order of acquisition, which after scrolling back is not index order.
  std::sort(out.begin(), out.end());
  return out;
}

Entity* EndlessList::entry(int index) const {
  for (const auto& live : live_)
    if (live.index == index)
      if (Entity* o = live.object.get(); o && !o->is_destroying()) return o;
  return nullptr;
}

int EndlessList::pooled_count() const {
  return static_cast<int>(std::count_if(pool_.begin(), pool_.end(), [](const WeakRef<Entity>& o) {
    return o && !o->is_destroying();
  }));
}

void EndlessList::update_entries() {
  // Activating or filling an entry may scroll the list and come back here. The inner call returns
  // at once, and after_frame() catches up with the new position.
  if (updating_ || !content) return;
  updating_ = true;
  std::erase_if(live_, [](const Live& l) { return !l.object || l.object->is_destroying(); });
  int first_line = 0, last_line = -1;
  const bool any = visible_lines(first_line, last_line);
  const int per = std::max(per_line, 1);
  const int lo = any ? first_line * per : 0;
  // Cut to the last entry, as the last line may be short. With no line in view the range is 0 to
  // -1, which releases everything and acquires nothing.
  const int hi = any ? std::min(count_ - 1, (last_line + 1) * per - 1) : -1;
  // Releasing comes before acquiring, so objects that just left the view can be reused in the same
  // pass.
  for (auto& live : live_)
    if (live.index < lo || live.index > hi) {
      if (Entity* o = live.object.get()) release(*o);
      live.object.reset();
    }
  std::erase_if(live_, [](const Live& l) { return !l.object; });
  for (int i = lo; i <= hi; ++i) {
    const bool have = std::any_of(live_.begin(), live_.end(), [i](const Live& l) { return l.index == i; });
    if (have) continue;
    // The entry joins live_ only after its filler has run, so entry(i) does not find it from
    // inside that first call.
    if (Entity* o = acquire(i)) live_.push_back({i, o});
  }
  updating_ = false;
}

Entity* EndlessList::acquire(int index) {
  UiRect* c = content.get();
  if (!c) return nullptr;
  Entity* object = nullptr;
  while (!pool_.empty() && !object) {
    Entity* candidate = pool_.back().get();
    pool_.pop_back();
    // A pooled object that was destroyed or moved out of the current content is dropped, and the
    // search goes on.
    if (candidate && !candidate->is_destroying() && candidate->parent() == &c->entity()) object = candidate;
  }
  if (!object) {
    if (!entry_template.valid() && !warned_no_template_) {
      log::warn("endless list '{}' has no entry template; its entries are empty", entity().name);
      warned_no_template_ = true;
    }
    Engine& e = engine();
    // Built inactive, so that the entry's components first wake up with its index as its name.
    e.begin_batch();
    Entity& created = e.create_entity(std::to_string(index), &c->entity());
    created.set_active(false);
    entry_template.build(created);
    e.end_batch();
    object = &created;
  }
  object->name = std::to_string(index);
  place(*object, index);
  object->set_active(true);
  if (filler_) filler_(*object, index);
  return object;
}

void EndlessList::place(Entity& object, int index) const {
  object.transform().local_position.z = 0.0f;
  // Anchored to the content's top-left corner with the pivot in the middle, to match the centres
  // that entry_position() returns.
  UiRect::of(object).set_layout({0.0f, 1.0f}, {0.0f, 1.0f}, {0.5f, 0.5f}, entry_position(index), size_of(index));
}

// Leaves live_ alone: the caller must clear its reference, or the object would count as both in
// use and pooled.
void EndlessList::release(Entity& object) {
  if (recycle) {
    object.set_active(false);
    pool_.emplace_back(&object);
  } else {
    engine().destroy(object);
  }
}

void EndlessList::after_frame() {
  ScrollView::after_frame();
  // Run every frame, not just on scrolling, so a resized view also gets its entries.
  update_entries();
}

void EndlessList::on_content_moved() {
  ScrollView::on_content_moved();
  update_entries();
}

}  // namespace engine
