/*
 * Turns a level layout into a tree of engine objects: solid geometry, props, lights, an invisible
 * boundary, and the player starts and enemies of each slot. The overload taking a name loads the
 * layout and passes it to the one that builds. There a short-lived Builder prepares the materials
 * first, since the solids look them up by name, and then fills the tree branch by branch. The
 * caller's hooks run during the build, each on an object already placed, so that mission behaviour
 * can be attached without this code knowing it. The result points at the objects the mission
 * switches on later, and is empty if there was no layout.
 */
#include "scenes/level_builder.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/renderables/light.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "scenes/level_environment.hpp"
#include "scenes/level_geometry.hpp"
#include "scenes/level_loader.hpp"

#include <glm/gtc/quaternion.hpp>

#include <map>

namespace scenes {
namespace {

using engine::Entity;

// Degrees about the vertical axis: a yaw of 90 turns +Z to +X.
glm::quat yaw_rotation(float yaw) { return glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)); }

// Holds the materials for one build. Solids naming the same material share one instance, so
// changing it at run time changes all of them.
class Builder {
 public:
  Builder(engine::Engine& engine, const core::LevelLayout& layout) : engine_(engine) {
    for (const auto& m : layout.materials) {
      auto material = engine::make_material(m.name, "Standard");
      material->set_color(glm::vec4(m.color, 1.0f));
      material->set_float("_Roughness", m.roughness);
      material->set_float("_Metallic", m.metallic);
      if (!m.pattern.empty()) material->set_texture("_Pattern", m.pattern);
      if (m.emission != glm::vec3(0.0f)) material->set_color("_EmissionColor", glm::vec4(m.emission, 1.0f));
      // If two entries carry the same name, the later one replaces the earlier.
      materials_[m.name] = std::move(material);
    }
  }

  Entity& object(std::string name, Entity* parent) { return engine_.create_entity(std::move(name), parent); }

  // One collider and one mesh view for a solid, on `target` placed at the solid's pose.
  void dress(Entity& target, const LevelSolid& s) {
    target.transform().set_position(s.center);
    target.transform().set_rotation(yaw_rotation(s.yaw));
    target.tag = std::string(core::surface_tag_name(s.surface));
    switch (s.shape) {
      case SolidShape::Box:
        target.add<engine::BoxCollider>(s.size);
        break;
      case SolidShape::Wedge:
      // The collider is made of the solid's own triangles, in local space, with the pose coming
      // from the transform. A cylinder is drawn by another routine (see render_mesh), so a change
      // to its shape has to be made in both.
      case SolidShape::Cylinder: {
        auto mesh = std::make_shared<engine::TriangleMesh>();
        local_triangles(s, mesh->vertices, mesh->indices);
        target.add<engine::MeshCollider>(std::move(mesh));
        break;
      }
    }
    // Leaving only after the collider was added is what makes such a solid block movement without
    // being drawn.
    if (s.material.empty()) return;  // the invisible boundary
    auto& renderer = target.add<engine::MeshView>();
    renderer.set_mesh(render_mesh(s));
    // An unknown material name is not reported; the mesh view is simply left without an assigned
    // material.
    if (auto it = materials_.find(s.material); it != materials_.end()) renderer.assign_material(it->second);
  }

  // A piece or prop of one solid is one object; of several (stairs, cranes, lamps) a parent with
  // one child per solid.
  Entity& solids_object(const std::string& name, const std::vector<LevelSolid>& solids, const glm::vec3& position,
                            float yaw, core::SurfaceTag surface, Entity& parent) {
    Entity& obj = object(name, &parent);
    // A single solid brings its own pose and surface, so `position`, `yaw` and `surface` are not
    // used in this case.
    if (solids.size() == 1) {
      dress(obj, solids.front());
      return obj;
    }
    // The parent is posed before it has children; moving it afterwards would carry them away from
    // their places.
    obj.transform().set_position(position);
    obj.transform().set_rotation(yaw_rotation(yaw));
    obj.tag = std::string(core::surface_tag_name(surface));
    for (const auto& s : solids) {
      // The child is named by what follows the last slash: "Crane/Mast" becomes "Mast", and a name
      // without a slash is kept whole.
      const auto slash = s.name.rfind('/');
      dress(object(slash == std::string::npos ? s.name : s.name.substr(slash + 1), &obj), s);
    }
    return obj;
  }

