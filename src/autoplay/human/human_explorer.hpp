#pragma once
// How a newcomer finds their way round a level they have never seen: they look along the ground
// in every direction, walk toward the most open stretch they have not been to yet (rather than
// straight back), and remember where they have been. The way they came is kept as a trail of
// footprints, so that under heavy fire they can back off along it.
#include "engine/random.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
class NavMesh;
}

namespace autoplay {

class HumanExplorer {
 public:
  /// The side of the squares of ground remembered as visited, metres.
  static constexpr float kCell = 5.0f;
  /// The farthest the player looks along the ground for a place to go, metres.
  static constexpr float kLookDistance = 45.0f;
  /// Directions looked along, all round.
  static constexpr int kDirections = 24;
  /// A footprint is left every so many metres.
  static constexpr float kStride = 2.0f;

  explicit HumanExplorer(std::uint64_t seed = 0) : random_(seed) {}

  /// A new mission: nothing visited yet.
  void clear();
  /// The player stands at `feet`: the ground there counts as visited, and the trail grows.
  void note(const glm::vec3& feet);
  /// The player is backing off along the trail and stands at `feet`: the footprints reached are
  /// taken up, so that the way back leads on from here.
  void retrace(const glm::vec3& feet);
  /// Times the square under `point` has been visited.
  int visits(const glm::vec3& point) const;

  /// The next place to walk to from `feet`, facing `heading` (degrees, 0 along +Z, 90 along +X),
  /// looked for along `mesh` (the ground a person can see to walk on); nothing on a level without
  /// ground to walk.
  std::optional<glm::vec3> choose_goal(const engine::NavMesh* mesh, const glm::vec3& feet, float heading);
  /// A footprint about `back` metres back along the trail, if the trail is that long.
  std::optional<glm::vec3> way_back(float back) const;
  /// The footprints of the way the player came, oldest first.
  const std::vector<glm::vec3>& trail() const { return trail_; }

 private:
  using Square = std::pair<int, int>;
  static Square square_of(const glm::vec3& point);
  float novelty(const glm::vec3& from, const glm::vec3& to) const;

  engine::Random random_;
  std::map<Square, int> visited_;
  std::optional<Square> standing_;
  std::vector<glm::vec3> trail_;
};

}  // namespace autoplay
