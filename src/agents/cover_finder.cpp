/*
 * Picks a hiding place for a soldier from the boxes around him, with the spot he shoots from.
 * Colliders of a fitting height are sampled along the sides facing away from the threat, and the
 * samples are sorted by a cheap score before physics tests them. The first one to pass is the
 * answer, so the score order decides the result. Nothing is kept between calls.
 */
#include "agents/cover_finder.hpp"

#include "agents/perception.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/body.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace agents {
namespace {

// Caps the physics work of one search: after 40 failed candidates it gives up, even if more
// remain.
constexpr int kMaxValidations = 40;
constexpr float kSampleSpacing = 0.7f;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

struct Candidate {
  glm::vec3 hide{0.0f};
  glm::vec3 tangent{0.0f};
  float reach_minus = 0.0f;  // distance from the sample to the edge's end along -tangent
  float reach_plus = 0.0f;
  engine::Collider* collider = nullptr;
  float height = 0.0f;
  float score = 0.0f;
};

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

// The sphere has to clear the floor: with the default radius it spans about 0.6 to 1.2 m above the
// feet, so only things at body height count as obstacles.
bool free_standing(const engine::Physics& physics, const glm::vec3& feet, const CoverQuery& q) {
  const auto around = physics.overlap_sphere(feet + kUp * 0.9f, q.radius * 0.85f, q.cover_mask,
                                             engine::QueryTriggers::Ignore);
  if (!around.empty()) return false;
  // Something to stand on within a short drop, so cover is never picked over a ledge.
  return physics.cast_ray(feet + kUp * 0.5f, -kUp, 1.0f, q.cover_mask, engine::QueryTriggers::Ignore).has_value();
}

void add_edge_samples(const CoverQuery& q, engine::Collider* c, float height, const glm::vec2& lo, const glm::vec2& hi,
                      std::vector<Candidate>& out) {
  // Room for the body beside the face, 0.35 + 0.2 = 0.55 m by default. That exceeds the 0.2975 m
  // sphere of free_standing, so the box does not block its own samples.
  const float clearance = q.radius + 0.2f;
  const glm::vec2 center = (lo + hi) * 0.5f;
  glm::vec2 threat_dir = flat(q.threat_eye) - center;
  // A threat right above the centre gives no direction to normalize.
  if (glm::length(threat_dir) < 1e-3f) return;
  threat_dir = glm::normalize(threat_dir);

  struct Edge {
    glm::vec2 normal;
    glm::vec2 from, to;  // the edge pushed out by the clearance
  };
  const Edge edges[4] = {
      {{1, 0}, {hi.x + clearance, lo.y}, {hi.x + clearance, hi.y}},
      {{-1, 0}, {lo.x - clearance, lo.y}, {lo.x - clearance, hi.y}},
      {{0, 1}, {lo.x, hi.y + clearance}, {hi.x, hi.y + clearance}},
      {{0, -1}, {lo.x, lo.y - clearance}, {hi.x, lo.y - clearance}},
  };
  for (const Edge& e : edges) {
    // Only the faces turned away from the threat hide anyone.
    if (glm::dot(e.normal, threat_dir) > -0.35f) continue;
    const float length = glm::length(e.to - e.from);
    // A 3 m edge gives 4 samples, at 0.375, 1.125, 1.875 and 2.625 m; an edge shorter than the
    // spacing still gets one, in its middle.
    const int count = std::clamp(static_cast<int>(length / kSampleSpacing), 1, 12);
    const glm::vec2 along = length > 1e-4f ? (e.to - e.from) / length : glm::vec2(0.0f);
    for (int i = 0; i < count; ++i) {
      const float t = (static_cast<float>(i) + 0.5f) * length / static_cast<float>(count);
      const glm::vec2 p = e.from + along * t;
      Candidate cand;
      cand.hide = glm::vec3(p.x, q.agent_feet.y, p.y);
      cand.tangent = glm::vec3(along.x, 0.0f, along.y);
      cand.reach_minus = t;
      cand.reach_plus = length - t;
      cand.collider = c;
      cand.height = height;
      const float threat_distance = glm::length(flat(q.threat_body) - p);
      if (threat_distance < q.min_threat_distance || threat_distance > q.max_threat_distance) continue;
      if (q.taken && q.taken(cand.hide)) continue;
      // Near cover first; cover close to the threat is worth less than the walk saved.
      cand.score = glm::length(cand.hide - q.agent_feet) + 2.0f * std::max(0.0f, 10.0f - threat_distance);
      // The lowest score wins: a 6 m walk to a spot 7 m from the threat scores 6 + 2 * 3 = 12,
      // like a 12 m walk to a spot 10 m from it.
      out.push_back(cand);
    }
  }
}

// Tries the hide point itself over low cover, then a step past either end of the face, keeping the
// shorter way that works. Muzzle and standing eye both need a clear line; with no such point
// find_cover drops the candidate.
std::optional<glm::vec3> peek_point(const engine::Physics& physics, const CoverQuery& q, const Candidate& c) {
  auto clear_shot = [&](const glm::vec3& feet) {
    return line_of_sight(physics, feet + kUp * q.muzzle, q.threat_body, q.target, q.sight_mask) &&
           line_of_sight(physics, feet + kUp * q.stand_eye, q.threat_body, q.target, q.sight_mask);
  };
  // Over low cover the soldier simply stands up; higher cover is leaned around.
  if (c.height <= 1.3f && clear_shot(c.hide)) return c.hide;
  // Goes 0.7 m past the corner by default: from 0.375 m along a 3 m edge the two ways out are
  // 1.075 m and 3.325 m.
  const float step = q.radius + 0.35f;
  const float sides[2][2] = {{-1.0f, c.reach_minus}, {1.0f, c.reach_plus}};
  std::optional<glm::vec3> best;
  float best_length = 1e9f;
  for (const auto& side : sides) {
    const float length = side[1] + step;
    if (length > 4.0f) continue;  // a long wall is no place to lean out from
    const glm::vec3 p = c.hide + c.tangent * side[0] * length;
    if (length < best_length && free_standing(physics, p, q) && clear_shot(p)) {
      best = p;
      best_length = length;
    }
  }
  return best;
}

}  // namespace

