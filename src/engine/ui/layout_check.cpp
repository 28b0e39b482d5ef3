/*
 * Finds layout faults by comparing rectangles from the interface's draw list. gather() turns draw
 * items into measured elements, unhidden() drops those that a later opaque image covers whole, and
 * check_layout() tests the rest, first one by one and then in pairs. Elements point into the item
 * list and the shown list points into the elements, so each must outlive the next. Draw order is
 * kept throughout, since a later item is painted over an earlier one.
 */
#include "engine/ui/layout_check.hpp"

#include "engine/entity.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/interactive.hpp"
#include "engine/ui/ui_system.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace engine {
namespace {

constexpr float kOpaque = 0.5f;

struct Element {
  const UiDrawItem* item;
  // Counts all draw items, not just elements, so a scan from order + 1 also meets plain background
  // images.
  std::size_t order;  // place in the draw list
  Rect rect;
  bool is_text;
  bool overflows = false;  // its glyphs reach out of its rectangle
};

bool is_above_or_same(const Entity* maybe_ancestor, const Entity* object) {
  for (const Entity* o = object; o; o = o->parent())
    if (o == maybe_ancestor) return true;
  return false;
}

bool related(const Entity* a, const Entity* b) { return is_above_or_same(a, b) || is_above_or_same(b, a); }

bool skipped(const Entity* object, const LayoutCheckOptions& options) {
  if (!options.skip) return false;
  for (const Entity* o = object; o; o = o->parent())
    if (options.skip(*o)) return true;
  return false;
}

bool has_interactive(const Entity& object) {
  // Only liveness counts: a greyed-out widget that is still live is checked like a usable one.
  for (const auto& c : object.components())
    if (c->is_live() && dynamic_cast<const Interactive*>(c.get())) return true;
  return false;
}

bool opaque_image(const UiDrawItem& item) { return item.kind == UiDrawItem::Kind::Image && item.color.a >= kOpaque; }

bool contains(const Rect& outer, const Rect& inner, float tolerance) {
  return inner.min.x >= outer.min.x - tolerance && inner.min.y >= outer.min.y - tolerance &&
         inner.max.x <= outer.max.x + tolerance && inner.max.y <= outer.max.y + tolerance;
}

/// The shared area, when it is wider and taller than the tolerance.
std::optional<Rect> shared(const Rect& a, const Rect& b, float tolerance) {
  const Rect r = a.intersection(b);
  // Both sides must exceed the tolerance: at 1 pixel, a shared strip of 40 by 1 passes and one of
  // 40 by 2 is returned.
  if (r.width() <= tolerance || r.height() <= tolerance) return std::nullopt;
  return r;
}

}  // namespace

std::string object_path(const Entity& object) {
  std::string path = object.name;
  for (const Entity* o = object.parent(); o; o = o->parent()) path = o->name + "/" + path;
  return path;
}

std::string LayoutProblem::describe() const {
  const char* what = "";
  switch (kind) {
    case Kind::Overlap: what = "overlaps"; break;
    case Kind::Cut: what = "is cut by"; break;
    case Kind::OffScreen: what = "leaves the screen"; break;
    case Kind::Overflow: what = "overflows its rectangle"; break;
  }
  std::string line = first + " " + what;
  if (!second.empty()) line += " " + second;
  // Corners are rounded to whole pixels for the message only; the comparisons use the exact
  // values.
  return line + fmt::format(" at ({:.0f}, {:.0f})-({:.0f}, {:.0f})", where.min.x, where.min.y, where.max.x, where.max.y);
}

namespace {

/// The checked elements of `items`, measured.
std::vector<Element> gather(const std::vector<UiDrawItem>& items, const LayoutCheckOptions& options) {
  const float tol = options.tolerance;
  std::vector<Element> elements;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const UiDrawItem& item = items[i];
    if (!item.object || skipped(item.object, options)) continue;
    const bool is_text = item.kind == UiDrawItem::Kind::Text;
    // Anything that is not a text needs a live pressable component on its very own object; one on
    // a parent does not count.
    if (!is_text && !has_interactive(*item.object)) continue;
    Rect rect = item.screen_rect;
    bool overflows = false;
    if (is_text && options.text_extent) {
      if (const auto extent = options.text_extent(item)) {
        // Compared before rect is replaced and clipped: afterwards the extent would be measured
        // against itself, and a clipping area would pass for an overflow. When no extent comes
        // back, the item keeps its rectangle and no overflow is noted.
        overflows = !contains(rect, *extent, tol);
        rect = *extent;
      }
    }
    if (item.clip_rect) {
      if (!rect.overlaps(*item.clip_rect)) continue;
      // From here on the element is only its visible part, so a list row scrolled half out of its
      // clipping area is not reported for the half nobody sees.
      rect = rect.intersection(*item.clip_rect);
    }
    elements.push_back({&item, i, rect, is_text, overflows});
  }
  return elements;
}

