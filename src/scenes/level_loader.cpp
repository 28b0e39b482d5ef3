/*
 * Turns the JSON text of a level into a core::LevelLayout and stops at the first problem with a
 * LevelError. The loading functions read a file into memory and hand its text to a LevelParser,
 * which fetches values through a Reader that checks type and range on the way. Sections are read
 * in a fixed order because later ones lean on earlier ones: material references need the
 * materials, slot and arena rules need the level name. Points where somebody must stand are only
 * collected during that walk and are tested at the end, when the whole layout can be turned into
 * solids.
 */
#include "scenes/level_loader.hpp"

#include "engine/log.hpp"
#include "scenes/level_geometry.hpp"
#include "core/level_table.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

namespace scenes {
namespace {

using nlohmann::json;

constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// The deepest place the readers accept, a patrol point of a wave's soldier, nests nine containers
// (document, slots, slot, waves, wave, soldiers, soldier, patrol, point), so 32 leaves ample room.
constexpr int kMaxNesting = 32;
// Applies to both signs and to each axis, for positions as well as for the corners of the
// boundary.
constexpr float kMaxCoordinate = 5000.0f;
constexpr float kMaxSize = 2000.0f;
constexpr float kMaxStairRise = 50.0f;
constexpr float kMinStepRun = 0.25f;
constexpr float kMaxWalkableSlope = 45.0f;
// Used twice in check_placements: as the margin a point keeps from the boundary and as the
// clearance it needs from solids.
constexpr float kBodyRadius = 0.35f;
/// Fewest spawn points a team of an arena level has: a team's respawns take them in turn.
constexpr std::size_t kMinTeamSpawns = 4;
constexpr std::size_t kMaxTeamSpawns = 64;

// Compares against ASCII ranges instead of using isalnum, so the result does not depend on the
// locale. Dots and slashes are refused, which lets level_file join the name into a path: "env1"
// passes, "../env1" does not.
bool plain_identifier(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// Walks the document and fails with the JSON pointer of the offending value.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // Callers rely on [[noreturn]]: required() dereferences its pointer right after the check, and
  // parse_json has no return after its catch block. An empty pointer stands for the whole document
  // and is shown as "/".
  [[noreturn]] void fail(const std::string& ptr, const std::string& problem) const {
    throw LevelError(file_, ptr.empty() ? "/" : ptr, problem);
  }

  // Escapes the two characters that have a meaning in a JSON pointer. A material called "a/b"
  // under "/materials" gives "/materials/a~1b", so the slash in its name is not taken for another
  // level.
  static std::string child(const std::string& ptr, std::string_view key) {
    std::string out = ptr + "/";
    for (char c : key) {
      if (c == '~') out += "~0";
      else if (c == '/') out += "~1";
      else out += c;
    }
    return out;
  }
  static std::string child(const std::string& ptr, std::size_t index) { return ptr + "/" + std::to_string(index); }

  // Refusing unknown keys means that a misspelled optional key is reported instead of quietly
  // leaving its default in place. Presence is not checked here; that is left to required().
  void object(const json& j, const std::string& ptr, std::initializer_list<std::string_view> allowed) const {
    if (!j.is_object()) fail(ptr, "expected an object");
    for (const auto& item : j.items())
      if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) fail(child(ptr, item.key()), "unknown key");
  }
  const json& array(const json& j, const std::string& ptr) const {
    if (!j.is_array()) fail(ptr, "expected an array");
    return j;
  }
  // Answers a pointer into the document, which must outlive it, or null when the key is absent. A
  // key that is present with the value null is found, so it fails the caller's type check rather
  // than taking a default.
  const json* find(const json& obj, std::string_view key) const {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  const json& required(const json& obj, const std::string& ptr, std::string_view key) const {
    const json* j = find(obj, key);
    if (!j) fail(child(ptr, key), "missing");
    return *j;
  }

  // Whole numbers are accepted too. The limits are tested on the double before it is narrowed, so
  // a huge value is refused instead of overflowing in the cast to float.
  float number(const json& j, const std::string& ptr, float min, float max) const {
    if (!j.is_number()) fail(ptr, "expected a number");
    const double v = j.get<double>();
    if (!std::isfinite(v) || v < min || v > max) fail(ptr, range_text(min, max));
    return static_cast<float>(v);
  }
  float number(const json& obj, const std::string& ptr, std::string_view key, float min, float max) const {
    return number(required(obj, ptr, key), child(ptr, key), min, max);
  }
  // Only a value that was written is checked; the fallback is returned as it is, so callers must
  // pass one that suits their own range.
  float number_or(const json& obj, const std::string& ptr, std::string_view key, float min, float max, float fallback) const {
    const json* j = find(obj, key);
    return j ? number(*j, child(ptr, key), min, max) : fallback;
  }
  // A number written as 3.0 is refused, because the JSON library stores it as floating point. The
  // range is tested on the long long, before the cast to int could cut off high bits.
  int integer(const json& obj, const std::string& ptr, std::string_view key, int min, int max) const {
    const json& j = required(obj, ptr, key);
    const std::string at = child(ptr, key);
    if (!j.is_number_integer()) fail(at, "expected a whole number");
    const auto v = j.get<long long>();
    if (v < min || v > max) fail(at, "must be between " + std::to_string(min) + " and " + std::to_string(max));
    return static_cast<int>(v);
  }
  bool boolean(const json& obj, const std::string& ptr, std::string_view key) const {
    const json& j = required(obj, ptr, key);
    if (!j.is_boolean()) fail(child(ptr, key), "expected true or false");
    return j.get<bool>();
  }
  std::string string(const json& j, const std::string& ptr) const {
    if (!j.is_string()) fail(ptr, "expected a string");
    return j.get<std::string>();
  }
  std::string string(const json& obj, const std::string& ptr, std::string_view key) const {
    return string(required(obj, ptr, key), child(ptr, key));
  }
  std::string string_or(const json& obj, const std::string& ptr, std::string_view key, std::string fallback) const {
    const json* j = find(obj, key);
    return j ? string(*j, child(ptr, key)) : fallback;
  }

  // One range serves the three components, but each is read under its own pointer, so a bad middle
  // value is reported as, for instance, "/geometry/3/size/1".
  glm::vec3 vec3(const json& j, const std::string& ptr, float min, float max) const {
    if (!j.is_array() || j.size() != 3) fail(ptr, "expected an array of 3 numbers");
    return {number(j[0], child(ptr, 0u), min, max), number(j[1], child(ptr, 1u), min, max),
            number(j[2], child(ptr, 2u), min, max)};
  }
  glm::vec3 vec3(const json& obj, const std::string& ptr, std::string_view key, float min, float max) const {
    return vec3(required(obj, ptr, key), child(ptr, key), min, max);
  }
  glm::vec3 vec3_or(const json& obj, const std::string& ptr, std::string_view key, float min, float max,
                    glm::vec3 fallback) const {
    const json* j = find(obj, key);
    return j ? vec3(*j, child(ptr, key), min, max) : fallback;
  }
  glm::vec3 position(const json& obj, const std::string& ptr, std::string_view key) const {
    return vec3(obj, ptr, key, -kMaxCoordinate, kMaxCoordinate);
  }
  // Components run from 0 to 1, so a colour written in the 0 to 255 style is refused at its first
  // component above 1.
  glm::vec3 colour(const json& obj, const std::string& ptr, std::string_view key) const { return vec3(obj, ptr, key, 0, 1); }
  // Reads a point on the ground plane: the second number is a world z, although it ends up in the
  // vector's y.
  glm::vec2 vec2(const json& obj, const std::string& ptr, std::string_view key) const {
    const json& j = required(obj, ptr, key);
    const std::string at = child(ptr, key);
    if (!j.is_array() || j.size() != 2) fail(at, "expected an array of 2 numbers");
    return {number(j[0], child(at, 0u), -kMaxCoordinate, kMaxCoordinate),
            number(j[1], child(at, 1u), -kMaxCoordinate, kMaxCoordinate)};
  }
  // Degrees, with ten full turns allowed either way. The angle is stored as written and not
  // wrapped to one turn, so users of the layout must cope with values beyond 360.
  float yaw(const json& obj, const std::string& ptr) const { return number_or(obj, ptr, "yaw", -3600, 3600, 0.0f); }

 private:
  static std::string range_text(float min, float max) {
    std::ostringstream out;
    out << "must be a number between " << min << " and " << max;
    return out.str();
  }
  std::string file_;
};

// One point that must be a place a person can stand, with where it was written.
struct Placement {
  glm::vec3 point;
  // Kept as text because the check happens long after the JSON value was read, and the message
  // still has to name that value.
  std::string pointer;
};

// Holds the layout while it is being built. The read_ methods write into layout_ and append to
// placements_, and several of them look up what an earlier one stored, so their order in parse()
// matters.
class LevelParser {
 public:
  // Members are initialised in the order of their declaration, file_ before r_, so the name is
  // copied before it is moved away. Swapping the two declarations would copy from a moved-from
  // string.
  explicit LevelParser(std::string file) : file_(file), r_(std::move(file)) {}

