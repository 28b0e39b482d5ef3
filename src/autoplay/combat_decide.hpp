#pragma once
// The combat pilot's choice of what to be about, as a pure function of what it observed this
// frame: fight the soldier in sight, chase the one seen last, search, follow the HUD's marker, or
// run for cover and come out again. The pilot observes, asks this, then acts on the answer.

namespace autoplay {

/// What the pilot is about.
enum class CombatMode { Search, Chase, Engage, Cover, Hunt };

/// What the choice depends on, read by the pilot this frame (times in game seconds).
struct CombatSituation {
  CombatMode mode = CombatMode::Search;
  bool has_target = false;     ///< a soldier is picked to fight
  bool close_fight = false;    ///< the target is shootable and within the close range
  bool committed = false;      ///< firing at a near target with health to spare
  bool can_fire = false;       ///< the automatic fire mode is on
  bool threats_known = false;  ///< soldiers seen lately and still up
  bool marker = false;         ///< the HUD points the way to one of the last soldiers
  int health = 100;
  bool has_injection = false;
  // In cover:
  bool at_cover = false;              ///< standing at the chosen cover
  bool quiet = false;                 ///< no hit for 1.5 s
  bool quiet_long_enough = false;     ///< no hit for the settings' quiet seconds
  double seconds_in_cover = 0.0;      ///< since the cover was chosen
  // Out of cover:
  bool hammered = false;   ///< the settings' danger damage taken within their danger seconds
  bool outgunned = false;  ///< hit at range while not firing
  double seconds_since_cover_search = 0.0;
};

/// The settings the choice reads (a part of the pilot's).
struct CombatRules {
  int injection_health = 55;
  int cover_health = 40;
  bool cover_when_outgunned = false;
};

/// What to do about cover before the mode holds.
enum class CoverMove {
  None,
  Leave,    ///< forget the cover (the mode says where to go)
  Another,  ///< this cover does not hide: look for another one, keep the mode
  Seek,     ///< look for cover: found, the mode is Cover; none, `mode` holds
};

struct ModeChoice {
  CombatMode mode = CombatMode::Search;
  CoverMove cover = CoverMove::None;
};

/// Seconds in cover before coming out is considered.
inline constexpr double kCoverMinSeconds = 2.5;
/// Seconds after which a cover not reached is given up.
inline constexpr double kCoverGiveUpSeconds = 6.0;

ModeChoice decide_mode(const CombatSituation& s, const CombatRules& rules);

}  // namespace autoplay
