/*
 * Drives the in-mission messages from one catalogue record, picked at start by the saved level
 * keys and held through levelNumber. Two shared counters carry the progress: completing an
 * objective raises objectiveNumber, and showing an instruction raises instructionNumber, which in
 * turn shuts off OnTap. Timed closing runs in routines that check the object's state again after
 * their wait, since a newer line or the level's end may have come meanwhile. Clearing the level
 * sets cleared_, which stops further objective banners, and then stores the stars. on_start must
 * have run before the other calls find a record.
 */
#include "campaign/dialogue_controller.hpp"

#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "engine/animation/animator.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/routine.hpp"
#include "engine/ui/text.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace campaign {
namespace {

namespace keys = core::keys;

// Valid slots are 0 to 19, which gives mission numbers 1 to 20.
constexpr std::int32_t kSlotCount = 20;

// Like the two helpers after it, does nothing when the reference yields no object, so a scene may
// leave out panels, labels or animators.
void show(const engine::WeakRef<engine::Entity>& object, bool on) {
  if (engine::Entity* e = object.get()) e->set_active(on);
}

void enable(const engine::WeakRef<engine::Text>& label, bool on) {
  if (engine::Text* t = label.get()) t->set_enabled(on);
}

void set_bool(const engine::WeakRef<engine::Animator>& animator, const char* name, bool value) {
  if (engine::Animator* a = animator.get()) a->set_bool(name, value);
}

// Puts the three stars of record `index` into the stored catalogue of `reader`. The stored file is
// read again first: what is written is that file with the stars, never a copy that did not load
// (which would wipe what the player has earned). A file that is there but does not read is left.
bool mark_stored_stars(core::DataFileStore& store, MissionReader reader, std::size_t index) {
  // The directory and file name depend on the reader, so the same code serves the dialogue's
  // catalogue and the level list's.
  const core::DocumentInfo info = mission_catalogue_document(reader);
  const std::optional<std::filesystem::path> dir = store.document_directory(info.directory);
  if (!dir) {
    engine::log::error("mission stars: no data directory for {}", info.file_name);
    return false;
  }
  const std::filesystem::path file = *dir / info.file_name;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::log::error("mission stars: {} cannot be read; the stars are not stored", file.string());
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Parsed into a local catalogue, so a failure here leaves both the file and the controller's
  // copy as they were.
  MissionsAbstract stored;
  try {
    stored = MissionsAbstract::from_xml(text.str(), file.string());
  } catch (const std::exception& e) {
    engine::log::error("mission stars: {} is not kept over ({})", file.string(), e.what());
    return false;
  }
  // The stored file may hold fewer records than the copy in memory that the index was checked
  // against.
  if (index >= stored.mission.size()) {
    engine::log::error("mission stars: {} has no record {}", file.string(), index);
    return false;
  }
  Mission& record = stored.mission[index];
  // Stars that are already stored count as success, and the file is not written again.
  if (record.star1 == 1 && record.star2 == 1 && record.star3 == 1) return true;
  record.star1 = record.star2 = record.star3 = 1;
  try {
    save_mission_catalogue(store, stored, reader);
  } catch (const std::exception& e) {
    engine::log::error("mission stars: {}", e.what());
    return false;
  }
  return true;
}

}  // namespace

engine::ResettableStatic<std::int32_t> DialogueController::objectiveNumber{1};
engine::ResettableStatic<std::int32_t> DialogueController::instructionNumber{1};

// Turns a zero-based saved slot into a mission number, with 0 meaning no mission. A current level
// of 4 gives 5. A current level of 20 is past the last slot, so the level index is read instead: 7
// there gives 8. A slot that is negative or still 20 or more gives 0, for which record() finds
// nothing.
std::int32_t DialogueController::MissionNumber(const engine::Prefs& prefs) {
  std::int32_t slot = keys::kCurrentLevel.read(prefs);
  if (slot >= kSlotCount) slot = keys::kLevelIndex.read(prefs);
  return slot >= 0 && slot < kSlotCount ? slot + 1 : 0;
}

const Mission* DialogueController::record() const {
  // Must come before the cast: 0 - 1 turned into an unsigned index would be a huge number.
  if (levelNumber < 1) return nullptr;
  const auto index = static_cast<std::size_t>(levelNumber - 1);
  return index < missions.mission.size() ? &missions.mission[index] : nullptr;
}

