/*
 * Ties a collider component to the physics world: enabling it looks up the engine's Physics and
 * registers it there, disabling it takes it out, and a changed setting asks the world to refresh
 * it. The bounds queries read the world's record through proxy_ and child_index_, so they give the
 * shape as last placed, not the object's current transform. A null proxy_ means the collider is
 * not in the world.
 */
#include "engine/physics/collider.hpp"

#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/physics_world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/body.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Collider::Collider() = default;

Collider::~Collider() = default;

void Collider::on_enabled() {
  physics_ = &Physics::of(engine());
  physics_->world().add_collider(*this);
}

void Collider::on_disabled() {
  if (physics_) physics_->world().remove_collider(*this);
}

void Collider::geometry_changed() {
  // A live collider without a proxy is refreshed too: its shape may have been invalid until this
  // change.
  if (physics_ && (proxy_ || is_live())) physics_->world().refresh_collider(*this);
}

void Collider::set_is_trigger(bool trigger) {
  if (trigger == is_trigger_) return;
  is_trigger_ = trigger;
  geometry_changed();
}

void Collider::set_friction(float friction) {
  if (!std::isfinite(friction) || friction < 0.0f) {
    log::error("physics: friction {} ignored: it must be a number of 0 or more", friction);
    return;
  }
  friction_ = friction;
  geometry_changed();
}

void Collider::set_bounciness(float bounciness) {
  if (!std::isfinite(bounciness)) {
    log::error("physics: bounciness {} ignored: it must be a number from 0 to 1", bounciness);
    return;
  }
  // Finite values are pulled into range, so 1.5 is stored as 1.
  bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
  geometry_changed();
}

Body* Collider::attached_body() const {
  Body* body = entity().find<Body>();
  return body && body->in_world() ? body : nullptr;
}

namespace {

bool world_bounds(const physics_detail::Proxy* p, int child, btVector3& lo, btVector3& hi) {
  if (!p) return false;
  const btTransform& t = p->bt->getWorldTransform();
  if (p->kind == physics_detail::ProxyKind::Body) {
    if (child < 0 || child >= static_cast<int>(p->children.size())) return false;
    const auto& c = p->children[static_cast<std::size_t>(child)];
    // A child sits at its own offset inside the body, so its box needs both transforms.
    c.built.shape->getAabb(t * c.built.offset, lo, hi);
    return true;
  }
  p->built.shape->getAabb(t, lo, hi);
  return true;
}

}  // namespace

glm::vec3 Collider::bounds_min() const {
  btVector3 lo, hi;
  return world_bounds(proxy_, child_index_, lo, hi) ? physics_detail::to_glm(lo) : glm::vec3(0.0f);
}

glm::vec3 Collider::bounds_max() const {
  btVector3 lo, hi;
  return world_bounds(proxy_, child_index_, lo, hi) ? physics_detail::to_glm(hi) : glm::vec3(0.0f);
}

}  // namespace engine
