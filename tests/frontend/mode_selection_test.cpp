// Offline practice from the main menu, as a player does it: "Quick Play: Offline Practice" opens
// the mode selection, its cards come up one by one (every time it opens, with the music back at
// the player's level afterwards), the choice is made on the cards and the match starts with it.
#include "engine/audio/sound_source.hpp"
#include "engine/net/network.hpp"
#include "frontend/mode_selection.hpp"
#include "arena/kv_ai_shooter_agent.hpp"
#include "kit/kv_room_settings.hpp"
#include "menu_fixture.hpp"
#include "scenes/arena_scene.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/mode_selection_panel.hpp"

namespace {

using menu_test::MenuFixture;
namespace keys = core::keys;
namespace names = scenes::mode_selection_names;

class ModeSelectionTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    write_returning_player();
    keys::kMusic.write(prefs(), 0.6f);
    open_main_menu();
  }
  bool all_cards_shown() {
    for (const char* card : {names::kFreeForAllCard, names::kTeamDeathMatchCard, names::kHarbourCard, names::kDesertCard,
                             names::kQuickPlayCard})
      if (!active(card)) return false;
    for (int i = 0; i < 5; ++i)
      if (!active(std::string(names::kSkillCard) + " " + std::to_string(i))) return false;
    return true;
  }
  float music_volume() { return object("Music").find<engine::SoundSource>()->volume(); }
};

TEST_F(ModeSelectionTest, OfflinePracticeOpensTheModeSelectionAndItsChoiceStartsTheMatch) {
  EXPECT_EQ(text_of(child(scenes::main_menu_names::kQuickPlayButton, "Label")), "Quick Play: Offline Practice");
  ASSERT_TRUE(tap(scenes::main_menu_names::kQuickPlayButton));
  step();
  ASSERT_TRUE(active(names::kPanel));
  EXPECT_FALSE(all_cards_shown()) << "the cards come up one by one";
  run_seconds(7.0);
  ASSERT_TRUE(all_cards_shown());
  EXPECT_TRUE(tap(names::kFreeForAllCard));
  EXPECT_TRUE(tap(names::kDesertCard));
  EXPECT_TRUE(tap(std::string(names::kSkillCard) + " 4"));
  EXPECT_TRUE(tap(names::kFewerBotsButton));
  EXPECT_TRUE(tap(names::kFewerBotsButton));
  EXPECT_EQ(text_of(object("BotsText")), "4 bots");
  tap(names::kStartMatchButton);  // the press loads the match at once, so the button is gone after it
  step();
  ASSERT_EQ(scene(), scenes::kArena);
  const kit::MatchSettings settings = kit::MatchSettings::FromRoom(*engine::net::service(engine()).room());
  EXPECT_EQ(settings.Mode, kit::GameMode::FFA);
  EXPECT_EQ(settings.Level, 2);
  EXPECT_EQ(settings.BotSkill, 4);
  EXPECT_EQ(settings.BotCount, 4);
  step(3);
  EXPECT_EQ(engine().find_every<arena::kv_AIShooterAgent>().size(), 4u);
  EXPECT_NE(engine().find_tagged("Player"), nullptr) << "the player fights";
}

TEST_F(ModeSelectionTest, TheCardsComeUpEveryTimeAndTheMusicComesBackToTheSavedLevel) {
  auto& modes = *engine().find_first<frontend::ModeSelection>(true);
  for (int opening = 0; opening < 2; ++opening) {
    modes.Open();
    step();
    EXPECT_NEAR(music_volume(), 0.6f * 0.125f, 1e-5f) << opening;
    run_seconds(10.0);
    EXPECT_TRUE(all_cards_shown()) << opening;
    EXPECT_NEAR(music_volume(), 0.6f, 1e-5f) << opening;
    modes.Close();
    step();
  }
}

TEST_F(ModeSelectionTest, TheMatchsNormalReturnLandsOnTheModeSelection) {
  frontend::ModeSelection::openOnArrival = true;
  open_main_menu();
  EXPECT_TRUE(active(names::kPanel));
  EXPECT_FALSE(frontend::ModeSelection::openOnArrival.get());
}

}  // namespace
