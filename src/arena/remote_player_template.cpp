// What other clients see of a player in an online match: a body at the owner's pose, with a
// torso and a head that take hits for the owner (the owner's client keeps the health), drawn as a
// soldier of the arena's field grey when someone watches.
#include "arena/arena_player.hpp"
#include "engine/engine.hpp"
#include "engine/net/net_object.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_player_body_part.hpp"

namespace arena {
namespace {

struct Part {
  const char* name;
  bool head;
  glm::vec3 position;
  glm::vec3 size;
  float multiplier;
};

// The shapes match a bot's, so that a player is as easy to hit as a bot of the same size.
constexpr Part kParts[] = {
    {"Body", false, {0.0f, 0.76f, 0.0f}, {0.62f, 1.48f, 0.3f}, 1.0f},
    {"Head", true, {0.0f, 1.66f, 0.0f}, {0.3f, 0.3f, 0.3f}, 2.0f},
};

void build_remote_player(engine::Entity& root, bool presentation) {
  engine::Engine& engine = root.engine();
  root.layer = kit::kEnemyMoverLayer;
  root.add<engine::net::NetObject>().set_streams_pose(true);
  engine::MaterialRef look;
  if (presentation) {
    look = engine::make_material("RemotePlayer", "Standard");
    look->set_color({0.36f, 0.40f, 0.36f, 1.0f});
  }
  for (const Part& p : kParts) {
    engine::Entity& part = engine.create_entity(p.name, &root);
    part.layer = kit::kHitBoxLayer;
    part.transform().local_position = p.position;
    if (p.head) part.add<engine::SphereCollider>(p.size.x * 0.5f);
    else part.add<engine::BoxCollider>(p.size);
    auto& body_part = part.add<kit::kv_PlayerBodyPart>();
    body_part.damageMultiplier = p.multiplier;
    body_part.isHead = p.head;
    if (presentation) {
      auto& view = part.add<engine::MeshView>();
      view.set_mesh(p.head ? engine::Mesh::sphere(p.size.x * 0.5f) : engine::Mesh::box(p.size));
      view.assign_material(look);
    }
  }
  root.add<ArenaFighter>();
}

}  // namespace

engine::Template remote_player_template(bool presentation) {
  return engine::Template(kit::kv_GameData::Instance().PlayerTemplate,
                          [presentation](engine::Entity& root) { build_remote_player(root, presentation); });
}

}  // namespace arena
