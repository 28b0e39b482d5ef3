#include "engine/physics/detail/character_motor.hpp"

#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/detail/bullet_math.hpp"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

constexpr int kMaxSlides = 4;
constexpr btScalar kMinMove = btScalar(1e-6);
const btVector3 kUp(0, 1, 0);

}  // namespace

CharacterMotor::CharacterMotor(const PhysicsWorld& world, const Proxy& controller, const CapsuleMover& settings)
    : world_(world),
      controller_(controller),
      step_height_(std::max(0.0f, settings.step_height())),
      skin_(std::max(0.0f, settings.skin_width())),
      walkable_cos_(std::cos(glm::radians(std::clamp(settings.max_slope(), 0.0f, 90.0f)))) {}

unsigned CharacterMotor::classify(const btVector3& normal) const {
  const btScalar up = normal.dot(kUp);
  if (up >= walkable_cos_) return kCollisionBelow;
  if (up <= -walkable_cos_) return kCollisionAbove;
  return kCollisionSides;
}

void CharacterMotor::touch(const SweepHit& hit, unsigned flag, Attempt& a) const {
  a.flags |= flag;
  for (const ControllerTouch& t : a.touches)
    if (t.other.get() == hit.collider) return;
  a.touches.push_back(ControllerTouch{WeakRef<Collider>(hit.collider), to_glm(hit.point), to_glm(hit.normal)});
}

std::optional<SweepHit> CharacterMotor::cast(const btVector3& c, const btVector3& delta, btScalar& allowed) const {
  const btScalar len = delta.length();
  allowed = len;
  if (len < kMinMove) return std::nullopt;
  // One skin further, so that a surface within the skin counts as touched and stays touched.
  const btScalar reach = len + skin_;
  auto hit = world_.sweep_controller(controller_, c, c + delta * (reach / len));
  if (!hit) return std::nullopt;
  allowed = std::clamp(hit->fraction * reach - skin_, btScalar(0), len);
  return hit;
}

bool CharacterMotor::ground_under(const btVector3& point, btVector3& normal) const {
  constexpr float kProbe = 0.05f;
  const auto hit = world_.cast_ray(to_glm(point + kUp * kProbe), glm::vec3(0, -1, 0), 2 * kProbe,
                                  world_.collision_mask(controller_.layer), false);
  if (!hit || !walkable(to_bt(hit->normal))) return false;
  normal = to_bt(hit->normal);
  return true;
}

btVector3 CharacterMotor::slide(btVector3 c, const btVector3& delta, bool climb_slopes, Attempt& a) const {
  btVector3 remaining = delta;
  for (int i = 0; i < kMaxSlides; ++i) {
    const btScalar len = remaining.length();
    if (len < kMinMove) break;
    const btVector3 dir = remaining / len;
    btScalar allowed;
    const auto hit = cast(c, remaining, allowed);
    c += dir * allowed;
    if (!hit) break;
    touch(*hit, classify(hit->normal), a);
    btVector3 n = hit->normal;
    if (!climb_slopes || !walkable(n)) {
      // Treated as an upright wall so the slide never gains height on it. A lifted move climbs by
      // coming down onto what it passed over instead: a ledge's edge can look like a slope.
      n -= kUp * n.dot(kUp);
      if (n.length2() < btScalar(1e-8)) break;
      n.normalize();
    }
    const btVector3 rest = dir * (len - allowed);
    remaining = rest - n * rest.dot(n);
    if (remaining.dot(delta) <= 0) break;  // never turn back against the asked direction
  }
  return c;
}

btVector3 CharacterMotor::slide_up(btVector3 c, btScalar distance, Attempt& a) const {
  btVector3 remaining = kUp * distance;
  for (int i = 0; i < kMaxSlides; ++i) {
    const btScalar len = remaining.length();
    if (len < kMinMove) break;
    const btVector3 dir = remaining / len;
    btScalar allowed;
    const auto hit = cast(c, remaining, allowed);
    c += dir * allowed;
    if (!hit) break;
    touch(*hit, classify(hit->normal), a);
    const btVector3 rest = dir * (len - allowed);
    remaining = rest - hit->normal * rest.dot(hit->normal);
    if (remaining.dot(kUp) <= kMinMove) break;
  }
  return c;
}

