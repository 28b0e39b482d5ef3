#pragma once
// The autoplay player's eyes for enemies: the soldiers the main camera shows, found the way a
// player finds them on the screen. A soldier counts as seen when a part of his body lies inside
// the picture and a ray from the camera reaches that part first; he counts as down when his
// head lies near the ground. Seen soldiers are remembered where they were last seen, so the
// player can turn back to them. Nothing of the soldiers' own state (behaviour, health) is read.
#include "engine/object.hpp"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Camera;
class Engine;
class Entity;
}  // namespace engine

namespace autoplay {

class EnemySight {
 public:
  /// The farthest a soldier is made out (the levels' fog closes in beyond it).
  static constexpr float kViewDistance = 140.0f;
  /// A head lower than this above the soldier's feet belongs to a body lying on the ground.
  static constexpr float kStandingHeadHeight = 0.6f;

  struct Contact {
    engine::WeakRef<engine::Entity> body;  ///< the soldier's root object
    glm::vec3 aim_point{0.0f};                 ///< upper chest: where the crosshair goes
    glm::vec3 head{0.0f};
    glm::vec3 feet{0.0f};
    float distance = 0.0f;
    bool visible = false;  ///< in the picture and in the line of sight on the last look
    /// The gun's barrel, not just the eye, has a free line to him (a door frame beside the face
    /// can stop the rounds of a player who sees through the doorway).
    bool clear_shot = false;
    bool down = false;     ///< seen lying on the ground: no longer a threat
    /// How the aim point has been moving lately (metres per second), from the sightings.
    glm::vec3 velocity{0.0f};
    double first_seen = 0.0;
    double last_seen = 0.0;  ///< game time of the last sighting
  };

  /// Looks through `camera` at every soldier in the scene; updates what is remembered.
  void look(engine::Engine& engine, const engine::Camera& camera, double now);
  /// Looks again at one remembered soldier only (the one being aimed at), every frame.
  void track(engine::Engine& engine, const engine::Camera& camera, Contact& contact, double now);

  std::vector<Contact>& contacts() { return contacts_; }
  const std::vector<Contact>& contacts() const { return contacts_; }
  /// The remembered soldier whose root is `body`, or null.
  Contact* find(const engine::Entity* body);
  /// Forgets everything (a new mission).
  void clear() { contacts_.clear(); }

 private:
  /// Where the first-person gun's barrel ends, about: ahead of the eye, a little right and below.
  static glm::vec3 barrel_end(const engine::Camera& camera);
  /// Whether a round from the barrel toward `point` would reach `body` first.
  bool clear_line(engine::Engine& engine, const engine::Camera& camera, const engine::Entity& body,
                  const glm::vec3& point) const;
  /// Whether `point` on `body` is in the picture and the first thing a ray from the camera meets.
  bool sees(engine::Engine& engine, const engine::Camera& camera, const engine::Entity& body,
            const glm::vec3& point) const;
  /// Reads the body's pose into `contact` and checks the line of sight; false when it has no parts.
  bool observe(engine::Engine& engine, const engine::Camera& camera, engine::Entity& body, Contact& contact,
               double now) const;

  std::vector<Contact> contacts_;
};

}  // namespace autoplay