/// The elements that no opaque image drawn after them takes in whole (a layer below a dialog).
std::vector<const Element*> unhidden(const std::vector<UiDrawItem>& items, const std::vector<Element>& elements) {
  const auto hidden = [&](const Element& e) {
    for (std::size_t j = e.order + 1; j < items.size(); ++j) {
      const UiDrawItem& cover = items[j];
      // The skip option is not consulted here, so an image on a skipped object can still hide what
      // lies below it.
      if (!opaque_image(cover) || related(cover.object, e.item->object)) continue;
      const Rect visible = cover.clip_rect ? cover.screen_rect.intersection(*cover.clip_rect) : cover.screen_rect;
      // One image has to cover the element alone, with no tolerance: two panels that each cover
      // half do not hide it.
      if (contains(visible, e.rect, 0.0f)) return true;
    }
    return false;
  };
  std::vector<const Element*> shown;
  for (const Element& e : elements)
    if (!hidden(e)) shown.push_back(&e);
  return shown;
}

}  // namespace

std::vector<Rect> occupied_rects(const UiSystem& ui, const LayoutCheckOptions& options) {
  const std::vector<UiDrawItem> items = ui.collect_draw_items();
  const std::vector<Element> elements = gather(items, options);
  std::vector<Rect> out;
  for (const Element* e : unhidden(items, elements)) out.push_back(e->rect);
  return out;
}

std::vector<LayoutProblem> check_layout(const UiSystem& ui, const LayoutCheckOptions& options) {
  const float tol = options.tolerance;
  const std::vector<UiDrawItem> items = ui.collect_draw_items();
  const Rect screen{glm::vec2(0.0f), ui.screen_size()};
  std::vector<LayoutProblem> problems;
  // Must stay alive and unchanged to the end of the function, as the shown list holds pointers
  // into it.
  const std::vector<Element> elements = gather(items, options);
  const std::vector<const Element*> shown = unhidden(items, elements);

  for (const Element* e : shown) {
    if (e->overflows) problems.push_back({LayoutProblem::Kind::Overflow, object_path(*e->item->object), "", e->rect});
    // The tolerance widens the screen on each side: with 1 pixel and a screen 1920 wide, a right
    // edge at 1921 passes and one at 1922 is reported.
    if (!contains(screen, e->rect, tol))
      problems.push_back({LayoutProblem::Kind::OffScreen, object_path(*e->item->object), "", e->rect});
    // An opaque image drawn over part of it.
    for (std::size_t j = e->order + 1; j < items.size(); ++j) {
      const UiDrawItem& cover = items[j];
      // Here a skipped cover is passed over, so it is never named as the cutting image.
      if (!opaque_image(cover) || related(cover.object, e->item->object) || skipped(cover.object, options)) continue;
      const Rect visible = cover.clip_rect ? cover.screen_rect.intersection(*cover.clip_rect) : cover.screen_rect;
      if (auto area = shared(e->rect, visible, tol)) {
        problems.push_back({LayoutProblem::Kind::Cut, object_path(*e->item->object), object_path(*cover.object), *area});
        // One report per element is enough: the first cutting image in draw order.
        break;
      }
    }
  }

  for (std::size_t a = 0; a < shown.size(); ++a) {
    // Starting at a + 1 visits each pair once, and because the list keeps draw order, the first of
    // the pair is the one painted below.
    for (std::size_t b = a + 1; b < shown.size(); ++b) {
      const Element& lower = *shown[a];
      const Element& upper = *shown[b];
      if (related(lower.item->object, upper.item->object)) continue;
      const auto area = shared(lower.rect, upper.rect, tol);
      if (!area) continue;
      bool covered = false;
      // Runs to the end of the draw list, so an image painted after both elements can cover the
      // shared area as well.
      for (std::size_t j = lower.order + 1; j < items.size() && !covered; ++j) {
        const UiDrawItem& cover = items[j];
        if (!opaque_image(cover) || related(cover.object, lower.item->object)) continue;
        // Without this, a button lying over a text would cover the shared area with its own image,
        // and the overlap would go unreported.
        if (is_above_or_same(upper.item->object, cover.object)) continue;  // the upper one's own graphic
        const Rect visible = cover.clip_rect ? cover.screen_rect.intersection(*cover.clip_rect) : cover.screen_rect;
        covered = contains(visible, *area, 0.0f);
      }
      if (!covered)
        problems.push_back({LayoutProblem::Kind::Overlap, object_path(*lower.item->object),
                            object_path(*upper.item->object), *area});
    }
  }
  return problems;
}

}  // namespace engine
