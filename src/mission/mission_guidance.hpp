#pragma once
// Tells the player what to do: the mission's objective line (from the mission catalogue) in a
// banner at the start of the mission, which fades after a few seconds; a short hint of the
// controls of the device in use for a player who has never won a mission; and both again on the
// pause panel, where they stay. It lives on the mission controller's object and fills the widgets
// the scene gives it.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace campaign {
struct MissionsAbstract;
}

namespace engine {
class Entity;
class Prefs;
class Text;
}  // namespace engine

namespace mission {

class GameplayController;

class MissionGuidance : public engine::Component {
 public:
  /// One row of a controls table: what it does, and what to press.
  struct HintRowTexts {
    engine::WeakRef<engine::Text> action;
    engine::WeakRef<engine::Text> control;
  };

  // --- Widgets (set by the scene builder) ---
  /// The HUD's objective banner (faded through a UiGroup on it) and its line.
  engine::WeakRef<engine::Entity> objectiveBanner;
  engine::WeakRef<engine::Text> objectiveText;
  /// The HUD's controls hint (faded the same way) and its rows.
  engine::WeakRef<engine::Entity> controlsHint;
  std::vector<HintRowTexts> hintRows;
  /// The pause panel's objective block (hidden when the mission has no objective line), its line,
  /// and the pause panel's controls rows.
  engine::WeakRef<engine::Entity> pauseObjective;
  engine::WeakRef<engine::Text> pauseObjectiveText;
  std::vector<HintRowTexts> pauseRows;

  // --- Settings ---
  /// Game seconds the objective banner and the controls hint stay up once the mission shows, and
  /// the seconds their fade takes after that.
  float objectiveSeconds = 6.0f;
  float hintSeconds = 12.0f;
  float fadeSeconds = 1.0f;

  /// The main objective line of catalogue record `slot`, when that record has one.
  static std::optional<std::string> ObjectiveOf(const campaign::MissionsAbstract& catalogue, int slot);
  /// Some mission has been won on this installation (a slot after the first is unlocked).
  static bool HasWonAMission(const engine::Prefs& prefs);

  /// The objective line of the mission being played, once known (nothing without a record).
  const std::optional<std::string>& Objective() const { return objective_; }
  /// The controls hint is shown at the start of this mission (the player is new).
  bool ShowsControlsHint() const { return newcomer_; }
  /// Game time at which the mission first showed (the loading panel gone); negative before.
  double ShownAt() const { return shownAt_; }

  void on_frame() override;

 private:
  /// Reads the slot and the catalogue once the controller has chosen the level.
  void Prepare(const GameplayController& controller);
  /// The banner or hint's transparency `seconds` into the mission; 0 hides it.
  float AlphaAt(double since, float seconds) const;
  void Fade(const engine::WeakRef<engine::Entity>& widget, float alpha);
  /// What a table was last filled for: the input's device and labels, and the fire mode.
  struct FilledFor {
    bool filled = false;
    std::uint64_t revision = 0;
    int fireType = 0;
  };
  /// Fills `rows` with the controls hint unless they already show it for the same controls.
  void Refresh(std::vector<HintRowTexts>& rows, FilledFor& filled, const GameplayController& controller);

  bool prepared_ = false;
  bool newcomer_ = false;
  std::optional<std::string> objective_;
  double shownAt_ = -1.0;
  FilledFor hintFilled_;
  FilledFor pauseFilled_;
};

}  // namespace mission
