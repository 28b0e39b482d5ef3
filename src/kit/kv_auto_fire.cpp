/*
 * Decides each frame whether the aim has stayed on a target long enough to fire. The hub's weapon
 * event keeps ActualGun current, and the gun's type sets the length of a ray cast from the camera.
 * A hit on a tagged target that is not a teammate charges waitTime until ShouldFire answers true;
 * a miss goes through reset, which may keep the charge for a moment. The charge grows by one frame
 * per call, so calling ShouldFire more than once a frame would shorten the wait.
 */
#include "kit/kv_auto_fire.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/image.hpp"
#include "kit/bot_receivers.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_layers.hpp"
#include "kit/player_receivers.hpp"

#include <algorithm>
#include <optional>

namespace kit {
namespace {

// The team of a struck character: its root's player settings, else a bot above it; none for the
// campaign's soldiers, which are always targets.
std::optional<Team> team_of(engine::Entity& struck) {
  // Climbs to the topmost parent because the ray strikes a body part, while the player settings
  // are looked up from the root.
  engine::Entity* root = &struck;
  while (root->parent()) root = root->parent();
  if (auto* settings = root->find<PlayerSettingsInfo>()) return settings->PlayerTeam();
  if (auto* bot = struck.find_above<BotIdentity>()) return bot->BotTeam();
  return std::nullopt;
}

}  // namespace

kv_AutoFire* kv_AutoFire::Find(engine::Engine& engine) { return engine.find_first<kv_AutoFire>(); }

void kv_AutoFire::on_enabled() {
  // The callback captures this, so on_disabled must end the subscription with the same token.
  changeToken_ = kv_EventHub::of(engine()).ChangeWeapon.subscribe(
      [this](int gun_id) { ActualGun = kv_GameSettings::Instance().GetGunInfo(gun_id); });
}

void kv_AutoFire::on_disabled() { kv_EventHub::of(engine()).ChangeWeapon.unsubscribe(changeToken_); }

engine::Entity* kv_AutoFire::camera_object() {
  if (auto* camera = PlayerCamera.get()) return camera;
  if (auto* camera = engine::Camera::main(engine())) return &camera->entity();
  return nullptr;
}

void kv_AutoFire::show_bar(bool shown, float fill) {
  if (auto* bar = BarUI.get()) bar->set_active(shown);
  if (auto* image = BarImage.get()) image->set_fill_amount(fill);
}

void kv_AutoFire::reset() {
  // LastOverTime is written on firing frames, so an aim that slips off for up to 0.22 seconds
  // after firing keeps its full charge and fires at once on return. An aim that slips while still
  // charging normally loses its charge immediately.
  if (!HitSome || engine().clock().game_seconds() - LastOverTime <= 0.22) return;
  HitSome = false;
  show_bar(false, 0.0f);
  waitTime = 0.0f;
}

bool kv_AutoFire::ShouldFire() {
  engine::Entity* camera = camera_object();
  if (!camera) return false;

  float reach = ViewRange;
  switch (ActualGun.Type) {
    case weapons::GunType::Knife: reach = 3.0f; break;
    // With the default values a sniper reaches 50 * 3 = 150 units.
    case weapons::GunType::Sniper: reach = ViewRange * SniperRangeMultiplier; break;
    case weapons::GunType::Grenade: return false;
    default: break;
  }

  const auto& cam = camera->transform();
  auto hit = engine::Physics::of(engine()).cast_ray(cam.position(), cam.forward(), reach, kAimRayLayers,
                                                   engine::QueryTriggers::Ignore);
  if (!hit || !hit->object ||
      !(hit->object->has_tag("BodyPart") || hit->object->has_tag("AI") || hit->object->has_tag("HitBox"))) {
    reset();
    return false;
  }

  const kv_GameSettings& settings = kv_GameSettings::Instance();
  if (!settings.OneTeamMode) {
    // A struck character without a team passes this test and stays a target.
    if (auto team = team_of(*hit->object); team && *team == settings.LocalTeam) return false;
  }

  HitSome = true;
  if (waitTime >= WaitToFireTime) {
    // The lower bound on the divisor avoids dividing by zero when WaitToFireTime is 0, a setting
    // that fires on the first frame.
    show_bar(false, waitTime / std::max(WaitToFireTime, 0.0001f));
    LastOverTime = engine().clock().game_seconds();
    return true;
  }
  // The cap lands exactly on WaitToFireTime: with a wait of 1 second and frames of 0.25, four
  // calls charge and the fifth fires.
  waitTime = std::min(waitTime + engine().clock().frame_seconds(), WaitToFireTime);
  show_bar(true, WaitToFireTime > 0.0f ? waitTime / WaitToFireTime : 1.0f);
  return false;
}

}  // namespace kit
