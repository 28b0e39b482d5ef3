#pragma once
// The human-limited player's eyes: the soldiers the picture shows, and nothing more. A soldier is
// in view when part of his body lies inside the picture, near enough to make out, and the first
// thing a line from the eye meets on the way to it. He is noticed only once a person's reaction
// time has passed since he came into view (a soldier who slips out of view for a moment keeps his
// notice). Where a soldier was last seen standing is remembered; where he went after that is not
// known. Lying bodies are not soldiers to fight.
#include "engine/object.hpp"
#include "engine/random.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace engine {
class Camera;
class Engine;
class Entity;
}  // namespace engine

namespace autoplay {

class HumanEyes {
 public:
  /// Farther than this a soldier is too small to make out (and the fog closes in).
  static constexpr float kViewDistance = 120.0f;
  /// A soldier out of view this long needs to be noticed afresh.
  static constexpr double kKeepNoticeSeconds = 0.4;

  /// A soldier standing in view on this frame.
  struct Figure {
    std::uint64_t id = 0;
    glm::vec3 aim_point{0.0f};  ///< his chest, or his head when only that shows
    glm::vec3 feet{0.0f};
    glm::vec2 offset{0.0f};     ///< degrees from the crosshair, x right and y up
    float distance = 0.0f;
    float width = 1.0f;         ///< degrees across his body
    /// His head, when it shows: where it is from the crosshair and how wide (degrees).
    bool head_seen = false;
    glm::vec2 head_offset{0.0f};
    float head_width = 0.3f;
    double in_view_since = 0.0;
    double noticed_at = 0.0;
    bool noticed(double now) const { return now >= noticed_at; }
  };
  struct Sighting {
    glm::vec3 place{0.0f};
    double time = 0.0;
  };

  /// `reaction_min` to `reaction_max` seconds pass between a soldier coming into view and the
  /// player noticing him, drawn anew for each sighting.
  explicit HumanEyes(std::uint64_t seed = 0, double reaction_min = 0.25, double reaction_max = 0.40);

  /// Looks through `camera` at the scene as the frame left it.
  void look(engine::Engine& engine, const engine::Camera& camera, double now);
  /// Forgets everything (a new mission).
  void clear();

  const std::vector<Figure>& figures() const { return figures_; }
  const Figure* figure(std::uint64_t id) const;
  /// The latest place a standing soldier was seen, if any.
  std::optional<Sighting> last_sighting() const;
  /// Where standing soldiers were seen within the last `seconds` before `now` (one place each).
  std::vector<glm::vec3> seen_since(double now, double seconds) const;
  /// Forgets the sightings at or near `place` (the player went there and found nobody).
  void forget_near(const glm::vec3& place, float radius);
  /// Soldiers seen lying on the ground so far.
  int seen_down() const { return static_cast<int>(down_.size()); }

  /// Degrees from the camera's forward direction to `point`: x right, y up.
  static glm::vec2 offset_of(const engine::Camera& camera, const glm::vec3& point);

 private:
  struct Track {
    double in_view_since = 0.0;
    double last_in_view = 0.0;
    double noticed_at = 0.0;
  };

  bool in_sight(engine::Engine& engine, const engine::Camera& camera, const engine::Entity& body,
                const glm::vec3& point) const;

  engine::Random random_;
  double reaction_min_;
  double reaction_max_;
  std::vector<Figure> figures_;
  std::map<std::uint64_t, Track> tracks_;
  std::map<std::uint64_t, Sighting> sightings_;
  std::map<std::uint64_t, bool> down_;
};

}  // namespace autoplay