  // Meant to be called once per parser: the layout is moved out at the end and placements_ is not
  // cleared.
  core::LevelLayout parse(std::string_view text) {
    const json doc = parse_json(text);
    r_.object(doc, "", {"format", "name", "title", "look", "materials", "boundary", "geometry", "props", "mission_props", "slots", "arena"});
    // The wide range lets a plausible but different format number through to the next line, which
    // gives a clearer message than a range error would.
    const int format = r_.integer(doc, "", "format", 0, 1000000);
    if (format != 1) r_.fail("/format", "unsupported format " + std::to_string(format) + " (this game reads 1)");
    layout_.name = r_.string(doc, "", "name");
    if (!plain_identifier(layout_.name)) r_.fail("/name", "must be 1 to 64 letters, digits, '_' or '-'");
    // The name has been checked by now, so it can stand in for a title that was left out.
    layout_.title = r_.string_or(doc, "", "title", layout_.name);
    read_look(r_.required(doc, "", "look"), "/look");
    // Has to come before geometry and props, since material_ref searches the materials stored
    // here.
    read_materials(r_.required(doc, "", "materials"), "/materials");
    read_boundary(r_.required(doc, "", "boundary"), "/boundary");
    read_geometry(r_.required(doc, "", "geometry"), "/geometry");
    if (const json* props = r_.find(doc, "props")) read_props(*props, "/props");
    if (const json* props = r_.find(doc, "mission_props")) read_mission_props(*props, "/mission_props");
    read_slots(r_.required(doc, "", "slots"), "/slots");
    // The section is optional for other levels, but once present it is checked in full whatever
    // the level is called.
    if (const json* arena = r_.find(doc, "arena")) {
      read_arena(*arena, "/arena");
    } else if (core::is_campaign_environment(layout_.name)) {
      // The shipped levels host the arena's matches too.
      r_.fail("/arena", "missing: " + layout_.name + " needs the arena's team spawn points");
    }
    // Must come after the last section has been read: it needs the finished layout to build the
    // solids, and the slots and the arena still add points to the list.
    check_placements();
    return std::move(layout_);
  }

