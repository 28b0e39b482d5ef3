// The gun between hip and sights, the first-person state it reports, its spread, and the outline of
// the character under the crosshair.
#include "weapons/kv_gun.hpp"

#include "core/combat_rules.hpp"
#include "engine/animation/animator.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/physics.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"
#include "kit/bot_receivers.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_gun_bob.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_object_pool.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/kv_player_sync.hpp"
#include "kit/kv_sway_smoother.hpp"
#include "kit/player_motion.hpp"
#include "kit/player_receivers.hpp"
#include "weapons/kv_gun_manager.hpp"
#include "weapons/kv_weapon_animator.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace weapons {

namespace {

// Moves by at most max_step and lands exactly on the target, never past it: 1 unit away with a
// step of 0.25 takes four calls. The zero test prevents a division by zero even if max_step is
// negative.
glm::vec3 move_towards(const glm::vec3& from, const glm::vec3& to, float max_step) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  if (length <= max_step || length == 0.0f) return to;
  return from + d / length * max_step;
}

void set_outline(engine::Entity& mesh_object, float width, const glm::vec4& color) {
  auto* skinned = mesh_object.find<engine::SkinnedMeshView>();
  if (!skinned) return;
  // Touches the first two materials at most, and just one if the mesh has no more.
  for (std::size_t i = 0; i < 2 && i < skinned->material_count(); ++i) {
    engine::Material* m = skinned->material_at(i);
    m->set_float("_Outline", width);
    m->set_color("_OutlineColor", color);
  }
}

}  // namespace

// --- Aiming, state, spread, highlight ---

void kv_Gun::SetToAim() {
  // Moves the gun without a blend but does not set isAimed, so the next Aiming step draws it back
  // to the hip unless the player is aiming.
  transform().local_position = AimPosition;
  CurrentPos = AimPosition;
}

// Chooses the targets for hip or sights first, then moves the gun and the field of view part of
// the way there. The spread limits switch at once, without a blend.
void kv_Gun::Aiming() {
  const float dt = frame_time();
  kit::kv_GunBob* bob = gunBob_.get();
  kit::kv_SwaySmoother* sway = sway_.get();
  float target_fog = DefaultFog;
  // A reload brings the gun to the hip even while the aim button stays on; afterwards it returns
  // to the sights by itself.
  if (!isAimed || isReloading) {
    CurrentPos = DefaultPos;
    target_fog = DefaultFog;
    if (bob) bob->SetIntensity(1.0f);
    if (sway) {
      sway->smoothness = DeafultSmoothSway;
      sway->amount = sway->movementAmount;
    }
    maxSpread = DefaultMaxSpread;
    baseSpread = DefaultSpreat;
  } else {
    CurrentPos = AimPosition;
    target_fog = AimFog;
    if (bob) bob->SetIntensity(0.01f);
    if (sway) {
      sway->smoothness = DeafultSmoothSway * 2.5f;
      sway->amount = AimSwayAmount;
    }
    if (Info.Type == GunType::Sniper) {
      // A sniper rifle in the sights gets equal limits, so its spread has no room to grow. Other
      // guns get half their hip values, for example 1.0 to 4.0 becomes 0.5 to 2.0.
      baseSpread = 0.01f;
      maxSpread = 0.01f;
    } else {
      baseSpread = DefaultSpreat * 0.5f;
      maxSpread = DefaultMaxSpread * 0.5f;
    }
  }
  CurrentFog = target_fog;

  const float step = dt * AimSmooth;
  // Here the step is a share of the remaining way: at 60 frames a second and AimSmooth 10 it is
  // about 0.17. The clamp stops a frame longer than 0.1 seconds from overshooting. Without
  // smoothing the same number is a distance.
  if (useSmooth) transform().local_position = glm::mix(transform().local_position, CurrentPos, std::clamp(step, 0.0f, 1.0f));
  else transform().local_position = move_towards(transform().local_position, CurrentPos, step);

  if (auto* cam = camera(); cam && !BlockAimFoV) {
    auto* m = motion();
    // The running offset is added to either target, so it blends in and out along with the zoom.
    const float goal = target_fog + (m ? m->RunFov() : 0.0f);
    // With smoothing the view changes three times as fast as the gun moves, about half of the
    // remaining difference per frame at 60 frames a second.
    const float k = std::clamp(useSmooth ? dt * AimSmooth * 3.0f : dt * AimSmooth, 0.0f, 1.0f);
    cam->set_field_of_view(cam->field_of_view() + (goal - cam->field_of_view()) * k);
  }
  if (bob) bob->SetAiming(isAimed);
}

