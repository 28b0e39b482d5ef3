#pragma once
// The weapon animator of one gun: draw, hide, fire, knife strike, grenade throw and reloads, with
// their lengths. It drives the gun model's engine Animator when the gun has one (states "Draw",
// "Hide", "Fire", "AimFire", "Knife", "Throw", "Reload", "Insert"), and runs the round-by-round
// reload, calling the gun back for every round.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Animator;
}

namespace weapons {
class kv_Gun;
}

namespace weapons {

class kv_WeaponAnimator : public engine::Component {
 public:
  float drawLength = 0.6f;
  float knifeLength = 0.55f;
  /// Seconds of a throw animation; the grenade leaves the hand at `releaseTime` into it.
  float throwLength = 1.0f;
  float releaseTime = 0.85f;
  /// The gun model's animator (optional).
  engine::WeakRef<engine::Animator> model;

  /// Plays the draw and answers its length.
  float DrawWeapon();
  void HideWeapon();
  void Fire();
  void AimFire();
  float KnifeFire(bool quickFire);
  /// Plays the throw and answers its length; for guns thrown by animation it releases the
  /// grenade at `releaseTime`.
  float GrenadeThrow(bool fastFire);
  void Reload(float duration);
  /// Loads `rounds` rounds, one every `secondsPerRound`, calling the gun's AddBullet and
  /// PlayReloadAudio for each and FinishReload at the end.
  void SplitReload(float secondsPerRound, int rounds);
  /// Stops a round-by-round reload; the gun's reload ends with what was loaded.
  void CancelReload();
  bool splitReloading() const { return splitRoutine_ != 0 && is_routine_running(splitRoutine_); }
  float DrawLength() const { return drawLength; }
  float ThrowDrawLength() const { return throwLength + drawLength; }

  int fires = 0;
  int reloads = 0;

  void on_disabled() override;

 private:
  weapons::kv_Gun* gun() const;
  void play(const char* state);
  engine::Routine SplitRoutine(float secondsPerRound, int rounds);
  engine::Routine ReleaseRoutine(bool fastFire);

  engine::RoutineId splitRoutine_ = 0;
};

}  // namespace weapons