 private:
  json parse_json(std::string_view text) {
    // The nesting limit keeps a hostile file from exhausting the stack of whoever walks it.
    const json::parser_callback_t limit = [this](int depth, json::parse_event_t, json&) {
      // Throws from inside the parser, so a deep document is given up while it is being read.
      // LevelError is not a json::exception, so it passes the catch below and keeps its own
      // message.
      if (depth > kMaxNesting) r_.fail("", "nested deeper than " + std::to_string(kMaxNesting) + " levels");
      return true;
    };
    try {
      return json::parse(text.begin(), text.end(), limit);
    } catch (const json::exception& e) {
      r_.fail("", std::string("not valid JSON: ") + e.what());
    }
  }

  // Colours, fog distances and sun values are required here without defaults; a look that lacks
  // one of them is refused.
  void read_look(const json& j, const std::string& ptr) {
    r_.object(j, ptr, {"sky_zenith", "sky_horizon", "fog_color", "fog_start", "fog_end", "sun_color", "sun_intensity",
                       "sun_yaw", "sun_pitch", "ambient_color", "ambient_intensity"});
    core::LevelLook& look = layout_.look;
    look.sky_zenith = r_.colour(j, ptr, "sky_zenith");
    look.sky_horizon = r_.colour(j, ptr, "sky_horizon");
    look.fog_color = r_.colour(j, ptr, "fog_color");
    look.fog_start = r_.number(j, ptr, "fog_start", 0, 100000);
    look.fog_end = r_.number(j, ptr, "fog_end", 0, 100000);
    // Equal distances are refused as well, so the stretch between fog_start and fog_end is longer
    // than zero: 40 and 40 fails, 40 and 41 passes.
    if (look.fog_end <= look.fog_start) r_.fail(ptr + "/fog_end", "must be beyond fog_start");
    look.sun_color = r_.colour(j, ptr, "sun_color");
    look.sun_intensity = r_.number(j, ptr, "sun_intensity", 0, 100);
    look.sun_yaw = r_.number(j, ptr, "sun_yaw", -360, 360);
    look.sun_pitch = r_.number(j, ptr, "sun_pitch", 0, 90);
    look.ambient_color = r_.colour(j, ptr, "ambient_color");
    look.ambient_intensity = r_.number(j, ptr, "ambient_intensity", 0, 100);
  }

  // The object's keys are the material names. The JSON library iterates them in sorted order, so
  // the materials land in the layout alphabetically and not as the file lists them; refer to them
  // by name, not by position.
  void read_materials(const json& j, const std::string& ptr) {
    if (!j.is_object() || j.empty()) r_.fail(ptr, "expected an object of one or more materials");
    for (const auto& item : j.items()) {
      const std::string at = Reader::child(ptr, item.key());
      const json& m = item.value();
      r_.object(m, at, {"color", "roughness", "metallic", "pattern", "emission"});
      core::LevelMaterial material;
      material.name = item.key();
      // An empty key is legal JSON, so it has to be refused here.
      if (material.name.empty()) r_.fail(at, "a material needs a name");
      material.color = r_.colour(m, at, "color");
      material.roughness = r_.number_or(m, at, "roughness", 0, 1, 0.8f);
      material.metallic = r_.number_or(m, at, "metallic", 0, 1, 0.0f);
      material.pattern = r_.string_or(m, at, "pattern", "");
      // An empty pattern means none, whether the key was left out or written as "", and skips the
      // lookup in the list of known patterns.
      if (!material.pattern.empty() &&
          std::find(core::kMaterialPatterns.begin(), core::kMaterialPatterns.end(), material.pattern) == core::kMaterialPatterns.end())
        r_.fail(at + "/pattern", "unknown pattern '" + material.pattern + "'");
      // Goes up to 100 where colours stop at 1, and is black, so no emission, when left out.
      material.emission = r_.vec3_or(m, at, "emission", 0, 100, glm::vec3(0.0f));
      layout_.materials.push_back(std::move(material));
    }
  }

