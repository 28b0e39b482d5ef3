#pragma once
// The mission's messages: the intercom box that announces each objective of the first mission
// (a tap brings the first line, each completed objective the next), the labels of the two star
// objectives, the objective-complete banner, the instruction panel, the small reward pop-ups, and
// the three stars of a cleared mission, written to the mission catalogue at once.
//
// The mission is the one being played: catalogue record "currentLevel" (or "LevelIndex" for a
// replay past the last slot). A mission without a record shows and marks nothing.
#include "campaign/missions_abstract.hpp"
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/statics.hpp"
#include "engine/template.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Animator;
class Entity;
class Prefs;
class SoundSource;
class Text;
}  // namespace engine

namespace campaign {

class DialogueController : public engine::Component {
 public:
  // --- Pop-up templates, copied under this object ---
  std::shared_ptr<const engine::Template> xpTextAnim;
  std::shared_ptr<const engine::Template> cashAnimation;
  std::shared_ptr<const engine::Template> healthAnimation;
  std::shared_ptr<const engine::Template> bulletAnimation;
  // --- Panels ---
  engine::WeakRef<engine::Entity> dialogueBox;
  engine::WeakRef<engine::Entity> objectiveComplete;
  engine::WeakRef<engine::Entity> timeWait;
  engine::WeakRef<engine::Entity> bombs;
  engine::WeakRef<engine::Entity> instructionPanel;
  // --- Labels ---
  engine::WeakRef<engine::Text> message;
  engine::WeakRef<engine::Text> objective;
  engine::WeakRef<engine::Text> star1Text;
  engine::WeakRef<engine::Text> star2Text;
  engine::WeakRef<engine::Text> objectiveCText;
  engine::WeakRef<engine::Text> instructionsText;
  /// One-based number of the mission being played.
  std::int32_t levelNumber = 0;
  engine::WeakRef<engine::Animator> dialogueAnim;
  engine::WeakRef<engine::Animator> objectiveCompleteAnim;
  engine::WeakRef<engine::SoundSource> audioSource;
  engine::SoundClipRef dialogueAlert;
  engine::SoundClipRef winSound;
  /// This controller's copy of the mission catalogue.
  MissionsAbstract missions;
  /// Announce the first objective when the mission starts, without waiting for a tap.
  bool announceAtStart = false;
  /// Seconds the intercom box stays open.
  float dialogueSeconds = 3.7f;

  /// One-based number of the current objective line and of the next instruction.
  static engine::ResettableStatic<std::int32_t> objectiveNumber;
  static engine::ResettableStatic<std::int32_t> instructionNumber;

  /// The one-based number of the mission being played, from the saved keys.
  static std::int32_t MissionNumber(const engine::Prefs& prefs);

  void OnTap();
  void AssignNextObjective();
  void DialogueBoxCall(const std::string& intercom);
  void OnObjectiveComplete();
  void OnLevelCleared();
  /// Marks the three stars of the current record in the stored catalogues; answers whether a
  /// catalogue was written.
  bool MissionStars();
  bool InstructionsLength() const;
  bool InstructionAvailable() const;
  void OnNextInstruction();
  void OnXpIncrease();
  void OnXpIncreaseHeadShot();
  void OnHealthIncrease();
  void OnCashIncrease();
  void OnBulletsIncrease();
  bool LoadFile();
  bool SaveFile();

  /// The current record, or null when the catalogue has none for this mission.
  const Mission* record() const;
  bool dialogueOpen() const { return dialogue_open_; }
  bool levelCleared() const { return cleared_; }

  void on_start() override;

 private:
  engine::Routine CloseDialogue(std::uint64_t call);
  engine::Routine EndBanner();
  void popUp(const std::shared_ptr<const engine::Template>& pop_up);
  void play(const engine::SoundClipRef& clip);

  std::uint64_t dialogue_call_ = 0;
  bool dialogue_open_ = false;
  bool cleared_ = false;
  bool stars_marked_ = false;
};

}  // namespace campaign
