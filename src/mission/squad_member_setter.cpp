#include "mission/squad_member_setter.hpp"

#include "agents/enemy_agent.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"

namespace mission {

void SquadMemberSetter::awake() {
  agents::EnemyAgent* leader = captain.get();
  if (!leader) {
    engine::log::error("SquadMemberSetter \"{}\": no captain; the squad is not formed", game_object().name);
    return;
  }
  leader->SetSquad(squadMembers);
}

}  // namespace mission
