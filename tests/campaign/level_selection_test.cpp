// The level list of fixed buttons in the real "MainMenu" scene: marks, selection, the play
// button, the glide, the marker and the press that closes the briefing.
#include "frontend/menu_fixture.hpp"

#include "campaign/level_selection.hpp"
#include "campaign/mission_controller.hpp"
#include "engine/camera/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_rect.hpp"
#include "core/level_table.hpp"
#include "scenes/main_menu_scene.hpp"

#include <set>

namespace menu_test {
namespace {

namespace names = scenes::main_menu_names;
using frontend::MainMenuManager;

// Drives the level list through the fixture. Levels are counted two ways here: the saved next
// level starts at 1, while slots and the saved current level start at 0, so next level 5 means
// slot 4. The helpers look objects up on each call, so they need open_list to have run first.
class LevelSelectionTest : public MenuFixture {
 protected:
  /// The campaign entry opened on a returning player whose progress is `next_level` with slots
  /// below `unlocked_below` unlocked.
  void open_list(int next_level, int unlocked_below) {
    // Progress is saved before the menu opens, so the list's first opening already works from it.
    write_returning_player();
    keys::kNextLevel.write(prefs(), next_level);
    // With unlocked_below at 0 nothing is written, which leaves the opening of slot 0 to the list
    // itself.
    for (int slot = 0; slot < unlocked_below; ++slot) keys::levelUnlocked(slot).write(prefs(), 1);
    open_main_menu();
    open_panel(MainMenuManager::kCampaignPanel);
  }
  campaign::LevelSelection& list() {
    return *object(names::kLevelSelection).find<campaign::LevelSelection>();
  }
  engine::Entity& card(int slot) { return *object(names::kLevelContent).children().at(static_cast<std::size_t>(slot)); }
  bool mark(int slot, const char* which) { return card(slot).find_child(which)->active(); }
  bool play_pressable() { return list().playButton->interactable; }
  std::string objective() { return text_of(child(names::kBriefing, "Mission1")); }
  // Reads the catalogue that the briefing has loaded, so expectations follow its text. A slot
  // without a record throws from at(), and an absent objective reads as an empty string.
  std::string record_objective(int slot) {
    const auto& record = object(names::kLevelSelection).find<campaign::MissionController>()->missions.mission;
    return record.at(static_cast<std::size_t>(slot)).mission1.value_or("");
  }
  glm::vec2 centre_of(engine::Entity& o) { return engine::UiRect::of(o).screen_rect().center(); }
};

TEST_F(LevelSelectionTest, AFreshInstallOpensSlotZeroOnly) {
  // Next level 1 is slot 0, so the current level is saved as 0 and the temporary level, which
  // counts from 1, as 1.
  open_list(1, 0);
  EXPECT_EQ(keys::levelUnlocked(0).read(prefs()), 1) << "every list opens slot 0";
  EXPECT_EQ(keys::kCurrentLevel.read(prefs()), 0);
  EXPECT_EQ(keys::kTempLevel.read(prefs()), 1);
  EXPECT_FALSE(mark(0, "Locked"));
  EXPECT_FALSE(mark(0, "Unlocked")) << "the next level shows neither mark";
  for (int slot = 1; slot < core::kCampaignSlotCount; ++slot) {
    EXPECT_TRUE(mark(slot, "Locked")) << slot;
    EXPECT_FALSE(mark(slot, "Unlocked")) << slot;
    EXPECT_EQ(text_of(*card(slot).find_child("Text")), std::to_string(slot + 1));
  }
  EXPECT_TRUE(play_pressable());
  EXPECT_EQ(objective(), record_objective(0));
}

TEST_F(LevelSelectionTest, ALockedSlotIsShownButCannotBePlayed) {
  open_list(1, 0);
  // Selecting a locked slot still saves both keys and shows its objective; only the play button
  // refuses.
  list().OnLevelSelect(3);
  EXPECT_EQ(keys::kCurrentLevel.read(prefs()), 3);
  EXPECT_EQ(keys::kTempLevel.read(prefs()), 4);
  EXPECT_EQ(objective(), record_objective(3));
  EXPECT_FALSE(play_pressable());
  EXPECT_FALSE(tap(names::kStartMissionButton));
  EXPECT_FALSE(active(names::kLoadingPanel));
}

TEST_F(LevelSelectionTest, TheNextLevelIsPreselectedEveryTimeTheListOpens) {
  // Slots 0 to 4 are unlocked and the next level is slot 4, so slots 0 to 3 carry the unlocked
  // mark and slot 4 carries neither.
  open_list(5, 5);
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_TRUE(mark(slot, "Unlocked")) << slot;
    EXPECT_FALSE(mark(slot, "Locked")) << slot;
  }
  EXPECT_FALSE(mark(4, "Locked"));
  EXPECT_FALSE(mark(4, "Unlocked"));
  EXPECT_EQ(keys::kCurrentLevel.read(prefs()), 4);

