#pragma once
// Where a careful player ducks out of a fight: a spot a few steps away, reached in a straight
// walk, from which the soldiers they have just seen could not see them crouched. A person judges
// that from the walls, containers and boxes in the picture; here the judgement is made with rays
// through the level's solid geometry (never through soldiers, and only toward places where a
// soldier was seen on the screen), from the spot at a crouching eye's height.
#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace engine {
class Engine;
}

namespace autoplay {

class HumanCover {
 public:
  /// The top of a crouching player's head above the feet, metres.
  static constexpr float kCrouchedTop = 1.2f;
  /// The farthest a spot of cover is looked for, metres.
  static constexpr float kReach = 7.0f;

  /// True when, crouched at `feet`, none of `threats` (the eyes of soldiers where they were seen)
  /// has a clear line to the top of the player's head.
  static bool hidden(engine::Engine& engine, const glm::vec3& feet, const std::vector<glm::vec3>& threats);
  /// The nearest spot within reach of `feet` that is hidden from every one of `threats`, looked for
  /// around the player and along `trail` (places they have stood), if any.
  static std::optional<glm::vec3> find(engine::Engine& engine, const glm::vec3& feet,
                                       const std::vector<glm::vec3>& threats, const std::vector<glm::vec3>& trail);
};

}  // namespace autoplay