void DialogueController::on_start() {
  // The counters are static and keep their values from one controller to the next, so each start
  // sets them back to the first line.
  objectiveNumber = 1;
  instructionNumber = 1;
  if (!audioSource) audioSource = entity().find<engine::SoundSource>();
  // The number and the catalogue must both be in place before AssignNextObjective, which looks up
  // the record through them.
  levelNumber = MissionNumber(engine().prefs());
  LoadFile();
  if (announceAtStart) AssignNextObjective();
}

bool DialogueController::LoadFile() {
  try {
    missions = load_mission_catalogue(core::GameServices::of(engine()).data_files(), engine().prefs(),
                                      engine().resources(), MissionReader::DialogueController);
    return true;
  } catch (const std::exception& e) {
    engine::log::error("the mission dialogue could not load the mission catalogue: {}", e.what());
    // An emptied catalogue makes record() answer null, so the messages that depend on a record
    // stay quiet instead of using old data.
    missions = {};
    return false;
  }
}

// Writes the whole catalogue as it stands in memory. MissionStars does not go through here; it
// changes the stored files record by record.
bool DialogueController::SaveFile() {
  try {
    save_mission_catalogue(core::GameServices::of(engine()).data_files(), missions, MissionReader::DialogueController);
    return true;
  } catch (const std::exception& e) {
    engine::log::error("the mission dialogue could not save the mission catalogue: {}", e.what());
    return false;
  }
}

void DialogueController::play(const engine::SoundClipRef& clip) {
  if (engine::SoundSource* source = audioSource.get(); source && clip) source->play_once(clip);
}

void DialogueController::OnTap() {
  // The number starts at 1 and goes up with each instruction shown, so taps work until the second
  // instruction has made it 3.
  if (instructionNumber <= 2) AssignNextObjective();
}

// Shows the line objectiveNumber points at without moving on; OnObjectiveComplete does the
// counting, so calling this twice announces the same line again. Only mission 1 opens the box,
// while the star labels are filled for any mission that has a record.
void DialogueController::AssignNextObjective() {
  const Mission* current = record();
  if (!current) return;
  play(dialogueAlert);
  if (levelNumber == 1 && current->objective) {
    const auto line = static_cast<std::size_t>(objectiveNumber - 1);
    // Past the last line the box stays shut: there is nothing more to announce.
    if (objectiveNumber >= 1 && line < current->objective->size()) DialogueBoxCall((*current->objective)[line]);
  }
  if (engine::Text* t = star1Text.get()) t->text = current->mission2.value_or("");
  if (engine::Text* t = star2Text.get()) t->text = current->mission3.value_or("");
}

void DialogueController::DialogueBoxCall(const std::string& intercom) {
  show(dialogueBox, true);
  set_bool(dialogueAnim, "dialogue", true);
  if (engine::Text* t = message.get()) t->text = intercom;
  if (engine::Text* t = objective.get()) t->text = intercom;
  // Each call takes a new number, and a closing routine acts only if its number is still the
  // latest. With 3.7 seconds, a line at 0 s and another at 2 s leave the first routine waking at
  // 3.7 s to do nothing and the second closing the box at 5.7 s.
  dialogue_open_ = true;
  // A newer line keeps the box open for its own full time.
  start_routine(CloseDialogue(++dialogue_call_));
}

engine::Routine DialogueController::CloseDialogue(std::uint64_t call) {
  co_await engine::wait_seconds(dialogueSeconds);
  if (call != dialogue_call_) co_return;
  set_bool(dialogueAnim, "dialogue", false);
  show(dialogueBox, false);
  enable(objective, true);
  dialogue_open_ = false;
}

// Ignored once the level is cleared, so a late objective cannot start a routine that takes the
// final banner down.
void DialogueController::OnObjectiveComplete() {
  if (cleared_) return;
  play(dialogueAlert);
  show(objectiveComplete, true);
  set_bool(objectiveCompleteAnim, "complete", true);
  enable(objectiveCText, true);
  // Raised before the routine starts, because EndBanner announces the line this number points at.
  objectiveNumber.get() += 1;
  start_routine(EndBanner());
}