  // The choice of slot 1 is saved, yet reopening the list replaces it with the next level's slot,
  // 5 - 1 = 4.
  list().OnLevelSelect(1);
  ASSERT_EQ(keys::kCurrentLevel.read(prefs()), 1);
  menu().EnablePanel(MainMenuManager::kHomePanel);
  run_seconds(0.6);
  open_panel(MainMenuManager::kCampaignPanel);
  EXPECT_EQ(keys::kCurrentLevel.read(prefs()), 4);
}

TEST_F(LevelSelectionTest, ButtonsSitAtWholeHeightsAndTheSelectionGlidesBesideTheBriefing) {
  open_list(3, 3);
  std::set<int> heights;
  for (int slot = 0; slot < core::kCampaignSlotCount; ++slot) {
    // The check for a whole number also means that the cast to int below loses nothing when
    // heights are counted.
    const float y = card(slot).transform().local_position.y;
    EXPECT_EQ(y, std::floor(y)) << slot;
    EXPECT_GE(y, campaign::LevelSelection::kHeightMin);
    EXPECT_LE(y, campaign::LevelSelection::kHeightMax);
    heights.insert(static_cast<int>(y));
  }
  // Drawn heights may repeat, so the test asks for more than five distinct values, not for one per
  // slot.
  EXPECT_GT(heights.size(), 5u) << "the heights are drawn, not fixed";

  // The glide needs frames to settle before positions are measured, and the checks then allow one
  // unit of error.
  step(120);
  engine::Entity& selected = card(2);
  const glm::vec2 at = centre_of(selected);
  // The list glides the level to the offset from its origin, which the map places so that the
  // offset ends in the map's middle.
  const glm::vec2 list_anchor = centre_of(object("ListOrigin"));
  EXPECT_NEAR(at.x, list_anchor.x + campaign::LevelSelection::kSelectedOffset.x, 1.0f);
  EXPECT_NEAR(at.y, list_anchor.y, 1.0f) << "the list also moves the level to the middle height";
  EXPECT_NEAR(at.x, centre_of(object(names::kMapViewport)).x, 1.0f);
  EXPECT_LT(at.x, 640.0f) << "the selected level stays on the left half";
  // Compares the facing edges, not the centres: the card's right edge must end before the
  // briefing's left edge begins.
  EXPECT_LT(engine::UiRect::of(selected).screen_rect().max.x,
            engine::UiRect::of(object(names::kBriefing)).screen_rect().min.x)
      << "clear of the briefing";

  engine::Entity& marker = object("AimContainer");
  EXPECT_TRUE(marker.active_in_tree());
  // The marker hangs under the selected card itself, so a new selection has to move it to another
  // parent.
  EXPECT_EQ(marker.parent(), &selected);
  EXPECT_NEAR(centre_of(marker).x, at.x, 0.5f);
  EXPECT_NEAR(centre_of(marker).y, at.y, 0.5f);
}

TEST_F(LevelSelectionTest, APressOnTheLeftHalfClosesTheBriefingAndStopsTheGlide) {
  open_list(1, 0);
  auto& input = engine::Input::of(engine());
  // The first press lands right of the middle at 640 and must change nothing. A frame runs between
  // press and release so that the list can see the pointer down.
  input.pointer_down(7, {700.0f, 100.0f});
  step();
  input.pointer_up(7, {700.0f, 100.0f});
  step();
  EXPECT_TRUE(active(names::kBriefing)) << "the right half is the briefing's";

  // At 639 the press is one unit left of the middle, which pins the boundary of the closing half.
  input.pointer_down(8, {639.0f, 600.0f});
  step();
  input.pointer_up(8, {639.0f, 600.0f});
  step();
  EXPECT_FALSE(active(names::kBriefing));
  EXPECT_FALSE(active("AimContainer"));
  EXPECT_FALSE(list().canMove);
}

TEST_F(LevelSelectionTest, OnANarrowWindowAPressOnTheBriefingsLeftPartLeavesItOpen) {
  // At 800x600 the briefing reaches into the left half; only a press on the map closes it.
  engine::Screen::of(engine()).report_window_size(800, 600);
  // The interface gets the same size as the screen, before the menu opens, so the rectangles
  // measured below belong to the narrow layout.
  ui().set_screen_size({800, 600});
  open_list(1, 0);
  const engine::Rect briefing = engine::UiRect::of(object(names::kBriefing)).screen_rect();
  // Half of 800 is 400. Unless the briefing starts left of that, the case under test does not
  // arise.
  ASSERT_LT(briefing.min.x, 400.0f);
  auto& input = engine::Input::of(engine());
  const glm::vec2 on_briefing{briefing.min.x + 20.0f, briefing.center().y};
  input.pointer_down(7, on_briefing);
  step();
  input.pointer_up(7, on_briefing);
  step();
  EXPECT_TRUE(active(names::kBriefing)) << "the briefing's own part of the left half";

  const engine::Rect map = engine::UiRect::of(object(names::kMapViewport)).screen_rect();
  const glm::vec2 on_map{map.min.x + 10.0f, map.min.y + 10.0f};
  input.pointer_down(8, on_map);
  step();
  input.pointer_up(8, on_map);
  step();
  EXPECT_FALSE(active(names::kBriefing));
}

TEST_F(LevelSelectionTest, PastTheLastLevelTheBriefingDrawsAReplaySlot) {
  // Next level 21 selects slot 20, one past the last mission record at slot 19. The objective
  // therefore comes from a replay slot between 6 and 19, kept in its own key while the current
  // level stays 20.
  open_list(21, 21);
  EXPECT_EQ(keys::kCurrentLevel.read(prefs()), 20);
  EXPECT_EQ(keys::kTempLevel.read(prefs()), 21);
  EXPECT_TRUE(play_pressable()) << "slot 20 was unlocked by finishing the last mission";
  const int replay = keys::kLevelIndex.read(prefs());
  EXPECT_GE(replay, 6);
  EXPECT_LE(replay, 19);
  EXPECT_EQ(objective(), record_objective(replay));
}

TEST_F(LevelSelectionTest, PastTheLastLevelNoCardKeepsTheMarker) {
  open_list(21, 21);
  // Slot 3 is selected first to give the marker a card; otherwise its absence after slot 20 would
  // prove nothing.
  list().OnLevelSelect(3);
  ASSERT_TRUE(active("AimContainer"));
  list().OnLevelSelect(20);
  EXPECT_FALSE(active("AimContainer")) << "the marker still points at card 4";
  EXPECT_FALSE(list().canMove);
}

}  // namespace
}  // namespace menu_test
