/*
 * Computes where interface objects land on the screen, from the canvas downwards. resolve() climbs
 * from an object to its top-most canvas, makes that canvas's node with for_canvas(), then applies
 * for_child() at each step back down, because a child needs its parent's finished size, pivot and
 * map. screen_to_local() inverts such a map, and quad_contains() tests a point against a
 * four-cornered outline.
 */
#include "engine/ui/layout_node.hpp"

#include "engine/entity.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_rect.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace engine {

std::optional<glm::vec2> LayoutNode::screen_to_local(glm::vec2 screen_point) const {
  // Only the plane z = 0 of the object's space matters: solve the 2x2 part of the map.
  const glm::vec2 ax(to_screen[0][0], to_screen[0][1]);
  const glm::vec2 ay(to_screen[1][0], to_screen[1][1]);
  const glm::vec2 origin(to_screen[3][0], to_screen[3][1]);
  // Zero when the axes are flattened onto one line, where no inverse exists.
  const float det = ax.x * ay.y - ax.y * ay.x;
  if (std::abs(det) < 1e-9f) return std::nullopt;
  const glm::vec2 d = screen_point - origin;
  // Cramer's rule. With scale 2 and origin (100, 50), the point (120, 60) gives d = (20, 10) and
  // det = 4, hence (10, 5).
  return glm::vec2((d.x * ay.y - d.y * ay.x) / det, (ax.x * d.y - ax.y * d.x) / det);
}

LayoutNode LayoutNode::for_canvas(const UiRoot& canvas, glm::vec2 screen_size) {
  LayoutNode node;
  node.screen_size = screen_size;
  node.scale_factor = canvas.scale_factor_for(screen_size);
  node.size = canvas.size_for(screen_size);
  node.pivot = glm::vec2(0.5f);
  node.root_canvas = const_cast<UiRoot*>(&canvas);
  // Puts the canvas's central pivot at mid-screen: at 1280 by 720 with scale factor 2, local (10,
  // 0) lands on (660, 360).
  glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(screen_size * 0.5f, 0.0f));
  node.to_screen = glm::scale(m, glm::vec3(node.scale_factor, node.scale_factor, 1.0f));
  return node;
}

LayoutNode LayoutNode::for_child(const LayoutNode& parent, const Entity& child, const UiRect* rect,
                                 bool write) {
  LayoutNode node;
  node.screen_size = parent.screen_size;
  node.scale_factor = parent.scale_factor;
  node.root_canvas = parent.root_canvas;
  const Transform& t = child.transform();
  glm::vec3 local = t.local_position;
  if (rect) {
    const UiRect::Placement placed = rect->layout_in(parent.size, parent.pivot, write);
    node.size = placed.size;
    node.pivot = rect->pivot();
    // The layout overrides x and y only; z still comes from the Transform.
    local.x = placed.local.x;
    local.y = placed.local.y;
  } else {
    node.size = glm::vec2(0.0f);
    node.pivot = glm::vec2(0.5f);
  }
  // translate * rotate * scale, built directly: this runs for every object of every walk.
  const glm::quat& q = t.local_rotation;
  glm::mat4 m = (q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) ? glm::mat4(1.0f) : glm::mat4_cast(q);
  // Scaling the columns of the rotation applies the scale first, then the rotation.
  m[0] *= t.local_scale.x;
  m[1] *= t.local_scale.y;
  m[2] *= t.local_scale.z;
  m[3] = glm::vec4(local, 1.0f);
  node.to_screen = parent.to_screen * m;
  return node;
}

std::optional<LayoutNode> LayoutNode::resolve(const Entity& object, glm::vec2 screen_size, bool write) {
  std::vector<const Entity*> chain;
  const UiRoot* root = nullptr;
  std::size_t root_at = 0;
  for (const Entity* o = &object; o; o = o->parent()) {
    chain.push_back(o);
    // There is no break, so a canvas further up replaces a nested one, which is then laid out as
    // an ordinary child.
    if (const UiRoot* c = o->find<UiRoot>()) {
      root = c;
      root_at = chain.size() - 1;
    }
  }
  if (!root) return std::nullopt;
  LayoutNode node = for_canvas(*root, screen_size);
  if (write)
    if (const auto* rt = chain[root_at]->find<UiRect>()) rt->drive_as_root(node.size);
  // The chain runs from the object upwards, so this counts down: with the root at 2 it visits 1,
  // then 0. If the object is itself the root, the loop does not run.
  for (std::size_t i = root_at; i-- > 0;) {
    const Entity* o = chain[i];
    node = for_child(node, *o, o->find<UiRect>(), write);
  }
  return node;
}

bool quad_contains(const std::array<glm::vec2, 4>& q, glm::vec2 p) {
  float sign = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 a = q[i];
    const glm::vec2 b = q[(i + 1) % 4];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (std::abs(cross) < 1e-6f) continue;  // on an edge line: edges count as inside
    // The first clear side sets the sign and the others must match it, so corners may run either
    // way round.
    if (sign == 0.0f) sign = cross;
    else if ((cross > 0.0f) != (sign > 0.0f)) return false;
  }
  // A flattened quad has no area: nothing is inside it.
  const glm::vec2 d1 = q[2] - q[0];
  const glm::vec2 d2 = q[3] - q[1];
  // The diagonals' cross product is twice the area: 24 for a 4 by 3 rectangle.
  return std::abs(d1.x * d2.y - d1.y * d2.x) > 1e-6f;
}

}  // namespace engine
