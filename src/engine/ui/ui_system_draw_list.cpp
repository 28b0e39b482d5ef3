// The reading of the laid-out interface: which graphic a pointer strikes, the draw list the
// renderer paints, and the interactive widgets a test or the autoplay player can reach.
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
#include "engine/ui/visual.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

namespace engine {

using namespace ui_detail;

// ---------------------------------------------------------------------------------------------
// Reading

struct UiSystem::RayTargets {
  // One strikeable graphic as it stood during the walk: corners and clip are copied, so points can
  // be tested after the walk has ended.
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
  // Counted before the filter below, so each entry gets its own number and a later object has a
  // higher one.
  ++targets.visited;
  const Visual* g = parts.graphic;
  if (!g || !g->catches_presses || !context.blocks) return;
  targets.list.push_back(
      {&object, node.screen_corners(), context.clip, std::make_tuple(context.overlay, context.sort_order, targets.visited)});
}

Entity* UiSystem::topmost(const RayTargets& targets, glm::vec2 position) {
  const RayTargets::Target* best = nullptr;
  for (const RayTargets::Target& t : targets.list) {
    // The clip is tested as an upright rectangle and the graphic by its four corners, so a turned
    // graphic is not struck in the empty parts of its bounds.
    if (t.clip && !t.clip->contains(position)) continue;
    if (!quad_contains(t.corners, position)) continue;
    // The highest key wins: (true, 0, 2) beats (false, 10, 5), because an overlay lies above a
    // camera canvas at any sort order.
    if (!best || t.key > best->key) best = &t;
  }
  return best ? best->object : nullptr;
}

Entity* UiSystem::press_target_at(glm::vec2 position) const {
  RayTargets targets;
  // The walk does not write, so asking for a target leaves the stored layout and the Transforms
  // alone.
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
  // The layout is stored only when the requested size is the current one; a list for another size
  // must not move the live objects.
  walk(screen_size, screen_size == screen_size_,
       [&](Entity& o, const LayoutNode& node, const Parts& parts, const Context& ctx) {
         std::optional<Tint> own_tint;
         if (const Interactive* s = parts.selectable) {
           // The look takes in the interactable state gathered from the groups above, not just the
           // widget's own flag.
           const InteractionState state = s->state_with_groups(ctx.interactable);
           const Tint tint{nullptr, state, s->tint_for(state)};
           // Id 0 means that no other graphic was named, so the tint goes to this object's own. A
           // named graphic that has since died gives null below, and then nothing is tinted.
           if (s->tinted_visual.id() == 0) {
             own_tint = tint;
           } else if (const Visual* target = s->tinted_visual.get()) {
             // Recorded before the checks on this object's graphic, since a widget without one can
             // still tint another. The target may be visited earlier or later, so the tint waits
             // until the walk is over.
             tints.push_back(tint);
             tints.back().graphic = target;
           }
         }
         const Visual* g = parts.graphic;
         if (!g) return;
         glm::vec4 color = g->color;
         color.a *= ctx.alpha;
         // Written as a negation so that a NaN alpha is dropped as well as zero and negative ones.
         if (!(color.a > 0.0f)) return;
         const auto corners = node.screen_corners();
         const Rect bounds = Rect::bounding(corners);
         // Compares upright bounds, so a turned graphic may stay in the list with only an empty
         // corner of its bounds inside the clip; the clip rectangle goes along with the item.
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
         // The first two columns of the matrix are the object's axes in pixels, so their lengths
         // are its scale: a 100x50 node with axes of length 2 is 200x100 pixels. An x axis of (0,
         // 2) gives a rotation of 90 degrees.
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
           // The tint multiplies alpha too, and after the visibility check above, so an item whose
           // tint has alpha 0 still stays in the list.
           item.color *= own_tint->color;
           item.selection_state = own_tint->state;
         }
         items.push_back(std::move(item));
         // `drawn` runs parallel to `items`: both grow together, and an index found in one is used
         // in the other. An early return must therefore come before both pushes.
         drawn.push_back(g);
       });
  // This has to run before the sort below, which would break the match between the two lists. A
  // graphic that was not drawn is skipped; one named by several widgets gets all their tints
  // multiplied and keeps the state of the last.
  for (const Tint& t : tints) {
    auto it = std::find(drawn.begin(), drawn.end(), t.graphic);
    if (it == drawn.end()) continue;
    UiDrawItem& item = items[static_cast<std::size_t>(it - drawn.begin())];
    item.color *= t.color;
    item.selection_state = t.state;
  }
  const auto draw_order = [](const UiDrawItem& a, const UiDrawItem& b) {
    // Items equal in both keys compare as equal, and the stable sort then keeps them in the order
    // of the walk.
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
  // The same walk gathers widgets and ray targets, so testing the reach of each widget needs no
  // further walk.
  RayTargets targets;
  const Rect screen{glm::vec2(0.0f), screen_size_};
  walk(screen_size_, false, [&](Entity& o, const LayoutNode& node, const Parts& parts, const Context& ctx) {
    note_ray_target(targets, o, node, parts, ctx);
    Interactive* s = parts.selectable;
    if (!s) return;
    const Rect bounds = Rect::bounding(node.screen_corners());
    const Visual* g = s->graphic();
    // A widget without a graphic counts as opaque, so only its groups can hide it. A graphic at
    // 0.5 under a group alpha of 0.5 gives 0.25 and is listed.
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
    // Follows the route of a real press: the top-most graphic at the centre, then up to the first
    // press handler. A label on top of its button therefore leaves the button reachable, while a
    // panel covering it does not.
    Entity* handler = find_handler<PointerDownListener>(hit);
    info.reachable = handler == o;
    if (only_interactable && !info.interactable) continue;
    out.push_back(std::move(info));
  }
  return out;
}

}  // namespace engine
