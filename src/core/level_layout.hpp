#pragma once
// A level layout as plain data: the look, the materials, the solid pieces, the props, the boundary
// and, for every campaign slot that plays in the level, the player start, the soldiers and the
// difficulty. Read from content/levels/<name>.json by the level loader; no engine objects here, so
// the mission, combat and agent code can read it without touching the scene.
//
// Conventions: metres; +X right, +Y up, +Z forward; yaw in degrees about +Y (0 faces +Z, 90 faces
// +X); colours are sRGB components 0 to 1; every position of a person is the point between the feet.
#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// What a surface is made of; the scene object's tag is this name (footsteps, impacts, decals).
enum class SurfaceTag { Wood, Concrete, Metal, Dirt, Water };

inline constexpr std::array<std::string_view, 5> kSurfaceTagNames{"Wood", "Concrete", "Metal", "Dirt", "Water"};

constexpr std::string_view surface_tag_name(SurfaceTag tag) { return kSurfaceTagNames[static_cast<int>(tag)]; }
std::optional<SurfaceTag> surface_tag_from_name(std::string_view name);

/// Procedural patterns the renderer knows how to draw on a material ("" draws plain colour).
inline constexpr std::array<std::string_view, 9> kMaterialPatterns{
    "planks", "slabs", "corrugated", "hazard", "grating", "bricks", "plaster", "sand", "ripples"};

/// Sky, fog, sun and ambient light for the renderer.
struct LevelLook {
  glm::vec3 sky_zenith{0.25f, 0.35f, 0.55f};
  glm::vec3 sky_horizon{0.6f, 0.65f, 0.7f};
  glm::vec3 fog_color{0.6f, 0.65f, 0.7f};
  float fog_start = 60.0f;  ///< metres where fog begins
  float fog_end = 300.0f;   ///< metres where fog is complete
  glm::vec3 sun_color{1.0f};
  float sun_intensity = 1.0f;
  float sun_yaw = 0.0f;    ///< compass direction the sun shines toward, degrees
  float sun_pitch = 45.0f; ///< elevation of the sun above the horizon, degrees
  glm::vec3 ambient_color{0.4f};
  float ambient_intensity = 1.0f;

  /// Unit vector along which the sunlight travels (pointing down into the level).
  glm::vec3 sun_direction() const;
};

struct LevelMaterial {
  std::string name;
  glm::vec3 color{0.7f};
  float roughness = 0.8f;  ///< 0 mirror-like to 1 matte
  float metallic = 0.0f;   ///< 0 dielectric to 1 metal
  std::string pattern;     ///< one of kMaterialPatterns, or empty
  glm::vec3 emission{0.0f};
};

enum class PieceShape {
  Box,       ///< an oriented box
  Ramp,      ///< a wedge rising along local +Z from the bottom at -Z to the top at +Z
  Stairs,    ///< solid steps rising along local +Z, about 0.2 rise per 0.3 run
  Cylinder,  ///< upright; size.x (= size.z) is the diameter
};

/// One solid piece of level geometry. `center` and `size` describe its bounding box before the
/// yaw (stairs and ramps fill that box from the bottom at -Z to the top at +Z).
struct LevelPiece {
  std::string name;
  PieceShape shape = PieceShape::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  float yaw = 0.0f;
  SurfaceTag surface = SurfaceTag::Concrete;
  std::string material;
  /// True for floors (ground, roofs, catwalks, ramps, stairs) whose tops people walk on; false for
  /// obstacles (walls, cover, crates), which block walking and never carry it.
  bool walkable = false;
};

enum class PropType {
  Crate,   ///< a wooden box (default 1.2 x 1.0 x 1.2), cover
  Barrel,  ///< a steel drum (default 0.6 across, 0.9 high)
  Crane,   ///< a gantry crane: legs, girders, cab and boom; size = span (x), height, depth (z)
  Lamp,    ///< a pole with a light at the top; size.y is the pole height
  Light,   ///< a light alone (inside a building)
};

inline constexpr std::array<std::string_view, 5> kPropTypeNames{"crate", "barrel", "crane", "lamp", "light"};

/// A prop stands on `position` (the middle of its base); a Light is placed at `position`.
struct LevelProp {
  std::string name;
  PropType type = PropType::Crate;
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  glm::vec3 size{1.0f};
  std::string material;  ///< empty for a Light
  glm::vec3 light_color{1.0f, 0.75f, 0.45f};
  float light_range = 12.0f;
  float light_intensity = 1.0f;
};

