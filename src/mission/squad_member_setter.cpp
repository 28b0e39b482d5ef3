/*
 * Hands the listed squad members to their captain's agent on creation; without a captain it logs
 * an error and does nothing more.
 */
#include "mission/squad_member_setter.hpp"

#include "agents/enemy_agent.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"

namespace mission {

void SquadMemberSetter::on_create() {
  agents::EnemyAgent* leader = captain.get();
  if (!leader) {
    engine::log::error("SquadMemberSetter \"{}\": no captain; the squad is not formed", entity().name);
    return;
  }
  leader->SetSquad(squadMembers);
}

}  // namespace mission
