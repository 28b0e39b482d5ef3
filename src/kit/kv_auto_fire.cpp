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
std::optional<Team> team_of(engine::GameObject& struck) {
  engine::GameObject* root = &struck;
  while (root->parent()) root = root->parent();
  if (auto* settings = root->get_component<PlayerSettingsInfo>()) return settings->PlayerTeam();
  if (auto* bot = struck.get_component_in_parent<BotIdentity>()) return bot->BotTeam();
  return std::nullopt;
}

}  // namespace

kv_AutoFire* kv_AutoFire::Find(engine::Engine& engine) { return engine.find_object_of_type<kv_AutoFire>(); }

void kv_AutoFire::on_enable() {
  changeToken_ = kv_EventHub::of(engine()).ChangeWeapon.subscribe(
      [this](int gun_id) { ActualGun = kv_GameSettings::Instance().GetGunInfo(gun_id); });
}

void kv_AutoFire::on_disable() { kv_EventHub::of(engine()).ChangeWeapon.unsubscribe(changeToken_); }

engine::GameObject* kv_AutoFire::camera_object() {
  if (auto* camera = PlayerCamera.get()) return camera;
  if (auto* camera = engine::Camera::main(engine())) return &camera->game_object();
  return nullptr;
}

void kv_AutoFire::show_bar(bool shown, float fill) {
  if (auto* bar = BarUI.get()) bar->set_active(shown);
  if (auto* image = BarImage.get()) image->set_fill_amount(fill);
}

void kv_AutoFire::reset() {
  if (!HitSome || engine().time().time() - LastOverTime <= 0.22) return;
  HitSome = false;
  show_bar(false, 0.0f);
  waitTime = 0.0f;
}

bool kv_AutoFire::ShouldFire() {
  engine::GameObject* camera = camera_object();
  if (!camera) return false;

  float reach = ViewRange;
  switch (ActualGun.Type) {
    case weapons::GunType::Knife: reach = 3.0f; break;
    case weapons::GunType::Sniper: reach = ViewRange * SniperRangeMultiplier; break;
    case weapons::GunType::Grenade: return false;
    default: break;
  }

  const auto& cam = camera->transform();
  auto hit = engine::Physics::of(engine()).raycast(cam.position(), cam.forward(), reach, kAimRayLayers,
                                                   engine::QueryTriggers::Ignore);
  if (!hit || !hit->object ||
      !(hit->object->compare_tag("BodyPart") || hit->object->compare_tag("AI") || hit->object->compare_tag("HitBox"))) {
    reset();
    return false;
  }

  const kv_GameSettings& settings = kv_GameSettings::Instance();
  if (!settings.OneTeamMode) {
    if (auto team = team_of(*hit->object); team && *team == settings.LocalTeam) return false;
  }

  HitSome = true;
  if (waitTime >= WaitToFireTime) {
    show_bar(false, waitTime / std::max(WaitToFireTime, 0.0001f));
    LastOverTime = engine().time().time();
    return true;
  }
  waitTime = std::min(waitTime + engine().time().delta_time(), WaitToFireTime);
  show_bar(true, WaitToFireTime > 0.0f ? waitTime / WaitToFireTime : 1.0f);
  return false;
}

}  // namespace kit
