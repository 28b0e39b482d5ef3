// The endlessly scrolling level list: buttons named by their slot, their marks, the highlight and
// selection of the next level, the glide targets and the briefing shown a second after a tap.
#include "frontend/menu_fixture.hpp"

#include "campaign/button_click.hpp"
#include "campaign/level_manager_updated.hpp"
#include "campaign/mission_controller.hpp"
#include "engine/log.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/endless_list.hpp"
#include "engine/ui/clip_area.hpp"
#include "engine/ui/ui_rect.hpp"
#include "kit/widget_factory.hpp"

namespace menu_test {
namespace {

namespace w = frontend::widgets;
using campaign::ButtonClick;
using campaign::LevelManagerUpdated;
using engine::Entity;

// The whole name has to be decimal digits, so "3a", " 4" and "-1" give no slot instead of a
// partial number. The eleven-digit case is too large for an int and must also come back empty
// rather than wrapped.
TEST(ButtonClickName, OnlyWholeNumbersNameASlot) {
  const std::vector<std::pair<std::string, std::optional<int>>> cases = {
      {"0", 0}, {"7", 7}, {"999", 999}, {"", std::nullopt}, {"Button", std::nullopt}, {"3a", std::nullopt},
      {"-1", std::nullopt}, {" 4", std::nullopt}, {"99999999999", std::nullopt}};
  for (const auto& [name, slot] : cases) EXPECT_EQ(ButtonClick::slot_from_name(name), slot) << "'" << name << "'";
}

class ScrollingListTest : public MenuFixture {
 protected:
  // The prefs are written before the manager exists, and the closing step() lets it act on them,
  // so tests must choose the next level through the argument. Slot 1 is unlocked in every build,
  // whatever that argument is.
  void build(int next_level) {
    keys::kNextLevel.write(prefs(), next_level);
    keys::levelUnlocked(1).write(prefs(), 1);
    Entity& canvas = w::canvas(engine(), "Canvas");
    Entity& briefing_holder = w::rect(engine(), canvas, ButtonClick::kBriefingObject, {{1.0f, 0.5f}, {0, 0}, {500, 600}});
    briefing = &briefing_holder.add<campaign::MissionController>();
    briefing->mission1 = &w::label(engine(), briefing_holder, "Mission1", {{0.5f, 0.5f}, {0, 0}, {400, 40}}, "", 20);
    description = &w::rect(engine(), canvas, "LevelDescription", {{1.0f, 0.5f}, {0, 0}, {500, 600}});
    marker = &w::rect(engine(), canvas, "Aim", {{0.5f, 0.5f}, {0, 0}, {120, 120}});
    engine::Button& play = w::button(engine(), canvas, "Play", {{1.0f, 0.0f}, {-20, 20}, {200, 60}}, "PLAY");
    // Starting switched off makes a later interactable button proof that the manager enabled it.
    play.interactable = false;

    Entity& view = w::panel(engine(), canvas, "LevelList", {{0.0f, 0.5f}, {0, 0}, {600, 600}, {0.0f, 0.5f}}, {0, 0, 0, 1});
    view.add<engine::ClipArea>();
    auto& list = view.add<engine::EndlessList>();
    Entity& content = engine().create_entity("Content", &view);
    engine::UiRect::of(content).set_layout({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    list.content = &engine::UiRect::of(content);
    list.horizontal = false;
    list.vertical = true;
    list.per_line = 5;
    // The list makes its entries from this template, so the child names given here ("Locked",
    // "Unlocked", "Glow", "Number") are the ones the tests look up.
    list.entry_template = engine::Template("LevelButton", [](Entity& entry) {
      engine::Engine& e = entry.engine();
      w::image(entry, {0.2f, 0.2f, 0.2f, 1});
      auto& button = entry.add<engine::Button>();
      auto& click = entry.add<ButtonClick>();
      click.locked = &e.create_entity("Locked", &entry);
      click.unLocked = &e.create_entity("Unlocked", &entry);
      click.outerEffect = &e.create_entity("Glow", &entry);
      w::label(e, entry, "Number", {{0.5f, 0.5f}, {0, 0}, {100, 40}}, "", 20);
      // Capturing the local reference binds to the component itself, not to the lambda's variable,
      // so the listener still works after the template returns, for as long as the entry keeps
      // that component.
      button.on_click.add_listener([&click] { click._OnClick(); });
    });

    Entity& manager_object = engine().create_entity("LevelManagerUpdated", &canvas);
    manager = &manager_object.add<LevelManagerUpdated>();
    manager->scroll = &list;
    manager->missionController = briefing;
    manager->menuContainer = &content;
    manager->aimContainer = marker;
    manager->levelDescription = description;
    manager->playButton = &play;
    step();
  }
  // Takes a zero-based slot and throws when the list has no such entry, which ends the test with a
  // message instead of a null dereference.
  Entity& entry(int index) {
    Entity* e = manager->scroll->entry(index);
    if (!e) throw std::runtime_error("no entry " + std::to_string(index));
    return *e;
  }

  campaign::MissionController* briefing = nullptr;
  Entity* description = nullptr;
  Entity* marker = nullptr;
  LevelManagerUpdated* manager = nullptr;
};

// Slot 4 reads "5" because labels count from one. Only slot 1 was unlocked by build(), so the 1
// stored for slot 0 comes from the manager, and slot 2 stays locked.
TEST_F(ScrollingListTest, ButtonsShowTheirNumberAndMarks) {
  build(1);
  EXPECT_EQ(manager->scroll->total_count(), 1000);
  EXPECT_EQ(text_of(*entry(4).find_child("Number")), "5");
  EXPECT_EQ(keys::levelUnlocked(0).read(prefs()), 1);
  EXPECT_TRUE(entry(1).find_child("Unlocked")->active());
  EXPECT_FALSE(entry(1).find_child("Locked")->active());
  EXPECT_TRUE(entry(2).find_child("Locked")->active());
  EXPECT_FALSE(entry(2).find_child("Glow")->active());
}

// Next level 2 counts from one and therefore means slot 1: the current level is stored as 1 and
// the temporary level as 2. The glow replaces the unlocked mark even though that slot's unlock key
// is set.
TEST_F(ScrollingListTest, TheNextLevelGlowsAndIsSelected) {
  build(2);
  Entity& next = entry(1);
  EXPECT_FALSE(next.find_child("Locked")->active());
  EXPECT_FALSE(next.find_child("Unlocked")->active());
  EXPECT_TRUE(next.find_child("Glow")->active());
  EXPECT_EQ(keys::kCurrentLevel.read(prefs()), 1);
  EXPECT_EQ(keys::kTempLevel.read(prefs()), 2);
  EXPECT_TRUE(manager->playButton->interactable);
  EXPECT_TRUE(manager->canMove);
  EXPECT_TRUE(description->active());
  EXPECT_FALSE(manager->scroll->scrolling_enabled) << "the list holds still while it glides";
  const glm::vec3 at = next.transform().local_position;
  // The content glides opposite to the entry while the marker goes with it: an entry at y = -120
  // gives a menu target of +120 and an aim target of -120, each plus its own offset.
  EXPECT_EQ(manager->desiredMenuPosition, -at + LevelManagerUpdated::kMenuOffset);
  EXPECT_EQ(manager->desiredAimPosition, at + LevelManagerUpdated::kAimOffset);
}

TEST_F(ScrollingListTest, ATapSelectsAndTheBriefingFollowsASecondLater) {
  build(1);
  ASSERT_TRUE(tap(entry(3)));
  EXPECT_EQ(keys::kCurrentLevel.read(prefs()), 3);
  EXPECT_FALSE(manager->playButton->interactable) << "slot 3 is locked";
  const auto objective = [&](int slot) { return briefing->missions.mission.at(static_cast<std::size_t>(slot)).mission1.value_or(""); };
  EXPECT_EQ(text_of(briefing->mission1->entity()), objective(0));
  // The two runs add up to 1.1 seconds, one check on either side of the one-second delay. Until it
  // passes, the briefing still shows slot 0, selected by build(1).
  run_seconds(0.9);
  EXPECT_EQ(text_of(briefing->mission1->entity()), objective(0));
  run_seconds(0.2);
  EXPECT_EQ(briefing->currentLevel, 3);
  EXPECT_EQ(text_of(briefing->mission1->entity()), objective(3));
}

TEST_F(ScrollingListTest, AButtonNotNamedByItsSlotIsSwitchedOff) {
  engine::log::Capture log;
  Entity& canvas = w::canvas(engine(), "Canvas");
  Entity& odd = w::rect(engine(), canvas, "Play", {{0.5f, 0.5f}, {0, 0}, {100, 100}});
  auto& click = odd.add<ButtonClick>();
  step();
  EXPECT_FALSE(click.enabled());
  EXPECT_TRUE(log.contains("is not named by its slot"));
}

}  // namespace
}  // namespace menu_test
