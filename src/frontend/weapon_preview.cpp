/*
 * Sets up a small stage with its own camera and lamps, builds gun models on it from simple solids,
 * and each frame fits the camera's picture to a rectangle of the interface. build_stage comes
 * first, because build_model hangs its models under the turntable it returns, and after_frame
 * works through the two references it stores in the preview. The stage, its models, the camera's
 * mask and the lamps' masks are tied together by one layer, kMenuPreviewLayer; an object created
 * without it would not be drawn here.
 */
#include "frontend/weapon_preview.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/renderables/light.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "kit/menu_style.hpp"
#include "kit/kv_layers.hpp"
#include "core/gun_set.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>

namespace frontend {
namespace {

// A cylinder reads only size.x and size.y, a sphere only size.x. A box, or a value outside the
// enum, leaves the switch and becomes a box of the full size.
engine::Mesh mesh_of(const weapons::GunModelPart& part) {
  using Shape = weapons::GunModelPart::Shape;
  switch (part.shape) {
    case Shape::Cylinder: return engine::Mesh::cylinder(part.size.x, part.size.y);
    case Shape::Sphere: return engine::Mesh::sphere(part.size.x);
    case Shape::Box: break;
  }
  return engine::Mesh::box(part.size);
}

// Climbs the parent chain. The ancestor itself counts, and a null object gives false.
bool is_at_or_below(const engine::Entity* object, const engine::Entity& ancestor) {
  for (const engine::Entity* o = object; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

}  // namespace

engine::Entity& WeaponPreview::build_stage(engine::Engine& engine, WeaponPreview& preview) {
  engine::Entity& stage = engine.create_entity("PreviewStage");
  stage.transform().local_position = kStagePosition;
  engine::Entity& turntable = engine.create_entity("Turntable", &stage);
  turntable.layer = kit::kMenuPreviewLayer;

  engine::Entity& eye = engine.create_entity("PreviewCamera", &stage);
  eye.transform().local_position = {0.0f, 0.18f, -1.35f};
  eye.transform().set_local_euler_angles({6.0f, 0.0f, 0.0f});
  auto& camera = eye.add<engine::Camera>();
  camera.draws_over_interface = true;
  // The mask holds one bit per layer, so the layer number is shifted into place.
  camera.culling_mask = 1 << kit::kMenuPreviewLayer;
  camera.clear_flags = engine::Camera::ClearFlags::SolidColor;
  // Lighter than the panel, so dark guns stand out against it.
  camera.background_color = kit::style::kLine;
  camera.set_field_of_view(40.0f);
  camera.set_near_clip_plane(0.05f);
  camera.set_far_clip_plane(10.0f);
  camera.depth = 100.0f;
  // Stays off until after_frame has found the hole visible and can give the camera its rectangle.
  camera.set_enabled(false);

  // A key light over the camera's shoulder and a softer fill from the other side, so dark guns read.
  const auto lamp = [&](const char* name, glm::vec3 at, float intensity) {
    engine::Entity& object = engine.create_entity(name, &stage);
    object.transform().local_position = at;
    auto& light = object.add<engine::Light>();
    light.type = engine::LightType::Point;
    light.intensity = intensity;
    light.range = 4.0f;
    light.culling_mask = 1 << kit::kMenuPreviewLayer;
  };
  lamp("KeyLight", {-0.8f, 0.9f, -1.0f}, 8.0f);
  lamp("FillLight", {0.9f, 0.2f, -0.8f}, 4.0f);

  preview.camera = &camera;
  preview.turntable = &turntable;
  return turntable;
}

engine::Entity& WeaponPreview::build_model(engine::Entity& turntable, const weapons::GunProfile& gun) {
  engine::Engine& engine = turntable.engine();
  engine::Entity& model = engine.create_entity(gun.info.Name.empty() ? "Model" : gun.info.Name, &turntable);
  model.layer = kit::kMenuPreviewLayer;
  // Turned side-on and centred on the turntable, whatever the gun's own origin (its grip).
  glm::vec3 low(1e9f), high(-1e9f);
  // The bounds come from the part positions padded by 0.05 each way, not from the part sizes.
  // Parts placed 0.8 apart along the longest axis give a length of 0.9 and so a scale of 1.
  for (const weapons::GunModelPart& part : gun.parts) {
    low = glm::min(low, part.position - glm::vec3(0.05f));
    high = glm::max(high, part.position + glm::vec3(0.05f));
  }
  // Without parts, low and high still hold their huge starting values, so a fixed centre and
  // length stand in.
  const glm::vec3 centre = gun.parts.empty() ? glm::vec3(0.0f) : (low + high) * 0.5f;
  const float length = gun.parts.empty() ? 0.5f : std::max({high.x - low.x, high.y - low.y, high.z - low.z});
  const float scale = std::clamp(0.9f / std::max(length, 0.05f), 0.5f, 4.0f);
  engine::Entity& body = engine.create_entity("Body", &model);
  body.layer = kit::kMenuPreviewLayer;
  body.transform().local_scale = glm::vec3(scale);
  // The part positions are scaled before this offset is added, so the centre must be scaled too:
  // with centre 0.2 and scale 1.5, a part at 0.2 lands at 0.3 - 0.3 = 0.
  body.transform().local_position = -centre * scale;
  for (std::size_t i = 0; i < gun.parts.size(); ++i) {
    const weapons::GunModelPart& part = gun.parts[i];
    engine::Entity& solid = engine.create_entity("Part " + std::to_string(i), &body);
    solid.layer = kit::kMenuPreviewLayer;
    solid.transform().local_position = part.position;
    solid.transform().set_local_euler_angles(part.euler);
    auto& mesh = solid.add<engine::MeshView>();
    mesh.set_mesh(mesh_of(part));
    auto material = engine::make_material("preview part", "Standard");
    material->set_color(part.color);
    mesh.assign_material(material);
    mesh.cast_shadows = false;
  }
  model.set_active(false);
  return model;
}

void WeaponPreview::on_enabled() { angle_ = 0.0f; }

// The camera hangs under the stage and not under the panel, so hiding the panel alone would not
// stop it drawing.
void WeaponPreview::on_disabled() {
  if (engine::Camera* c = camera.get()) c->set_enabled(false);
}

void WeaponPreview::after_frame() {
  engine::Entity* table = turntable.get();
  if (table) {
    // The remainder keeps the angle below 360 however long the panel stays open: 359 plus a step
    // of 1.8 becomes 0.8. A full turn takes 8 seconds.
    angle_ = std::fmod(angle_ + kTurnDegreesPerSecond * engine().clock().real_frame_seconds(), 360.0f);
    table->transform().local_rotation = glm::angleAxis(glm::radians(angle_), glm::vec3(0.0f, 1.0f, 0.0f));
  }
  engine::Camera* c = camera.get();
  if (!c) return;
  auto& ui = engine::UiSystem::of(engine());
  const glm::vec2 screen = ui.screen_size();
  const engine::Rect r = engine::UiRect::of(entity()).screen_rect(screen);
  const glm::vec2 size = r.max - r.min;
  // Drawn only where the panel shows it: not under a dialog, not while it unfolds.
  const bool visible = size.x > 1.0f && size.y > 1.0f &&
                       is_at_or_below(ui.press_target_at((r.min + r.max) * 0.5f), entity());
  // A hole of one pixel or less in either direction also counts as hidden, so the camera is never
  // handed an empty rectangle.
  c->set_enabled(visible);
  if (!visible) return;
  // The camera takes fractions of the screen: a hole from x = 400 to 800 on a screen 1600 wide
  // gives a left edge of 0.25 and a width of 0.25.
  c->rect = {r.min.x / screen.x, r.min.y / screen.y, size.x / screen.x, size.y / screen.y};
}

}  // namespace frontend