  void read_boundary(const json& j, const std::string& ptr) {
    r_.object(j, ptr, {"min", "max", "height"});
    core::LevelBoundary& b = layout_.boundary;
    b.min = r_.vec2(j, ptr, "min");
    b.max = r_.vec2(j, ptr, "max");
    // Also catches swapped corners, since their difference is negative. With min at (0, 0) and max
    // at (10, 1.5) the second axis is too short, and the error points at max whichever axis
    // failed.
    if (b.max.x - b.min.x < 2.0f || b.max.y - b.min.y < 2.0f) r_.fail(ptr + "/max", "must lie at least 2 m beyond min");
    b.height = r_.number_or(j, ptr, "height", 0.5f, kMaxSize, 8.0f);
  }

  // Works only after read_materials has filled the layout. It hands back the name, which is what
  // pieces and props store, and guarantees that find_material knew it at this point.
  std::string material_ref(const json& obj, const std::string& ptr) {
    std::string name = r_.string(obj, ptr, "material");
    if (!layout_.find_material(name)) r_.fail(ptr + "/material", "unknown material '" + name + "'");
    return name;
  }

  void read_geometry(const json& j, const std::string& ptr) {
    r_.array(j, ptr);
    if (j.empty()) r_.fail(ptr, "a level needs at least one piece");
    // Collected over the loop because one walkable piece anywhere is enough; a single piece that
    // is not walkable is no error.
    bool any_floor = false;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string at = Reader::child(ptr, i);
      const json& p = j[i];
      r_.object(p, at, {"name", "shape", "center", "size", "yaw", "surface", "material", "walkable"});
      core::LevelPiece piece;
      const std::string shape = r_.string(p, at, "shape");
      if (shape == "box") piece.shape = core::PieceShape::Box;
      else if (shape == "ramp") piece.shape = core::PieceShape::Ramp;
      else if (shape == "stairs") piece.shape = core::PieceShape::Stairs;
      else if (shape == "cylinder") piece.shape = core::PieceShape::Cylinder;
      else r_.fail(at + "/shape", "unknown shape '" + shape + "' (box, ramp, stairs, cylinder)");
      // The default name carries the place in the array, so the fourth piece, if it is a box,
      // becomes "box 3". Written names need not be unique here.
      piece.name = r_.string_or(p, at, "name", shape + " " + std::to_string(i));
      piece.center = r_.position(p, at, "center");
      // The lower limit keeps each dimension above zero, which check_shape counts on when it works
      // out slopes and step runs.
      piece.size = r_.vec3(p, at, "size", 0.01f, kMaxSize);
      piece.yaw = r_.yaw(p, at);
      const std::string surface = r_.string(p, at, "surface");
      const auto tag = core::surface_tag_from_name(surface);
      if (!tag) r_.fail(at + "/surface", "unknown surface tag '" + surface + "' (Wood, Concrete, Metal, Dirt, Water)");
      piece.surface = *tag;
      piece.material = material_ref(p, at);
      piece.walkable = r_.boolean(p, at, "walkable");
      // Needs the shape, size and walkable flag, so it comes after these have been read and before
      // the piece is moved into the layout.
      check_shape(piece, at);
      any_floor = any_floor || piece.walkable;
      layout_.geometry.push_back(std::move(piece));
    }
    if (!any_floor) r_.fail(ptr, "no piece is walkable, so nobody can stand anywhere");
  }

  // Rules that tie several fields together. In a sloped piece y is the rise and z the run; x plays
  // no part in the slope.
  void check_shape(const core::LevelPiece& piece, const std::string& at) {
    const glm::vec3& s = piece.size;
    switch (piece.shape) {
      case core::PieceShape::Box: break;
      case core::PieceShape::Ramp:
        // A rise of 3 over a run of 3 is exactly 45 degrees and passes, the small tolerance
        // absorbing rounding; 3.1 over 3 is about 45.9 degrees and fails. A ramp that is not
        // walkable may be as steep as it likes.
        if (piece.walkable && glm::degrees(std::atan2(s.y, s.z)) > kMaxWalkableSlope + 1e-3f)
          r_.fail(at + "/size", "a walkable ramp may rise at most 45 degrees (its rise exceeds its run)");
        break;
      case core::PieceShape::Stairs: {
        // Tested before the steps are counted, so the count is only asked for a limited rise.
        if (s.y > kMaxStairRise) r_.fail(at + "/size", "stairs may rise at most 50 m");
        const int steps = stair_step_count(s.y);
        // The run is shared out evenly among the steps. Ten steps over 2 m leave 0.2 m each and
        // fail, and the message then asks for 0.25 * 10 = 2.5 m.
        if (s.z / static_cast<float>(steps) < kMinStepRun - 1e-4f) {
          std::ostringstream problem;
          problem << "stairs of " << steps << " steps need at least " << kMinStepRun * steps << " m of run";
          r_.fail(at + "/size", problem.str());
        }
        break;
      }
      case core::PieceShape::Cylinder:
        // Two separate numbers give the diameter, so up to a millimetre of difference is let
        // through as rounding.
        if (std::abs(s.x - s.z) > 1e-3f) r_.fail(at + "/size", "a cylinder's x and z (its diameter) must be equal");
        break;
    }
  }

