#include "autoplay/combat_decide.hpp"

namespace autoplay {

ModeChoice decide_mode(const CombatSituation& s, const CombatRules& rules) {
  if (s.mode == CombatMode::Cover) {
    const bool healed = s.health >= rules.injection_health || !s.has_injection;
    if (s.close_fight) return {CombatMode::Engage, CoverMove::None};
    // Back round the corner, toward where the fight was.
    if (s.seconds_in_cover > kCoverMinSeconds && s.quiet_long_enough && healed && s.can_fire)
      return {CombatMode::Chase, CoverMove::Leave};
    // This cover does not hide from whoever is hitting: another one.
    if (s.at_cover && !s.quiet && s.seconds_since_cover_search > 1.5) return {CombatMode::Cover, CoverMove::Another};
    // The cover cannot be reached.
    if (!s.at_cover && s.seconds_in_cover > kCoverGiveUpSeconds) return {CombatMode::Chase, CoverMove::Leave};
    return {CombatMode::Cover, CoverMove::None};
  }
  const bool want_cover =
      ((s.hammered || (s.outgunned && rules.cover_when_outgunned) || (s.has_target && !s.can_fire)) && !s.committed &&
       !s.close_fight) ||
      (s.health <= rules.cover_health && s.has_injection && !s.close_fight);
  CombatMode mode = s.has_target ? CombatMode::Engage : (s.threats_known ? CombatMode::Chase : CombatMode::Search);
  // Nobody in sight or in mind, and the HUD points the way to one of the last soldiers: go.
  if (mode == CombatMode::Search && s.marker) mode = CombatMode::Hunt;
  const bool seek = want_cover && s.seconds_since_cover_search > 1.0;
  return {mode, seek ? CoverMove::Seek : CoverMove::None};
}

}  // namespace autoplay