void kv_Gun::StateReport() {
  auto* sync = playerSync_.get();
  if (!sync) return;
  PlayerFPState state;
  // The first match wins, so the order is the priority: a reload hides both firing and aiming, and
  // running shows only when none of the others applies.
  if (isFiring && !isReloading) state = isAimed ? PlayerFPState::FireAiming : PlayerFPState::Firing;
  else if (isAimed && !isReloading) state = PlayerFPState::Aiming;
  else if (isReloading) state = PlayerFPState::Reloading;
  else if (player_running() && !isAimed) state = PlayerFPState::Running;
  else state = PlayerFPState::Idle;
  FPState = state;
  sync->SetFPState(state);
}

void kv_Gun::SpreadStep() {
  auto* c = crosshair_.get();
  const bool crouching = c && c->IsCrouching();
  // Runs after Aiming, so the limits passed in already fit hip or sights; BaseSpread also lowers
  // the floor when crouching.
  spread = spread_step(spread, isFiring, crouching, spreadPerSecond, decreaseSpreadPerSec, BaseSpread(), maxSpread);
}

void kv_Gun::TargetHighlight() {
  engine::Entity* cam = playerCamera_.get();
  if (!cam) return;
  // Cast from the camera and not from the muzzle, so that it follows the crosshair. Its range is
  // unlimited and trigger colliders do not stop it.
  const auto hit = engine::Physics::of(engine()).cast_ray(cam->transform().position(), cam->transform().forward(),
                                                         engine::Physics::kInfinity, kit::kAimRayLayers,
                                                         engine::QueryTriggers::Ignore);
  if (!hit || !hit->object) return;
  // Plain red and green stand in if the colour constants cannot be parsed.
  const glm::vec4 enemy_color = parse_html_color(kEnemyOutlineColor).value_or(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  const glm::vec4 friend_color = parse_html_color(kFriendOutlineColor).value_or(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
  const std::string local_team = kit::kv_GameSettings::Instance().LocalTeamName();
  kit::kv_Crosshair* crosshair = crosshair_.get();
  engine::Entity& struck = *hit->object;

  auto outline = [&](engine::Entity& mesh, kit::Team team) {
    const bool enemy = is_enemy_of_local(local_team, team);
    set_outline(mesh, 0.00001f, enemy ? enemy_color : friend_color);
    if (crosshair) enemy ? crosshair->OnEnemyTargeted() : crosshair->OnNoEnemyTargeted();
  };

  if (struck.has_tag("AI")) {
    auto* mesh_source = struck.find<kit::EnemyMeshSource>();
    // Remembered so that the last branch can take the outline off again. A bot without a mesh
    // source empties the reference.
    enemyObject = mesh_source ? mesh_source->MainMesh() : nullptr;
    engine::Entity* mesh = enemyObject.get();
    if (!mesh || !mesh->find<engine::SkinnedMeshView>()) return;
    auto* bot = struck.find_above<kit::BotIdentity>();
    // A bot with no identity above it is judged as Team::None, whereas a player without settings
    // is skipped below.
    outline(*mesh, bot ? bot->BotTeam() : kit::Team::None);
  } else if (struck.has_tag("BodyPart")) {
    auto* mesh_source = struck.find<kit::EnemyMeshSource>();
    engine::Entity* mesh = mesh_source ? mesh_source->MainMesh() : nullptr;
    auto* settings = struck.find_above<kit::PlayerSettingsInfo>();
    if (!mesh || !settings || !mesh->find<engine::SkinnedMeshView>()) return;
    outline(*mesh, settings->PlayerTeam());
  } else if (engine::Entity* previous = enemyObject.get();
             previous && previous->find<engine::SkinnedMeshView>()) {
    // The ray now meets something that is neither bot nor player, so the last bot loses its
    // outline. The reference is kept, and this repeats each such frame until another bot is
    // struck.
    set_outline(*previous, 0.0f, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    if (crosshair) crosshair->OnNoEnemyTargeted();
  }
}

}  // namespace weapons