  void read_props(const json& j, const std::string& ptr) {
    r_.array(j, ptr);
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string at = Reader::child(ptr, i);
      const json& p = j[i];
      r_.object(p, at, {"name", "type", "position", "yaw", "size", "material", "color", "range", "intensity"});
      core::LevelProp prop;
      const std::string type = r_.string(p, at, "type");
      const auto it = std::find(core::kPropTypeNames.begin(), core::kPropTypeNames.end(), type);
      if (it == core::kPropTypeNames.end()) r_.fail(at + "/type", "unknown prop type '" + type + "' (crate, barrel, crane, lamp, light)");
      // The place of the name in the table becomes the enum value, so kPropTypeNames must list the
      // names in the order of PropType. Reordering only one of them would turn one type into
      // another without an error.
      prop.type = static_cast<core::PropType>(it - core::kPropTypeNames.begin());
      prop.name = r_.string_or(p, at, "name", type + " " + std::to_string(i));
      prop.position = r_.position(p, at, "position");
      prop.yaw = r_.yaw(p, at);
      // Indexed by the enum value as well: a new prop type needs its own entry at the matching
      // place, or the lookup below reads past the end of the array.
      static constexpr glm::vec3 kDefaultSizes[] = {{1.2f, 1.0f, 1.2f}, {0.6f, 0.9f, 0.6f}, {24.0f, 18.0f, 12.0f},
                                                    {0.2f, 6.0f, 0.2f}, {0.1f, 0.1f, 0.1f}};
      prop.size = r_.vec3_or(p, at, "size", 0.05f, kMaxSize, kDefaultSizes[static_cast<int>(prop.type)]);
      if (prop.type == core::PropType::Barrel && std::abs(prop.size.x - prop.size.z) > 1e-3f)
        r_.fail(at + "/size", "a barrel's x and z (its diameter) must be equal");
      // A light is refused a material and keeps the field's initial value, while other props must
      // name one that exists.
      if (prop.type == core::PropType::Light) {
        if (r_.find(p, "material")) r_.fail(at + "/material", "a light has no material");
      } else {
        prop.material = material_ref(p, at);
      }
      const bool lit = prop.type == core::PropType::Lamp || prop.type == core::PropType::Light;
      // Light settings on an unlit prop are refused rather than ignored. For such a prop the three
      // reads that follow therefore find no key and keep the defaults of core::LevelProp.
      if (!lit)
        for (const char* key : {"color", "range", "intensity"})
          if (r_.find(p, key)) r_.fail(Reader::child(at, key), "only lamps and lights have a light");
      prop.light_color = r_.vec3_or(p, at, "color", 0, 1, prop.light_color);
      prop.light_range = r_.number_or(p, at, "range", 0.1f, 1000, prop.light_range);
      prop.light_intensity = r_.number_or(p, at, "intensity", 0, 100, prop.light_intensity);
      layout_.props.push_back(std::move(prop));
    }
  }