  Entity& light_object(const PropLight& lamp, Entity& parent) {
    Entity& obj = object(lamp.name + " light", &parent);
    obj.transform().set_position(lamp.position);
    auto& light = obj.add<engine::Light>();
    light.type = engine::LightType::Point;
    light.color = glm::vec4(lamp.color, 1.0f);
    light.range = lamp.range;
    light.intensity = lamp.intensity;
    return obj;
  }

  // `wave` is null for soldiers present from the start, and `out` is null when the caller does not
  // collect them.
  void soldier(Entity& parent, int index, const core::SoldierSpawn& s, const core::SlotSpawns& slot, const core::EnemyWave* wave,
               const LevelBuildHooks& hooks, std::vector<Entity*>* out) {
    Entity& obj = object("Soldier " + std::to_string(index), &parent);
    obj.transform().set_position(s.position);
    obj.transform().set_rotation(yaw_rotation(s.yaw));
    // The route takes precedence: a soldier that patrols gets no KeyPoint object, even if the
    // layout gives one.
    if (s.patrols()) {
      Entity& route = object("Route", &obj);
      for (std::size_t j = 0; j < s.patrol_route.size(); ++j)
        object("Point " + std::to_string(j), &route).transform().set_position(s.patrol_route[j]);
    } else if (s.key_point) {
      object("KeyPoint", &obj).transform().set_position(*s.key_point);
    }
    if (out) out->push_back(&obj);
    // Called last, so the hook finds the Route or KeyPoint child already in place.
    if (hooks.on_soldier) hooks.on_soldier(obj, s, slot, wave);
  }

 private:
  engine::Mesh render_mesh(const LevelSolid& s) {
    switch (s.shape) {
      case SolidShape::Box: return engine::Mesh::box(s.size);
      case SolidShape::Cylinder: return engine::Mesh::cylinder(s.size.x * 0.5f, s.size.y);
      case SolidShape::Wedge: break;
    }
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    local_triangles(s, vertices, indices);
    // Flat shading: every face has its own corners, so each corner takes its triangle's normal.
    std::vector<glm::vec3> normals(vertices.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    // Stops before an incomplete last triple: 7 indices give two triangles. The cross product
    // follows the corner order, so that order decides which way a face is lit.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
      const glm::vec3 n = glm::normalize(glm::cross(vertices[indices[t + 1]] - vertices[indices[t]],
                                                    vertices[indices[t + 2]] - vertices[indices[t]]));
      for (int k = 0; k < 3; ++k) normals[indices[t + static_cast<std::size_t>(k)]] = n;
    }
    // If the custom mesh is refused, a box of the same size is drawn instead, while the collider
    // keeps the wedge's slope.
    if (auto mesh = engine::Mesh::custom("ramp", std::move(vertices), std::move(indices), std::move(normals)))
      return std::move(*mesh);
    return engine::Mesh::box(s.size);
  }

  engine::Engine& engine_;
  std::map<std::string, engine::MaterialRef, std::less<>> materials_;
};

}  // namespace

std::string player_spawn_name(int slot) { return "PlayerSpawn " + std::to_string(slot); }
std::string enemy_spawn_name(int slot) { return "EnemySpawn " + std::to_string(slot); }