engine::Routine DialogueController::EndBanner() {
  co_await engine::end_of_frame();
  // Tested again after the wait, as OnLevelCleared may have run since the banner went up.
  if (cleared_) co_return;  // the level's end keeps the banner up
  set_bool(objectiveCompleteAnim, "complete", false);
  show(objectiveComplete, false);
  enable(objectiveCText, false);
  AssignNextObjective();
}

void DialogueController::OnLevelCleared() {
  // Set before the banner is shown, so an EndBanner still waiting from an earlier objective leaves
  // it alone.
  cleared_ = true;
  show(timeWait, false);
  play(winSound);
  show(objectiveComplete, true);
  set_bool(objectiveCompleteAnim, "complete", true);
  enable(objectiveCText, true);
  enable(objective, false);
  MissionStars();
}

// Marks the stars in memory first, then in the stored files. Once one file has them, later calls
// return at once; if neither does, the next call tries again.
bool DialogueController::MissionStars() {
  if (stars_marked_) return true;
  if (!record()) {
    engine::log::warn("mission stars: the catalogue has no record for mission {}", levelNumber);
    return false;
  }
  // A record was found above, so levelNumber is at least 1 and the index lies inside the
  // catalogue.
  const auto index = static_cast<std::size_t>(levelNumber - 1);
  Mission& current = missions.mission[index];
  current.star1 = current.star2 = current.star3 = 1;
  // The dialogue's own copy and the level list's copy (which may live in another directory).
  core::DataFileStore& store = core::GameServices::of(engine()).data_files();
  const bool own = mark_stored_stars(store, MissionReader::DialogueController, index);
  const auto own_dir = store.document_directory(mission_catalogue_document(MissionReader::DialogueController).directory);
  const auto list_dir = store.document_directory(mission_catalogue_document(MissionReader::LevelManager).directory);
  // When both readers share one directory the first result stands for both, and the file is not
  // read and checked a second time.
  const bool list = (own_dir && list_dir && *own_dir == *list_dir) ? own
                                                                   : mark_stored_stars(store, MissionReader::LevelManager, index);
  stars_marked_ = own || list;
  return stars_marked_;
}

bool DialogueController::InstructionsLength() const {
  const Mission* current = record();
  return current && current->instructions && !current->instructions->empty();
}

// True for exactly two instructions, unlike InstructionsLength, which accepts any number above
// zero.
bool DialogueController::InstructionAvailable() const {
  const Mission* current = record();
  return current && current->instructions && current->instructions->size() == 2;
}

void DialogueController::OnNextInstruction() {
  const Mission* current = record();
  const auto index = static_cast<std::size_t>(instructionNumber - 1);
  // An instructionNumber below 1 is rejected here before its wrapped index is used. Number 1 shows
  // entry 0 and becomes 2; past the last entry nothing is shown and the number stays.
  if (!current || !current->instructions || instructionNumber < 1 || index >= current->instructions->size()) return;
  if (engine::Text* t = instructionsText.get()) t->text = (*current->instructions)[index];
  instructionNumber.get() += 1;
  show(instructionPanel, true);
}

void DialogueController::popUp(const std::shared_ptr<const engine::Template>& pop_up) {
  if (!pop_up || !pop_up->valid()) return;
  engine::Entity& copy = engine().spawn(*pop_up);
  // The template's pose becomes the copy's pose under this object.
  const glm::vec3 position = copy.transform().local_position;
  const glm::quat rotation = copy.transform().local_rotation;
  copy.set_parent(&entity(), false);
  copy.transform().local_position = position;
  copy.transform().local_rotation = rotation;
}

// The pop-up is decoration: the saved total goes up by 1 even if there is no template to copy. A
// head shot uses the same pop-up and adds 2.
void DialogueController::OnXpIncrease() {
  popUp(xpTextAnim);
  keys::kXpLowercase.write(engine().prefs(), keys::kXpLowercase.read(engine().prefs()) + 1);
}

void DialogueController::OnXpIncreaseHeadShot() {
  popUp(xpTextAnim);
  keys::kXpLowercase.write(engine().prefs(), keys::kXpLowercase.read(engine().prefs()) + 2);
}

void DialogueController::OnHealthIncrease() { popUp(healthAnimation); }
void DialogueController::OnCashIncrease() { popUp(cashAnimation); }
void DialogueController::OnBulletsIncrease() { popUp(bulletAnimation); }

}  // namespace campaign
