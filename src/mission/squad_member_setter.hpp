#pragma once
// Gives a squad's captain his formation followers when the squad is created.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <vector>

namespace agents {
class EnemyAgent;
}

namespace mission {

class SquadMemberSetter : public engine::Component {
 public:
  engine::WeakRef<agents::EnemyAgent> captain;
  std::vector<engine::WeakRef<agents::EnemyAgent>> squadMembers;

  void on_create() override;
};

}  // namespace mission
