#pragma once
// The network copy of the player's weapon. There is no networking yet: this local stand-in keeps a
// record of every call so that tests (and later the room) can see what would have been sent.
#include "engine/component.hpp"
#include "core/gun_types.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace kit {

class kv_WeaponSync : public engine::Component {
 public:
  struct Record {
    enum class Kind { Fired, GrenadeFired, GrenadeShown, GrenadeHidden, Blocked };
    Kind kind = Kind::Fired;
    weapons::GunType type = weapons::GunType::Machinegun;
    glm::vec3 target{0.0f};     ///< Fired: the aim point; GrenadeFired: the position
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 spin{0.0f};
    float spread = 0.0f;
  };

  void Fired(weapons::GunType type, const glm::vec3& target);
  void GrenadeFired(float spread, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& spin);
  void SetGrenadeShown(bool shown);
  void Block();

  bool blocked = false;
  const std::vector<Record>& records() const { return records_; }
  int CountOf(Record::Kind kind) const;
  void Clear() { records_.clear(); }

 private:
  std::vector<Record> records_;
};

}  // namespace kit
