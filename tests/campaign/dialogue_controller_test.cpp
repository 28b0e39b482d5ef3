// The mission dialogue: the mission it belongs to, the intercom lines of the first mission, the
// star labels, the trigger boxes, and the stars of a cleared mission in the stored catalogues
// (which the level list then shows), never written over a catalogue that did not read.
#include "frontend/menu_fixture.hpp"
#include "campaign/box_anim.hpp"
#include "campaign/dialogue_controller.hpp"
#include "campaign/missions_abstract.hpp"
#include "core/data_file_store.hpp"
#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "engine/log.hpp"
#include "engine/ui/text.hpp"
#include "frontend/main_menu_manager.hpp"
#include "scenes/main_menu_scene.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace menu_test {
namespace {

using campaign::DialogueController;

// The tests drive a DialogueController wired by hand to a small box and labels, without a mission
// scene. dialogue() sets the saved level and builds the controller, line() reads what it shows,
// and stored() and file_of() reach the catalogue on disk that it writes its stars to.
class DialogueTest : public MenuFixture {
 protected:
  DialogueController& dialogue(int current_level, int level_index = 0) {
    // The keys are written before the component is added, because the controller works out its
    // mission from them.
    keys::kCurrentLevel.write(prefs(), current_level);
    keys::kLevelIndex.write(prefs(), level_index);
    engine::Entity& o = engine().create_entity("Dialogue");
    auto& d = o.add<DialogueController>();
    // box_ follows the newest controller: a second call to dialogue() in the same test points it
    // at the new box.
    box_ = &engine().create_entity("Box", &o);
    auto& text = box_->add<engine::Text>();
    box_->set_active(false);
    d.dialogueBox = box_;
    // message and objective share one Text, so line() sees a line whichever of the two fields the
    // controller writes to.
    d.message = &text;
    d.objective = &text;
    d.star1Text = &engine().create_entity("Star1", &o).add<engine::Text>();
    d.star2Text = &engine().create_entity("Star2", &o).add<engine::Text>();
    // The first step comes after the wiring, so the controller starts with its references in
    // place.
    step();
    return d;
  }
  std::string line(const DialogueController& d) const { return d.message.get()->text; }
  campaign::MissionsAbstract stored(campaign::MissionReader reader) {
    return campaign::load_mission_catalogue(core::GameServices::of(engine()).data_files(), prefs(),
                                            engine().resources(), reader);
  }
  std::filesystem::path file_of(campaign::MissionReader reader) {
    const auto info = campaign::mission_catalogue_document(reader);
    return *core::GameServices::of(engine()).data_files().document_directory(info.directory) / info.file_name;
  }
  engine::Entity& card(int slot) { return *object(scenes::main_menu_names::kLevelContent).children().at(static_cast<std::size_t>(slot)); }
  engine::Entity* box_ = nullptr;
};

TEST_F(DialogueTest, TheMissionIsTheOnePlayedAndAReplayPastTheLastSlotUsesItsIndex) {
  struct Case { int current, index, number; };
  // Below 20 the mission is the current level plus one, so 2 gives 3. From 20 on the replay index
  // counts instead: 20 with index 6 gives 7. A negative level or an index past the last slot gives
  // 0, which means no mission.
  for (const Case c : {Case{0, 0, 1}, Case{2, 0, 3}, Case{19, 5, 20}, Case{20, 6, 7}, Case{25, 19, 20}, Case{-3, 0, 0},
                       Case{20, 40, 0}}) {
    keys::kCurrentLevel.write(prefs(), c.current);
    keys::kLevelIndex.write(prefs(), c.index);
    EXPECT_EQ(DialogueController::MissionNumber(prefs()), c.number) << c.current << " " << c.index;
  }
}

TEST_F(DialogueTest, TheFirstMissionAnnouncesEachObjectiveLineInTurn) {
  DialogueController& d = dialogue(0);
  const campaign::Mission& first = *d.record();
  // The objective list is optional and is indexed below, so its presence and length are checked
  // first.
  ASSERT_TRUE(first.objective && first.objective->size() >= 3);
  d.OnTap();
  EXPECT_TRUE(box_->active());
  EXPECT_EQ(line(d), (*first.objective)[0]);
  EXPECT_EQ(d.star1Text.get()->text, *first.mission2);
  EXPECT_EQ(d.star2Text.get()->text, *first.mission3);
  d.OnTap();
  EXPECT_EQ(line(d), (*first.objective)[0]) << "a second tap before any completion shows line 1 again";
  d.OnObjectiveComplete();
  step();
  EXPECT_EQ(line(d), (*first.objective)[1]);
  // This is just past the 3.7 s a line stays up, so the box must have shut.
  runner().run_game_seconds(3.8);
  EXPECT_FALSE(box_->active()) << "each line stays 3.7 s";
  // Past the last line the box stays shut instead of reading past the record.
  for (int i = 0; i < 10; ++i) {
    d.OnObjectiveComplete();
    step();
  }
  runner().run_game_seconds(3.8);
  EXPECT_FALSE(box_->active());
}

TEST_F(DialogueTest, LaterMissionsChangeOnlyTheStarLabels) {
  DialogueController& d = dialogue(2);
  d.OnTap();
  EXPECT_FALSE(box_->active());
  EXPECT_EQ(d.star1Text.get()->text, *d.record()->mission2);
}

TEST_F(DialogueTest, AMissionWithoutARecordShowsAndMarksNothing) {
  // Level 25 is past the last slot, so index 30 is used; it would be mission 31, which has no
  // record, and the number becomes 0.
  DialogueController& d = dialogue(25, 30);  // a replay index outside the catalogue
  EXPECT_EQ(d.levelNumber, 0);
  d.OnTap();
  d.OnNextInstruction();
  EXPECT_FALSE(d.MissionStars());
  EXPECT_FALSE(d.InstructionsLength());
  EXPECT_FALSE(box_->active());
  EXPECT_EQ(d.star1Text.get()->text, "");
}

TEST_F(DialogueTest, ThreeTapsAfterTwoInstructionsDoNothing) {
  DialogueController& d = dialogue(0);
  ASSERT_TRUE(d.InstructionAvailable());
  d.OnNextInstruction();
  d.OnNextInstruction();
  d.OnNextInstruction();  // past the record's two: nothing
  // The counter goes from 1 to 3 in two calls, and the third leaves it there. It is static, so it
  // is read from the class and not from this controller.
  EXPECT_EQ(DialogueController::instructionNumber.get(), 3);
  for (int i = 0; i < 3; ++i) d.OnTap();
  EXPECT_FALSE(box_->active());
}

TEST_F(DialogueTest, ClearingMissionThreeStoresItsStarsAndTheLevelListShowsThem) {
  // Slots count from zero: key 2, mission[2] and card(2) all mean mission three.
  keys::levelUnlocked(2).write(prefs(), 1);
  DialogueController& d = dialogue(2);
  d.OnLevelCleared();
  // The stars must reach the catalogues of both readers, since the level list reads through
  // LevelManager and not through the dialogue's own reader.
  for (auto reader : {campaign::MissionReader::DialogueController, campaign::MissionReader::LevelManager}) {
    const auto catalogue = stored(reader);
    EXPECT_EQ(catalogue.mission[2].star1, 1);
    EXPECT_EQ(catalogue.mission[2].star2, 1);
    EXPECT_EQ(catalogue.mission[2].star3, 1);
    EXPECT_EQ(catalogue.mission[1].star1, 0) << "other records keep theirs";
  }
  // A replay clears it again: the stars stay.
  DialogueController& again = dialogue(2);
  again.OnLevelCleared();
  EXPECT_EQ(stored(campaign::MissionReader::LevelManager).mission[2].star2, 1);

  // The menu is opened only after the stars are stored, so its cards are filled from the saved
  // catalogue.
  open_main_menu();
  open_panel(frontend::MainMenuManager::kCampaignPanel);
  EXPECT_TRUE(card(2).find_child("FilledStar")->active());
  EXPECT_TRUE(card(2).find_child("FilledStar (1)")->active());
  EXPECT_TRUE(card(2).find_child("FilledStar (2)")->active());
  EXPECT_FALSE(card(1).find_child("FilledStar")->active());
}

TEST_F(DialogueTest, ADamagedCatalogueIsNotWrittenOverByTheStars) {
  DialogueController& d = dialogue(0);
  const auto file = file_of(campaign::MissionReader::DialogueController);
  ASSERT_TRUE(std::filesystem::exists(file));
  {
    // The inner scope closes the stream, so the damaged text is on disk before OnLevelCleared
    // looks at the file.
    std::ofstream out(file, std::ios::trunc);
    out << "<Missions><Mission><star1>not a number";
  }
  engine::log::Capture log;
  d.OnLevelCleared();
  std::ifstream in(file);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "<Missions><Mission><star1>not a number") << "the damaged file is left for the store to recover";
  EXPECT_TRUE(log.contains("is not kept over"));
}

TEST_F(DialogueTest, ABoxReenteredWithinTwoSecondsCompletesOnce) {
  DialogueController& d = dialogue(0);
  engine::Entity& box = engine().create_entity("Objective box");
  auto& trigger = box.add<campaign::BoxAnim>();
  trigger.dialogue = &d;
  step();
  EXPECT_TRUE(trigger.PlayerReached());
  runner().run_game_seconds(1.0);
  EXPECT_FALSE(trigger.PlayerReached());
  // This is 2.5 s after the first touch. The objective number has moved once, from 1 to 2; had the
  // second touch counted, it would be 3.
  runner().run_game_seconds(1.5);
  EXPECT_EQ(DialogueController::objectiveNumber.get(), 2);
  EXPECT_FALSE(box.active());
}

}  // namespace
}  // namespace menu_test
