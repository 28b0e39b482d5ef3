#include "mission/player_builder.hpp"

#include "kit/field_of_view_fit.hpp"

#include "engine/audio/listener.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_camera_shaker.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_player_controller.hpp"
#include "kit/kv_player_damage.hpp"
#include "kit/kv_player_sync.hpp"
#include "mission/gameplay_controller.hpp"
#include "kit/health_bar.hpp"
#include "kit/health_bar_canvas.hpp"
#include "kit/health_bar_template.hpp"
#include "weapons/gun_rig.hpp"
#include "weapons/kv_gun.hpp"
#include "weapons/kv_gun_manager.hpp"

namespace mission {
namespace {

void set_layer(engine::Entity& object, int layer) {
  object.layer = layer;
  for (engine::Entity* child : object.children()) set_layer(*child, layer);
}

// The health readout at the bottom centre of the screen: a framed bar with the number on it.
void build_health_display(engine::Engine& engine, kit::kv_PlayerDamage& damage) {
  engine::Entity& canvas = kit::ensure_health_canvas(engine);
  engine::Entity* display = canvas.find_child(kPlayerHealthDisplayName);
  if (!display) {
    display = &engine.create_entity(kPlayerHealthDisplayName, &canvas);
    engine::UiRect::of(*display).set_layout({0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 22.0f}, {260.0f, 22.0f});
    auto& frame = display->add<engine::Image>();
    frame.color = {0.08f, 0.10f, 0.13f, 0.8f};
    frame.catches_presses = false;

    engine::Entity& fill_object = engine.create_entity("Fill", display);
    engine::UiRect::of(fill_object).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-6.0f, -6.0f});
    auto& fill = fill_object.add<engine::Image>();
    fill.color = kit::kPlayerHealthColor;
    fill.type = engine::ImageType::Filled;
    fill.fill_method = engine::FillMethod::Horizontal;
    fill.catches_presses = false;

    engine::Entity& text_object = engine.create_entity("Value", display);
    engine::UiRect::of(text_object).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& text = text_object.add<engine::Text>();
    text.color = glm::vec4(1.0f);
    text.font_size = 16;
    text.font_style = engine::FontStyle::Bold;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.catches_presses = false;
  }
  if (engine::Entity* fill = display->find_child("Fill")) damage.HealthFill = fill->find<engine::Image>();
  if (engine::Entity* value = display->find_child("Value")) damage.HealthText = value->find<engine::Text>();
  damage.UpdateUI();
}

void build_player_object(engine::Entity& root) {
  engine::Engine& engine = root.engine();
  root.tag = kPlayerTag;

  auto& capsule = root.add<engine::CapsuleMover>(0.35f, 1.8f, glm::vec3(0.0f, 0.9f, 0.0f));
  capsule.set_step_height(engine::CapsuleMover::kDefaultStepHeight);
  auto& steps = root.add<engine::SoundSource>();
  steps.set_spatial_blend(0.0f);  // the player's own steps are heard from inside the head

  engine::Entity& head = engine.create_entity(kHeadName, &root);
  head.transform().local_position = {0.0f, 1.65f, 0.0f};

  engine::Entity& camera_object = engine.create_entity(kPlayerCameraName, &head);
  camera_object.tag = std::string(engine::Camera::kMainCameraTag);
  auto& camera = camera_object.add<engine::Camera>();
  camera.set_field_of_view(kPlayerFieldOfView);
  // The player's own field of view, once chosen in the settings, for this window's shape.
  camera_object.add<kit::FieldOfViewFit>();
  camera.set_near_clip_plane(kPlayerNearClip);
  camera_object.add<engine::Listener>();

  auto& controller = root.add<kit::kv_PlayerController>();
  controller.Head = &head;
  controller.Controller = &capsule;
  controller.FootstepSource = &steps;

  auto& damage = root.add<kit::kv_PlayerDamage>();

  auto& bar = root.add<kit::HealthBar>();
  bar.healthLink = kit::RemoteFloatHealth(&damage, kit::kv_PlayerDamage::kHealthField);
  bar.HealthbarPrefab = kit::health_bar_template(kit::kPlayerHealthColor);
  bar.yOffset = 2.1f;
  // Seen from its own eyes the player's bar is always "too far" (a negative draw distance), so it
  // never covers the view; it still follows the health and fades out at death.
  bar.DrawOFFDistance = true;
  bar.drawDistance = -100.0f;

  // The rig's objects keep the layers the rig gives them (its guns draw on their own layer).
  set_layer(root, kit::kPlayerLayer);

  weapons::build_gun_rig(camera_object);
  // The controller looks slower while the gun in hand aims; the kit knows no guns, so it asks.
  controller.AimingQuery = [&root, manager = engine::WeakRef<weapons::kv_GunManager>()]() mutable {
    if (!manager) manager = root.find_below<weapons::kv_GunManager>(true);
    const weapons::kv_GunManager* guns = manager.get();
    const weapons::kv_Gun* gun = guns ? guns->GetCurrentWeapon() : nullptr;
    return gun && gun->isAimed;
  };
  // The rig brings the camera shaker and the network copy; the player needs exactly one of each.
  if (!camera_object.find<kit::kv_CameraShaker>()) camera_object.add<kit::kv_CameraShaker>();
  if (!root.find_below<kit::kv_PlayerSync>(true)) root.add<kit::kv_PlayerSync>();

  build_health_display(engine, damage);
}

}  // namespace

engine::Template player_template() { return engine::Template(kPlayerName, build_player_object); }

engine::Entity& build_player(engine::Engine& engine, glm::vec3 position, float yaw) {
  engine::Entity& player =
      engine.spawn(player_template(), position, engine::Transform::euler_to_quat({0.0f, yaw, 0.0f}));
  if (mission::GameplayController* mission = mission::GameplayController::Instance.get()) mission->FindPlayer(player);
  return player;
}

}  // namespace mission