// The root is still inactive on return; showing the level is up to the caller. `layout` is shared
// with the LevelEnvironment and kept here too, so `L` stays valid throughout.
BuiltLevel build_level(engine::Engine& engine, std::shared_ptr<const core::LevelLayout> layout, const LevelBuildHooks& hooks) {
  BuiltLevel built;
  if (!layout) return built;
  const core::LevelLayout& L = *layout;
  Builder b(engine, L);
  // Everything is created under an inactive root, so nothing wakes until the mission shows it.
  Entity& root = engine.create_entity(L.name);
  root.set_active(false);
  built.root = &root;
  built.environment = &root.add<LevelEnvironment>(layout);

  Entity& geometry = b.object("Geometry", &root);
  for (std::size_t i = 0; i < L.geometry.size(); ++i) {
    const core::LevelPiece& piece = L.geometry[i];
    b.solids_object(piece.name, piece_solids(piece, static_cast<int>(i)), piece.center, piece.yaw, piece.surface,
                    geometry);
  }

  Entity& props = b.object("Props", &root);
  Entity& lights = b.object("Lights", &root);
  // The settings find the lamps by the path "Lights/Lamps", so renaming either object disconnects
  // their switch. The sun is a sibling, not a child, and stays lit when the lamps go off.
  Entity& lamps = b.object("Lamps", &lights);
  {
    Entity& sun = b.object("Sun", &lights);
    sun.transform().set_euler_angles({L.look.sun_pitch, L.look.sun_yaw, 0.0f});
    auto& light = sun.add<engine::Light>();
    light.type = engine::LightType::Directional;
    light.color = glm::vec4(L.look.sun_color, 1.0f);
    light.intensity = L.look.sun_intensity;
    light.shadows = engine::LightShadows::Soft;
  }
  for (std::size_t i = 0; i < L.props.size(); ++i) {
    const core::LevelProp& prop = L.props[i];
    const auto solids = prop_solids(prop, static_cast<int>(i));
    if (!solids.empty()) {
      const core::SurfaceTag surface = solids.front().surface;
      b.solids_object(prop.name, solids, prop.position, prop.yaw, surface, props);
    }
    // Outside the check above, so a prop without solids can still give light. The light goes under
    // Lamps rather than under its prop, where the switch would miss it.
    if (auto lamp = prop_light(prop)) b.light_object(*lamp, lamps);
  }

  Entity& boundary = b.object("Boundary", &root);
  // Starting from 0 means the result is never above 0: a pit reaching down to -3 gives -3, a level
  // wholly above ground gives 0.
  float floor_y = 0.0f;
  for (const auto& s : level_solids(L, false)) floor_y = std::min(floor_y, s.bottom());
  for (const auto& wall : boundary_solids(L.boundary, floor_y)) {
    Entity& obj = b.object(wall.name, &boundary);
    obj.layer = engine::kIgnoreRaysLayer;
    b.dress(obj, wall);
  }

  Entity& spawns = b.object("Spawns", &root);
  for (const core::SlotSpawns& slot : L.slots) {
    // The slot number is used directly as an index, so the layout must keep it within
    // `built.slots`.
    SlotObjects& objects = built.slots[static_cast<std::size_t>(slot.slot)];
    Entity& player = b.object(player_spawn_name(slot.slot), &spawns);
    player.transform().set_position(slot.player.position);
    player.transform().set_rotation(yaw_rotation(slot.player.yaw));
    player.set_active(false);
    objects.player_spawn = &player;
    if (hooks.on_player_start) hooks.on_player_start(player, slot);

    Entity& group = b.object(enemy_spawn_name(slot.slot), &spawns);
    group.set_active(false);
    objects.enemy_spawn = &group;
    // Numbering starts at 0 here and again in each wave, so a soldier's name is unique only under
    // its parent.
    for (std::size_t k = 0; k < slot.soldiers.size(); ++k)
      b.soldier(group, static_cast<int>(k), slot.soldiers[k], slot, nullptr, hooks, &objects.soldiers);
    for (std::size_t w = 0; w < slot.waves.size(); ++w) {
      const core::EnemyWave& wave = slot.waves[w];
      Entity& wave_object = b.object("Wave " + std::to_string(w), &group);
      // Inactive in its own right, so activating the group does not bring the waves in; each has
      // to be activated separately.
      wave_object.set_active(false);
      objects.waves.push_back(&wave_object);
      // Wave soldiers are not added to `objects.soldiers`; they are reached through their wave
      // object.
      for (std::size_t k = 0; k < wave.soldiers.size(); ++k)
        b.soldier(wave_object, static_cast<int>(k), wave.soldiers[k], slot, &wave, hooks, nullptr);
      // Runs after the wave's soldiers exist, so the hook can work with them as children.
      if (hooks.on_wave) hooks.on_wave(wave_object, wave, slot);
    }
  }
  return built;
}

// An unknown name is logged and a failed load is not logged here; both give an empty result, so
// callers should check `root`.
BuiltLevel build_level(engine::Engine& engine, std::string_view name, const LevelBuildHooks& hooks) {
  const auto file = level_file(name);
  if (file.empty()) {
    engine::log::error("Level not loaded: '{}' is not a level name", name);
    return {};
  }
  auto layout = try_load_level_layout(file);
  if (!layout) return {};
  return build_level(engine, std::make_shared<const core::LevelLayout>(std::move(*layout)), hooks);
}

}  // namespace scenes