  // Reads the props one by one first and ties terminals to doors afterwards, because a terminal
  // may be listed before the door it names.
  void read_mission_props(const json& j, const std::string& ptr) {
    r_.array(j, ptr);
    // Names must be unique, and are required, because terminals refer to their doors by name.
    std::set<std::string> names;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string at = Reader::child(ptr, i);
      const json& p = j[i];
      r_.object(p, at, {"name", "type", "position", "yaw", "width", "locked", "door"});
      core::LevelMissionProp prop;
      const std::string type = r_.string(p, at, "type");
      const auto it = std::find(core::kMissionPropTypeNames.begin(), core::kMissionPropTypeNames.end(), type);
      if (it == core::kMissionPropTypeNames.end())
        r_.fail(at + "/type", "unknown mission prop type '" + type + "' (door, gate, terminal, fuel, supplies)");
      prop.type = static_cast<core::MissionPropType>(it - core::kMissionPropTypeNames.begin());
      prop.name = r_.string(p, at, "name");
      if (!names.insert(prop.name).second) r_.fail(at + "/name", "a second mission prop named '" + prop.name + "'");
      prop.position = r_.position(p, at, "position");
      prop.yaw = r_.yaw(p, at);
      const bool leaves = prop.type == core::MissionPropType::Door || prop.type == core::MissionPropType::Gate;
      if (!leaves && r_.find(p, "width")) r_.fail(at + "/width", "only doors and gates have a width");
      // A gate is 4 m wide by default. The other types get 1.2 m, which is stored for terminals,
      // fuel and supplies too although they may not set a width.
      prop.width = r_.number_or(p, at, "width", 0.8f, 12.0f, prop.type == core::MissionPropType::Gate ? 4.0f : 1.2f);
      if (r_.find(p, "locked")) {
        // The mere presence of the key is refused on other types, even when it says false.
        if (prop.type != core::MissionPropType::Door) r_.fail(at + "/locked", "only doors are locked");
        prop.locked = r_.boolean(p, at, "locked");
      }
      if (prop.type == core::MissionPropType::Terminal) prop.door = r_.string(p, at, "door");
      else if (r_.find(p, "door")) r_.fail(at + "/door", "only terminals release doors");
      placements_.push_back({prop.position, at + "/position"});
      layout_.mission_props.push_back(std::move(prop));
    }
    // Every terminal releases a locked door of this level, and every locked door has a terminal.
    for (std::size_t i = 0; i < layout_.mission_props.size(); ++i) {
      // One entry was stored per array element and nothing has been reordered, so index i also
      // gives the right JSON pointer for the message.
      const core::LevelMissionProp& t = layout_.mission_props[i];
      if (t.type != core::MissionPropType::Terminal) continue;
      const auto door = std::find_if(layout_.mission_props.begin(), layout_.mission_props.end(), [&](const auto& d) {
        return d.type == core::MissionPropType::Door && d.locked && d.name == t.door;
      });
      if (door == layout_.mission_props.end())
        r_.fail(Reader::child(ptr, i) + "/door", "no locked door named '" + t.door + "'");
    }
    // The opposite direction: a locked door must be named by a terminal. Several terminals may
    // name the same door, as one match is enough.
    for (std::size_t i = 0; i < layout_.mission_props.size(); ++i) {
      const core::LevelMissionProp& d = layout_.mission_props[i];
      if (d.type != core::MissionPropType::Door || !d.locked) continue;
      if (std::none_of(layout_.mission_props.begin(), layout_.mission_props.end(),
                       [&](const auto& t) { return t.type == core::MissionPropType::Terminal && t.door == d.name; }))
        r_.fail(Reader::child(ptr, i) + "/locked", "no terminal releases the locked door '" + d.name + "'");
    }
  }

  void read_slots(const json& j, const std::string& ptr) {
    r_.array(j, ptr);
    std::set<int> seen;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string at = Reader::child(ptr, i);
      const json& s = j[i];
      r_.object(s, at, {"slot", "player", "difficulty", "soldiers", "waves"});
      core::SlotSpawns slot;
      slot.slot = r_.integer(s, at, "slot", 0, core::kCampaignSlotCount - 1);
      // The result is dereferenced without a null test, so this line depends on the slot number
      // having passed the range check just before it.
      const core::CampaignSlot& row = *core::campaign_slot(slot.slot);
      if (!seen.insert(slot.slot).second) r_.fail(at + "/slot", "slot " + std::to_string(slot.slot) + " appears twice");
      // Only campaign environments are tied to their own rows of the table. A level with another
      // name may use whatever slot numbers the table has, each once.
      if (core::is_campaign_environment(layout_.name) && row.environment != layout_.name)
        r_.fail(at + "/slot", "slot " + std::to_string(slot.slot) + " plays in " + std::string(row.environment) +
                                  ", not in " + layout_.name);

      const std::string player_at = at + "/player";
      const json& player = r_.required(s, at, "player");
      r_.object(player, player_at, {"position", "yaw"});
      slot.player.position = r_.position(player, player_at, "position");
      slot.player.yaw = r_.yaw(player, player_at);
      placements_.push_back({slot.player.position, player_at + "/position"});

      // Filled in place, so optional values that the file leaves out keep the defaults
      // slot.difficulty was created with.
      read_difficulty(r_.required(s, at, "difficulty"), at + "/difficulty", slot.difficulty);

      const std::string soldiers_at = at + "/soldiers";
      slot.soldiers = read_soldiers(r_.required(s, at, "soldiers"), soldiers_at);
      // Counts only the soldiers present from the start. Those arriving in waves do not help to
      // reach the kill target here.
      if (static_cast<int>(slot.soldiers.size()) < row.kill_target)
        r_.fail(soldiers_at, "slot " + std::to_string(slot.slot) + " needs at least " + std::to_string(row.kill_target) +
                                 " soldiers for its kill target, has " + std::to_string(slot.soldiers.size()));

      if (const json* waves = r_.find(s, "waves")) {
        const std::string waves_at = at + "/waves";
        r_.array(*waves, waves_at);
        for (std::size_t w = 0; w < waves->size(); ++w) {
          const std::string wave_at = Reader::child(waves_at, w);
          const json& wave_json = (*waves)[w];
          r_.object(wave_json, wave_at, {"after_kills", "soldiers"});
          // With a kill target of 10 the range below is 1 to 9. For a target of 0 or 1 std::max
          // keeps the upper end at 1, so that the range does not turn upside down.
          core::EnemyWave wave;
          // A wave after the last needed kill would never be fought.
          wave.after_kills = r_.integer(wave_json, wave_at, "after_kills", 1, std::max(1, row.kill_target - 1));
          wave.soldiers = read_soldiers(r_.required(wave_json, wave_at, "soldiers"), wave_at + "/soldiers");
          // read_soldiers accepts an empty list, so the caller decides whether that is allowed.
          if (wave.soldiers.empty()) r_.fail(wave_at + "/soldiers", "a wave needs at least one soldier");
          slot.waves.push_back(std::move(wave));
        }
      }
      layout_.slots.push_back(std::move(slot));
    }
    // Uses the set of slots seen to find rows of the table that belong to this environment but
    // were not written.
    if (core::is_campaign_environment(layout_.name))
      for (const auto& row : core::kCampaignSlots)
        if (row.environment == layout_.name && !seen.count(row.slot))
          r_.fail(ptr, "slot " + std::to_string(row.slot) + " of " + layout_.name + " is missing");
    // The file may list slots in whatever order it likes. Sorting waits until the loop is done,
    // and the collected placements hold their own pointers as text, so messages still name the
    // place in the file.
    std::sort(layout_.slots.begin(), layout_.slots.end(),
              [](const core::SlotSpawns& a, const core::SlotSpawns& b) { return a.slot < b.slot; });
  }

  void read_arena(const json& j, const std::string& ptr) {
    r_.object(j, ptr, {"Delta", "Recon"});
    // Both teams go through the same steps, and both are required once an arena is given. Delta is
    // read first, so its errors are the ones reported when both lists are bad.
    auto read_team = [&](const char* team, std::vector<core::PlayerStart>& out) {
      const std::string at = Reader::child(ptr, team);
      const json& points = r_.array(r_.required(j, ptr, team), at);
      if (points.size() < kMinTeamSpawns || points.size() > kMaxTeamSpawns)
        r_.fail(at, "a team needs " + std::to_string(kMinTeamSpawns) + " to " + std::to_string(kMaxTeamSpawns) +
                        " spawn points, has " + std::to_string(points.size()));
      for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string point_at = Reader::child(at, i);
        r_.object(points[i], point_at, {"position", "yaw"});
        core::PlayerStart start;
        start.position = r_.position(points[i], point_at, "position");
        start.yaw = r_.yaw(points[i], point_at);
        placements_.push_back({start.position, point_at + "/position"});
        out.push_back(start);
      }
    };
    read_team("Delta", layout_.arena.delta);
    read_team("Recon", layout_.arena.recon);
  }

  // Overwrites the values in d. The six read first are required; for the others the current
  // content of d serves as the fallback.
  void read_difficulty(const json& j, const std::string& ptr, core::SlotDifficulty& d) {
    r_.object(j, ptr,
              {"reaction_time", "spread", "sight_range", "cover_use", "flank_chance", "round_damage", "warning_chance",
               "settled_share", "falloff_start", "falloff_end", "falloff_floor", "burst_max", "hearing", "search_after", "searchers"});
    d.reaction_time = r_.number(j, ptr, "reaction_time", 0.05f, 10);
    d.spread = r_.number(j, ptr, "spread", 0, 45);
    d.sight_range = r_.number(j, ptr, "sight_range", 1, 1000);
    d.cover_use = r_.number(j, ptr, "cover_use", 0, 1);
    d.flank_chance = r_.number(j, ptr, "flank_chance", 0, 1);
    d.round_damage = r_.number(j, ptr, "round_damage", 0, 100);
    // The rest may be left out: a level without them keeps the soldiers' plain ways.
    d.warning_chance = r_.number_or(j, ptr, "warning_chance", 0, 1, d.warning_chance);
    d.settled_share = r_.number_or(j, ptr, "settled_share", 0, 1, d.settled_share);
    d.falloff_start = r_.number_or(j, ptr, "falloff_start", 0, 1000, d.falloff_start);
    d.falloff_end = r_.number_or(j, ptr, "falloff_end", 0, 1000, d.falloff_end);
    // Runs after the defaults have been filled in, so a file that sets only falloff_start can fail
    // too, if it lies beyond the default end. Unlike with the fog, equal distances are accepted.
    if (d.falloff_end < d.falloff_start) r_.fail(Reader::child(ptr, "falloff_end"), "must not be nearer than falloff_start");
    d.falloff_floor = r_.number_or(j, ptr, "falloff_floor", 0, 1, d.falloff_floor);
    // Looks for the key first because integer() insists on it; when it is absent the default
    // stays.
    if (r_.find(j, "burst_max")) d.burst_max = r_.integer(j, ptr, "burst_max", 1, 100);
    d.hearing = r_.number_or(j, ptr, "hearing", 0, 1, d.hearing);
    d.search_after = r_.number_or(j, ptr, "search_after", 0, 3600, d.search_after);
    if (r_.find(j, "searchers")) d.searchers = r_.integer(j, ptr, "searchers", 1, 100);
  }

  // Serves the starting soldiers of a slot as well as those of its waves. Besides returning them
  // it adds their positions, patrol points and guard points to placements_.
  std::vector<core::SoldierSpawn> read_soldiers(const json& j, const std::string& ptr) {
    r_.array(j, ptr);
    std::vector<core::SoldierSpawn> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string at = Reader::child(ptr, i);
      const json& s = j[i];
      r_.object(s, at, {"position", "yaw", "patrol", "guard"});
      core::SoldierSpawn soldier;
      soldier.position = r_.position(s, at, "position");
      soldier.yaw = r_.yaw(s, at);
      placements_.push_back({soldier.position, at + "/position"});
      const json* patrol = r_.find(s, "patrol");
      const json* guard = r_.find(s, "guard");
      // Together with the next line this demands exactly one of the two keys, which lets the
      // branches below treat a missing patrol as a guard.
      if (patrol && guard) r_.fail(at, "a soldier either patrols or guards, not both");
      if (!patrol && !guard) r_.fail(at, "a soldier needs a patrol route or a guard point");
      if (patrol) {
        const std::string route_at = at + "/patrol";
        r_.array(*patrol, route_at);
        if (patrol->size() < 2)
          r_.fail(route_at, "a patrol route needs at least 2 points, has " + std::to_string(patrol->size()));
        for (std::size_t k = 0; k < patrol->size(); ++k) {
          const std::string point_at = Reader::child(route_at, k);
          // Route points are bare arrays without a key, so this calls vec3 directly with the same
          // limits that position() uses.
          soldier.patrol_route.push_back(r_.vec3((*patrol)[k], point_at, -kMaxCoordinate, kMaxCoordinate));
          placements_.push_back({soldier.patrol_route.back(), point_at});
        }
      } else {
        // Set for guards only; a soldier on patrol leaves key_point empty.
        soldier.key_point = r_.position(s, at, "guard");
        placements_.push_back({*soldier.key_point, at + "/guard"});
      }
      out.push_back(std::move(soldier));
    }
    return out;
  }

  // Tests the points in the order in which they were read and reports the first failure. For one
  // point the boundary comes first, then the floor, then the solids, so a point far outside is not
  // described as lacking a floor.
  void check_placements() {
    const std::vector<LevelSolid> solids = level_solids(layout_);
    for (const auto& [p, at] : placements_) {
      if (!layout_.boundary.contains(p, kBodyRadius)) r_.fail(at, "outside the boundary");
      if (!floor_height_under(solids, p)) r_.fail(at, "not on the walkable floor (none from 0.3 m below to 0.1 m above)");
      if (const LevelSolid* s = solid_around(solids, p, kBodyRadius)) r_.fail(at, "inside solid geometry ('" + s->name + "')");
    }
  }

  std::string file_;
  Reader r_;
  core::LevelLayout layout_;
  // Filled by the readers of mission props, slots, soldiers and the arena; read only by
  // check_placements.
  std::vector<Placement> placements_;
};