btVector3 CharacterMotor::descend(btVector3 c, btScalar distance, btScalar snap, btScalar ledge_top, Attempt& a) const {
  btVector3 remaining = -kUp * distance;
  for (int i = 0; i < kMaxSlides; ++i) {
    const btScalar len = remaining.length();
    if (len < kMinMove) break;
    const btVector3 dir = remaining / len;
    // The first sweep looks `snap` further: walkable ground that close is stood on (down ramps and
    // stairs), anything else only gets the asked distance.
    const btScalar extra = i == 0 ? snap : 0;
    btScalar allowed;
    const auto hit = cast(c, dir * (len + extra), allowed);
    btVector3 ground;
    const bool stands = hit && (walkable(hit->normal) ||
                                (hit->point.y() <= ledge_top && ground_under(hit->point, ground)));
    if (!stands) allowed = std::min(allowed, len);
    c += dir * allowed;
    if (!hit || (!stands && allowed >= len)) break;
    if (stands) {
      // Standing on an edge is allowed for ledges within the step offset of where the feet started.
      touch(*hit, kCollisionBelow, a);
      a.landed_walkable = true;
      a.ground_normal = walkable(hit->normal) ? hit->normal : ground;
      break;
    }
    // On a slope too steep to walk: it still holds the capsule up while it slides.
    touch(*hit, hit->normal.dot(kUp) > 0 ? kCollisionBelow : classify(hit->normal), a);
    const btVector3 rest = dir * (len - allowed);
    remaining = rest - hit->normal * rest.dot(hit->normal);
    if (remaining.dot(-kUp) <= kMinMove) break;
  }
  return c;
}

CharacterMotor::Attempt CharacterMotor::run(const btVector3& start, const btVector3& horizontal, btScalar vertical,
                                            btScalar step) const {
  Attempt a;
  btVector3 c = start;
  btScalar lifted = 0;
  if (step > 0) {
    cast(c, kUp * step, lifted);
    c += kUp * lifted;
  }
  c = slide(c, horizontal, lifted <= 0, a);
  if (vertical > 0) c = slide_up(c, vertical, a);
  const btScalar down = lifted + std::max(btScalar(0), -vertical);
  const btScalar feet = start.y() - controller_.built.exact.half_height - controller_.built.exact.radius;
  // A lifted (grounded, walking) move may also come down by the step offset to keep to the ground.
  if (down > 0) c = descend(c, down, lifted > 0 ? step_height_ : 0, feet + step_height_ + 2 * skin_, a);
  a.end = c;
  return a;
}

CharacterMotor::Result CharacterMotor::move(const btVector3& displacement, bool was_grounded) const {
  Result r;
  r.start = world_.depenetrate_controller(controller_, world_.controller_center(controller_));
  const btScalar vertical = displacement.dot(kUp);
  const btVector3 horizontal = displacement - kUp * vertical;
  const bool try_step = step_height_ > 0 && was_grounded && vertical <= btScalar(1e-6) &&
                        horizontal.length2() > kMinMove * kMinMove;
  Attempt a = run(r.start, horizontal, vertical, try_step ? step_height_ : 0);
  // A lift that ended higher up but not on walkable ground climbed something too steep: undo it.
  if (try_step && !a.landed_walkable && a.end.y() > r.start.y() + btScalar(1e-3))
    a = run(r.start, horizontal, vertical, 0);
  r.end = a.end;  // sweeps keep the skin, so only what moves into the capsule can overlap it (next move)
  r.flags = a.flags;
  if (a.landed_walkable) r.flags |= kCollisionBelow;
  r.ground_normal = a.ground_normal;
  r.touches = std::move(a.touches);
  return r;
}

}  // namespace engine::physics_detail