/// The props a mission's objectives send the player to: a twin sliding door in a doorway (`locked`
/// ones open only once a terminal releases them), a gate of two leaves that slide apart for anyone
/// near, a terminal that unlocks the door it names, a fuel canister (an objective pickup) and a
/// supply crate. A door or gate stands centred on `position` across its opening of `width`,
/// facing along `yaw`.
enum class MissionPropType { Door, Gate, Terminal, Fuel, Supplies };

inline constexpr std::array<std::string_view, 5> kMissionPropTypeNames{"door", "gate", "terminal", "fuel", "supplies"};

struct LevelMissionProp {
  std::string name;
  MissionPropType type = MissionPropType::Fuel;
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  float width = 1.2f;   ///< doors and gates: the opening the leaves close
  bool locked = false;  ///< doors: a terminal must release it
  std::string door;     ///< terminals: the name of the locked door it releases
};

/// The rectangle people stay inside (invisible walls of `height` along its edges).
struct LevelBoundary {
  glm::vec2 min{-50.0f};  ///< x, z
  glm::vec2 max{50.0f};   ///< x, z
  float height = 8.0f;

  bool contains(const glm::vec3& p, float margin = 0.0f) const {
    return p.x >= min.x + margin && p.x <= max.x - margin && p.z >= min.y + margin && p.z <= max.y - margin;
  }
};

struct PlayerStart {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
};

/// One soldier of an enemy group: either it patrols `patrol_route` (two or more points, the
/// spawner's `petrolPoints`) or it guards `key_point` (the spawner's `keyPoint`).
struct SoldierSpawn {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  std::vector<glm::vec3> patrol_route;
  std::optional<glm::vec3> key_point;

  bool patrols() const { return !patrol_route.empty(); }
};

/// Soldiers that appear once the mission's kill count reaches `after_kills`.
struct EnemyWave {
  int after_kills = 1;
  std::vector<SoldierSpawn> soldiers;
};

/// What the enemy agents of a slot read to set how hard they fight.
struct SlotDifficulty {
  float reaction_time = 0.9f;  ///< seconds from first sight of the player to the first shot
  float spread = 6.0f;         ///< half-angle of the aim cone, degrees
  float sight_range = 40.0f;   ///< metres at which a soldier can notice the player
  float cover_use = 0.1f;      ///< 0 to 1: how readily a soldier holds cover instead of standing
  float flank_chance = 0.0f;   ///< 0 to 1: chance that an alerted soldier moves to flank
  float round_damage = 7.0f;   ///< damage of one of his rounds before the slot raises it
  /// Chance that the first burst after a soldier catches sight of the player is a warning that
  /// goes wide of him on purpose.
  float warning_chance = 0.0f;
  /// Share of `spread` the aim cone narrows to while the player stays on one spot.
  float settled_share = 0.25f;
  /// His rounds hurt fully up to `falloff_start` metres and `falloff_floor` of that from
  /// `falloff_end` on, in a straight line between (a floor of 1: no falloff).
  float falloff_start = 15.0f;
  float falloff_end = 45.0f;
  float falloff_floor = 1.0f;
  /// Longest burst, in rounds.
  int burst_max = 5;
  /// Share of a shot's reach within which he hears it (1: as far as it carries).
  float hearing = 1.0f;
  /// A soldier who has seen and heard nothing comes looking for the player after about this many
  /// seconds, one soldier at a time (0: he stays at his post).
  float search_after = 0.0f;
  /// How many soldiers may be out looking at once.
  int searchers = 1;
};

/// Everything a slot places in the level.
struct SlotSpawns {
  int slot = 0;
  PlayerStart player;
  std::vector<SoldierSpawn> soldiers;  ///< present from the start; at least the slot's kill target
  std::vector<EnemyWave> waves;        ///< extra soldiers after kills
  SlotDifficulty difficulty;

  /// Soldiers of the group and of every wave.
  int soldier_count() const;
};

/// Where arena fighters spawn: each team's points (free-for-all uses both).
struct ArenaSpawns {
  std::vector<PlayerStart> delta;
  std::vector<PlayerStart> recon;

  bool empty() const { return delta.empty() && recon.empty(); }
};

struct LevelLayout {
  std::string name;   ///< "env1", "env2": the name of the scene's root object
  std::string title;  ///< for people: "Harbour depot"
  LevelLook look;
  std::vector<LevelMaterial> materials;
  std::vector<LevelPiece> geometry;
  std::vector<LevelProp> props;
  std::vector<LevelMissionProp> mission_props;
  LevelBoundary boundary;
  std::vector<SlotSpawns> slots;  ///< in slot order
  ArenaSpawns arena;

  const LevelMaterial* find_material(std::string_view material_name) const;
  const SlotSpawns* find_slot(int slot) const;
};

}  // namespace core