// The environment variable wins when it is set and not empty; otherwise the compile-time macro of
// the same name is used. It is looked up on each call, so a change takes effect at the next one.
std::filesystem::path content_root() {
  if (const char* dir = std::getenv("GRAYLOCK_CONTENT_DIR"); dir && *dir) return dir;
  return GRAYLOCK_CONTENT_DIR;
}

}  // namespace

// The base class is initialised before the members, so the message is put together while file and
// pointer still hold their text; only then are they moved.
LevelError::LevelError(std::string file, std::string pointer, const std::string& problem)
    : std::runtime_error(file + ": " + pointer + ": " + problem), file_(std::move(file)), pointer_(std::move(pointer)) {}

core::LevelLayout parse_level_layout(std::string_view json_text, std::string_view file_name) {
  return LevelParser(std::string(file_name)).parse(json_text);
}

core::LevelLayout load_level_layout(const std::filesystem::path& file) {
  // Messages carry the bare file name, not the folder it was found in.
  const std::string name = file.filename().string();
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // The overloads taking an error_code do not throw filesystem errors, so a missing file ends up
  // as a LevelError like other failures. Folders and other things that are not regular files are
  // turned away as well.
  if (ec || !std::filesystem::is_regular_file(file, ec)) throw LevelError(name, "/", "the file cannot be read");
  // Checked before the read, so an oversized file is not pulled into memory.
  if (size > kMaxFileBytes) throw LevelError(name, "/", "the file is larger than 64 MB");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LevelError(name, "/", "the file cannot be read");
  std::ostringstream text;
  // An empty file yields empty text, which parse_json then reports as invalid JSON.
  text << in.rdbuf();
  return parse_level_layout(text.str(), name);
}

// Catches LevelError alone; other exceptions, such as running out of memory, still reach the
// caller.
std::optional<core::LevelLayout> try_load_level_layout(const std::filesystem::path& file) {
  try {
    return load_level_layout(file);
  } catch (const LevelError& e) {
    engine::log::error("Level not loaded: {}", e.what());
    return std::nullopt;
  }
}

std::filesystem::path level_directory() { return content_root() / "levels"; }

std::filesystem::path level_file(std::string_view name) {
  // Keeps the result inside the level folder, since a plain identifier cannot contain a separator
  // or "..". Whether the file exists is not checked.
  if (!plain_identifier(name)) return {};
  return level_directory() / (std::string(name) + ".json");
}

}  // namespace scenes
