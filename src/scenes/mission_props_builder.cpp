/*
 * Turns the mission props of a level layout into scene objects, in two passes. The first creates
 * one object per prop, placed and turned as the layout says, and gives it its visible parts, its
 * trigger and the mission component that runs it; gates get a trigger radius instead of a trigger
 * box. Locked doors are also noted by name in a map local to the builder. The second pass uses
 * that map to connect each terminal to the door it names, so that pressing the terminal releases
 * the lock. A DoorLocking component on the root collects the terminals and the doors they open.
 */
#include "scenes/mission_props_builder.hpp"

#include "campaign/dialogue_controller.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "mission/door_locking.hpp"
#include "mission/door_manager.hpp"
#include "mission/door_press.hpp"
#include "mission/fuel_pick.hpp"
#include "mission/gate_control.hpp"
#include "mission/hori_door_manager.hpp"
#include "mission/sliding_door_leaf.hpp"
#include "mission/supplies_pick_up.hpp"

#include <glm/gtc/quaternion.hpp>

#include <map>

namespace scenes {
namespace {

using engine::Entity;

// Door and gate sizes; the leaves are thin slabs across the opening.
constexpr float kDoorHeight = 2.2f;
constexpr float kGateHeight = 2.0f;
constexpr float kLeafThickness = 0.12f;

// A black emission counts as none and leaves the material's emission colour unset, so among the
// paints below the terminal's alone glows.
engine::MaterialRef paint(const char* name, glm::vec3 color, glm::vec3 emission = glm::vec3(0.0f)) {
  auto m = engine::make_material(name, "Standard");
  m->set_color(glm::vec4(color, 1.0f));
  m->set_float("_Roughness", 0.6f);
  m->set_float("_Metallic", 0.5f);
  if (emission != glm::vec3(0.0f)) m->set_color("_EmissionColor", glm::vec4(emission, 1.0f));
  return m;
}

// The center moves the collider but not the mesh. Callers pass zero and position the object
// instead, which keeps the drawn box and the solid one together.
void solid(Entity& object, glm::vec3 size, glm::vec3 center, const engine::MaterialRef& material, bool collides = true) {
  if (collides) object.add<engine::BoxCollider>(size, center);
  auto& view = object.add<engine::MeshView>();
  view.set_mesh(engine::Mesh::box(size));
  view.assign_material(material);
  (void)center;
}

Entity& leaf(engine::Engine& e, const char* name, Entity& parent, float x, float width, float height,
             const engine::MaterialRef& material) {
  Entity& l = e.create_entity(name, &parent);
  l.tag = "Metal";
  // The box is centred on its object, so raising it by half its height stands it on the prop's
  // origin: a 2.2 m door leaf sits at 1.1.
  l.transform().local_position = glm::vec3(x, height / 2.0f, 0.0f);
  solid(l, {width, height, kLeafThickness}, glm::vec3(0.0f), material);
  return l;
}

}  // namespace

Entity& build_mission_props(engine::Engine& e, Entity& level_root, const core::LevelLayout& layout,
                            campaign::DialogueController* dialogue) {
  Entity& root = e.create_entity(kMissionPropsName, &level_root);
  auto& locking = root.add<mission::DoorLocking>();
  const auto door_paint = paint("mission_door", {0.55f, 0.58f, 0.6f});
  const auto gate_paint = paint("mission_gate", {0.78f, 0.66f, 0.18f});
  const auto terminal_paint = paint("mission_terminal", {0.15f, 0.17f, 0.2f}, {0.2f, 0.9f, 0.5f});
  const auto fuel_paint = paint("mission_fuel", {0.85f, 0.2f, 0.12f});
  const auto crate_paint = paint("mission_supplies", {0.3f, 0.45f, 0.25f});
  // Locked doors by prop name, for the second pass. Door names should be unique, since a later
  // door of the same name replaces the earlier entry.
  std::map<std::string, mission::DoorManager*> locks;

  for (const core::LevelMissionProp& p : layout.mission_props) {
    // Terminals are looked up again by this name in the second pass, so a terminal must not share
    // its name with another prop.
    Entity& o = e.create_entity(p.name, &root);
    o.transform().set_position(p.position);
    // The yaw is in degrees about the vertical axis. Leaves, consoles and crates are children with
    // local positions, so they turn with the prop.
    o.transform().set_rotation(glm::angleAxis(glm::radians(p.yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
    switch (p.type) {
      case core::MissionPropType::Door: {
        // Each leaf covers half of the opening. For a width of 2, half is 1 and the leaves are
        // centred at -0.5 and 0.5, meeting in the middle.
        const float half = p.width / 2.0f;
        Entity& left = leaf(e, "Leaf 1", o, -half / 2.0f, half, kDoorHeight, door_paint);
        Entity& right = leaf(e, "Leaf 2", o, half / 2.0f, half, kDoorHeight, door_paint);
        auto& l1 = left.add<mission::SlidingDoorLeaf>();
        // Slides outwards by its own width less 5 cm: with a width of 2 it travels 0.95, and a
        // 0.05 edge stays visible in the doorway.
        l1.travel = glm::vec3(-half + 0.05f, 0.0f, 0.0f);
        auto& l2 = right.add<mission::SlidingDoorLeaf>();
        l2.travel = glm::vec3(half - 0.05f, 0.0f, 0.0f);
        // The trigger reaches two metres either side of the doorway, so the leaves are open
        // by the time someone walking arrives.
        o.add<engine::BoxCollider>(glm::vec3(p.width + 1.0f, kDoorHeight, 4.0f), glm::vec3(0.0f, kDoorHeight / 2.0f, 0.0f))
            .set_is_trigger(true);
        auto& door = o.add<mission::HoriDoorManager>();
        door.door1 = &l1;
        door.door2 = &l2;
        // An unlocked door gets no DoorManager. For a locked one, door and lock point at each
        // other, and the lock is entered in the map so that a terminal can find it.
        if (p.locked) {
          auto& lock = o.add<mission::DoorManager>();
          lock.doorObject = &door;
          door.doorManager = &lock;
          locks[p.name] = &lock;
        }
        break;
      }
      case core::MissionPropType::Gate: {
        const float half = p.width / 2.0f;
        Entity& left = leaf(e, "Left", o, -half / 2.0f, half, kGateHeight, gate_paint);
        Entity& right = leaf(e, "Right", o, half / 2.0f, half, kGateHeight, gate_paint);
        auto& gate = o.add<mission::GateControl>();
        gate.leftDoor = &left;
        gate.rightDoor = &right;
        gate.direction = glm::vec3(1.0f, 0.0f, 0.0f);
        // Unlike door leaves, gate leaves carry no sliding component; GateControl holds both with
        // one direction and distance. For a width of 4, half is 2, the travel is 1.9 and the
        // trigger radius below becomes 5.
        gate.travelDistance = half - 0.1f;
        // The trigger reaches well out from the gate, so that it stands open before anyone
        // arrives: whoever walks up sees (and is seen) through it instead of at a closed gate.
        gate.triggerRadius = std::max(4.0f, half + 3.0f);
        break;
      }
      case core::MissionPropType::Terminal: {
        Entity& body = e.create_entity("Console", &o);
        body.tag = "Metal";
        body.transform().local_position = glm::vec3(0.0f, 0.6f, 0.0f);
        solid(body, {0.6f, 1.2f, 0.4f}, glm::vec3(0.0f), terminal_paint);
        // The trigger sits on the prop itself, beside DoorPress, and extends past the solid
        // console: 1 m from the centre, against the console's 0.3 and 0.2. A player stopped by the
        // console is therefore already inside it.
        o.add<engine::BoxCollider>(glm::vec3(2.0f, 2.0f, 2.0f), glm::vec3(0.0f, 1.0f, 0.0f)).set_is_trigger(true);
        o.add<mission::DoorPress>();
        locking.Terminals.emplace_back(&o);
        break;
      }
      case core::MissionPropType::Fuel: {
        Entity& can = e.create_entity("Canister", &o);
        can.transform().local_position = glm::vec3(0.0f, 0.3f, 0.0f);
        // No collider, so the canister doesn't block the way; the larger trigger on the prop
        // notices the player. The supply crate is built the same way.
        solid(can, {0.35f, 0.6f, 0.25f}, glm::vec3(0.0f), fuel_paint, false);
        o.add<engine::BoxCollider>(glm::vec3(1.6f, 2.0f, 1.6f), glm::vec3(0.0f, 1.0f, 0.0f)).set_is_trigger(true);
        o.add<mission::FuelPick>().dialogue = dialogue;
        break;
      }
      case core::MissionPropType::Supplies: {
        Entity& crate = e.create_entity("Crate", &o);
        crate.transform().local_position = glm::vec3(0.0f, 0.3f, 0.0f);
        solid(crate, {0.8f, 0.6f, 0.6f}, glm::vec3(0.0f), crate_paint, false);
        o.add<engine::BoxCollider>(glm::vec3(1.6f, 2.0f, 1.6f), glm::vec3(0.0f, 1.0f, 0.0f)).set_is_trigger(true);
        o.add<mission::SuppliesPickUp>();
        break;
      }
    }
  }
  // A terminal releases its door when the player reaches it.
  for (const core::LevelMissionProp& p : layout.mission_props) {
    // This needs its own pass because the layout may list a terminal before its door.
    if (p.type != core::MissionPropType::Terminal) continue;
    Entity* terminal = root.find_child(p.name);
    const auto lock = locks.find(p.door);
    // A terminal whose door is absent or not locked stays in the level, but pressing it releases
    // nothing.
    if (!terminal || lock == locks.end()) continue;
    mission::DoorManager* door = lock->second;
    // Added once per connected terminal, so a door with two terminals is listed twice, and an
    // unconnected terminal adds nothing here though it is in Terminals.
    locking.U_RAW.emplace_back(&door->entity());
    // The weak reference lets the callback outlive the door: if the door has been destroyed, the
    // press does nothing.
    terminal->find<mission::DoorPress>()->onDoorPress.push_back([ref = engine::WeakRef<mission::DoorManager>(door)] {
      if (mission::DoorManager* d = ref.get()) d->Release();
    });
  }
  return root;
}

}  // namespace scenes