std::optional<CoverPoint> find_cover(const engine::Physics& physics, const CoverQuery& q) {
  std::vector<Candidate> candidates;
  const auto colliders = physics.overlap_sphere(q.agent_feet + kUp, q.search_radius, q.cover_mask,
                                                engine::QueryTriggers::Ignore);
  for (engine::Collider* c : colliders) {
    if (!c || c->is_trigger()) continue;
    if (const auto* body = c->attached_body(); body && !body->kinematic()) continue;  // loose props roll away
    const glm::vec3 lo = c->bounds_min();
    const glm::vec3 hi = c->bounds_max();
    // Measured from the soldier's feet, so a 1.5 m box standing 0.5 m below him counts as 1.0 m.
    const float height = hi.y - q.agent_feet.y;
    if (height < q.min_height - 0.05f || height > q.max_height + 0.05f) continue;
    if (lo.y > q.agent_feet.y + 0.3f) continue;  // a floating box leaves the legs open
    add_edge_samples(q, c, height, flat(lo), flat(hi), candidates);
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.score < b.score; });

  int validated = 0;
  for (const Candidate& c : candidates) {
    if (++validated > kMaxValidations) break;
    if (!free_standing(physics, c.hide, q)) continue;
    if (!cover_still_hides(physics, c.hide, q.threat_eye, q.target, q.sight_mask, q.crouch_eye)) continue;
    const auto peek = peek_point(physics, q, c);
    if (!peek) continue;
    CoverPoint point;
    point.hide = c.hide;
    point.peek = *peek;
    point.height = c.height;
    point.cover = c.collider;
    return point;
  }
  return std::nullopt;
}

// With the default crouch_eye the lines start 1.0 m and 0.55 m above the hide point; one open line
// is enough to lose the cover.
bool cover_still_hides(const engine::Physics& physics, const glm::vec3& hide, const glm::vec3& threat_eye,
                       const engine::Entity* target, engine::LayerMask sight_mask, float crouch_eye) {
  // Both the crouched head and the chest must be out of sight.
  return !line_of_sight(physics, hide + kUp * (crouch_eye + 0.15f), threat_eye, target, sight_mask) &&
         !line_of_sight(physics, hide + kUp * (crouch_eye - 0.3f), threat_eye, target, sight_mask);
}

}  // namespace agents
