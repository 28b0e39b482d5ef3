// "GamePlay 1" built and stepped headless for a slot in each environment: the chosen level shows,
// the player stands at the slot's start, the slot's soldiers are there, the loading overlay goes,
// pause and resume move the time scale, and a hit that leaves 5 health or less opens the fail label
// and freezes time.
#include "agents/enemy_agent.hpp"
#include "agents/enemy_agent_health.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/headless_runner.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/gameplay_controller.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/level_environment.hpp"
#include "scenes/widget_names.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <ostream>
#include <string>

namespace {

namespace keys = core::keys;
using mission::GameplayController;

struct SlotCase {
  int slot;
  const char* environment;
};

class MissionScene : public ::testing::Test {
 protected:
  MissionScene() : runner(engine, 7) {
    engine.set_data_directory(data_dir);
  }

  /// Loads the mission scene for `slot` with first-run settings and manual fire (or `fire_mode`).
  GameplayController& load(int slot, int fire_mode = 2) {
    engine::Prefs& prefs = engine.prefs();
    keys::kCurrentLevel.write(prefs, slot);
    keys::kTempLevel.write(prefs, slot + 1);
    keys::kFireMode.write(prefs, fire_mode);
    keys::kQualitySetting.write(prefs, 1);
    keys::kOnceRam.write(prefs, 1);
    keys::kMusic.write(prefs, 0.4f);
    keys::kSound.write(prefs, 0.4f);
    engine.add_scene("MainMenu", [this](engine::Engine& e) {
      ++builds["MainMenu"];
      e.create_entity("MainMenu");
    });
    engine.add_scene("GamePlay 1", [this](engine::Engine& e) {
      ++builds["GamePlay 1"];
      scenes::build_gameplay_scene(e);
    });
    engine.load_scene("GamePlay 1");
    runner.step(3);
    GameplayController* controller = GameplayController::Instance.get();
    EXPECT_NE(controller, nullptr);
    return *controller;
  }

  engine::UiSystem& ui() { return engine::UiSystem::of(engine); }
  engine::Button& button(const char* name) {
    for (engine::Entity* o : engine.entities())
      if (o->name == name && !o->is_destroying())
        if (auto* b = o->find<engine::Button>()) return *b;
    throw std::runtime_error(std::string("no button ") + name);
  }

  /// How often each scene was built.
  std::map<std::string, int> builds;

  /// A folder of this test's own: others running side by side never share it.
  test_support::TempDir temp{"graylock-mission-scene"};
  std::filesystem::path data_dir = temp.path();
  engine::Engine engine;
  engine::HeadlessRunner runner;
};

class GameplayScene : public MissionScene, public ::testing::WithParamInterface<SlotCase> {
 protected:
  GameplayController& load() { return MissionScene::load(GetParam().slot); }
};

TEST_P(GameplayScene, TheSlotsEnvironmentPlayerAndSoldiersAreThere) {
  GameplayController& c = load();
  const core::SlotSpawns* spawns = nullptr;
  engine::Entity* shown = std::string(GetParam().environment) == "env1" ? c.env1.get() : c.env2.get();
  engine::Entity* other = std::string(GetParam().environment) == "env1" ? c.env2.get() : c.env1.get();
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(shown->active());
  EXPECT_FALSE(other->active());
  spawns = shown->find<scenes::LevelEnvironment>()->slot(GetParam().slot);
  ASSERT_NE(spawns, nullptr);

  engine::Entity* player = c.player.get();
  ASSERT_NE(player, nullptr);
  const glm::vec3 at = player->transform().position();
  EXPECT_LT(glm::length(glm::vec2(at.x - spawns->player.position.x, at.z - spawns->player.position.z)), 0.3f);
  EXPECT_NEAR(at.y, spawns->player.position.y, 0.5f);

  int soldiers = 0;
  for (agents::EnemyAgent* agent : engine.find_every<agents::EnemyAgent>())
    if (agent->entity().active_in_tree()) ++soldiers;
  EXPECT_EQ(soldiers, static_cast<int>(spawns->soldiers.size()));
  EXPECT_GE(soldiers, c.totalEnemies);

  // The loading overlay went with the player's camera; the HUD shows the target.
  EXPECT_FALSE(c.loadingPanel->active());
  EXPECT_TRUE(c.gameplayPanel->active());
  EXPECT_EQ(c.remainingEnemyText->text, std::to_string(c.totalEnemies));
  // The gun rig took the scene's HUD parts rather than making its own.
  EXPECT_EQ(engine.find_every<kit::kv_AutoFire>(true).size(), 1u);
  EXPECT_EQ(engine.find_every<kit::kv_Crosshair>(true).size(), 1u);
  EXPECT_FLOAT_EQ(engine.clock().physics_step_seconds(), 0.0334f);
}

TEST_P(GameplayScene, PauseFreezesTimeAndResumeRestoresIt) {
  GameplayController& c = load();
  ASSERT_TRUE(ui().click(scenes::kPauseButtonName));
  EXPECT_EQ(engine.clock().speed(), 0.0f);
  EXPECT_TRUE(c.levelPausePanel->active());
  const double frozen = engine.clock().game_seconds();
  runner.step(45);  // long enough for the panel's opening motion, which runs on real time
  EXPECT_EQ(engine.clock().game_seconds(), frozen);
  // The HUD's buttons are out of reach under the pause panel.
  EXPECT_FALSE(ui().click(scenes::kGrenadeButtonName));

  ASSERT_TRUE(ui().click(scenes::kResumeButtonName));
  EXPECT_EQ(engine.clock().speed(), 1.0f);
  EXPECT_FALSE(c.levelPausePanel->active());
  runner.step(5);
  EXPECT_GT(engine.clock().game_seconds(), frozen);
}

/// Presses a button several times in its first frame.
class PressDuringAFrame : public engine::Component {
 public:
  engine::WeakRef<engine::Button> button;
  int presses = 0;
  int* pressed = nullptr;
  void on_frame() override {
    for (; presses > 0; --presses)
      if (engine::Button* b = button.get(); b && b->press()) ++*pressed;
  }
};

struct LeaveCase {
  const char* button;
  const char* loads;
};

class PauseLeaving : public MissionScene, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PauseLeaving, ThePauseButtonsActOnceHoweverOftenPressed) {
  load(3);
  builds.clear();
  ASSERT_TRUE(ui().click(scenes::kPauseButtonName));
  runner.run_real_seconds(0.4);  // mid-opening
  // Presses arrive during a frame, as the interface routes them; three land in the same frame.
  auto& presser = engine.create_entity("Presser").add<PressDuringAFrame>();
  presser.button = &button(GetParam().button);
  presser.presses = 3;
  int pressed = 0;
  presser.pressed = &pressed;
  const int shown = keys::kOnceShow.read(engine.prefs());
  runner.step();
  EXPECT_GE(pressed, 1);
  if (std::string(GetParam().button) == scenes::kMainMenuButtonName)
    EXPECT_EQ(keys::kOnceShow.read(engine.prefs()), shown + 1) << "the way back to the menu is counted once";
  runner.run_real_seconds(1.0);
  EXPECT_EQ(engine.active_scene().name(), GetParam().loads);
  EXPECT_EQ(builds[GetParam().loads], 1) << "loaded once";
  EXPECT_EQ(engine.clock().speed(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PauseLeaving,
                         ::testing::Values(LeaveCase{scenes::kRestartButtonName, "GamePlay 1"},
                                           LeaveCase{scenes::kMainMenuButtonName, "MainMenu"}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_P(GameplayScene, ALowHitOpensTheFailLabelAndFreezesTime) {
  GameplayController& c = load();
  ASSERT_TRUE(runner.run_game_seconds(2.2));  // past the spawn protection
  kit::kv_PlayerDamage* damage = c.PlayerDamage();
  ASSERT_NE(damage, nullptr);
  damage->OnEnemyDamage(damage->health - 4.0f, damage->transform().position() + glm::vec3(0, 0, 5), 1);
  EXPECT_LE(damage->health, 5.0f);
  EXPECT_FALSE(damage->isDead());
  EXPECT_TRUE(c.levelFailLabel->active());
  EXPECT_EQ(engine.clock().speed(), 0.0f);
  const double frozen = engine.clock().game_seconds();
  runner.step(10);
  EXPECT_EQ(engine.clock().game_seconds(), frozen);
  // Ending the mission from the label leads to the fail panel after 1.5 s of real time.
  ASSERT_TRUE(ui().click(scenes::kEndMissionButtonName));
  runner.run_real_seconds(1.6);
  EXPECT_TRUE(c.levelFailPanel->active());
  EXPECT_EQ(keys::kDeath.read(engine.prefs()), 1);
}

TEST_F(MissionScene, KillingTheTargetCompletesTheMissionAndPaysOnce) {
  constexpr int kSlot = 2;
  GameplayController& c = load(kSlot);
  engine::Prefs& prefs = engine.prefs();
  keys::kGold.write(prefs, 20);
  int killed = 0;
  for (agents::EnemyAgentHealth* health : engine.find_every<agents::EnemyAgentHealth>())
    if (killed < c.totalEnemies) {
      health->ApplyDamage(1000.0f, health->transform().position() + glm::vec3(0, 1, 5), 1);
      ++killed;
    }
  ASSERT_EQ(killed, c.totalEnemies);
  EXPECT_TRUE(c.isLevelCompleted);
  EXPECT_EQ(keys::levelUnlocked(kSlot + 1).read(prefs), 1);
  // Slow motion, the label after 3 s, the sheet 1.5 s later, the panel 1.5 s after that.
  ASSERT_TRUE(runner.run_game_seconds(6.5));
  EXPECT_TRUE(c.levelCompletePanel->active());
  EXPECT_FALSE(ui().click(scenes::kPauseButtonName));  // the panel covers the HUD
  EXPECT_TRUE(c.isShown);
  EXPECT_EQ(c.totalScoreText->text, std::to_string(c.totalScore));
  EXPECT_EQ(keys::kGold.read(prefs), 20 + c.gold);
  EXPECT_EQ(keys::kExperience.read(prefs), c.totalScore);
  EXPECT_GT(c.gold, 0);
  // The fail panel's popup never pays for a completed mission.
  runner.run_game_seconds(1.0);
  EXPECT_EQ(keys::kGold.read(prefs), 20 + c.gold);

  // Next: two seconds on the loading panel, then the following slot's mission.
  ASSERT_TRUE(ui().click(scenes::kNextButtonName));
  EXPECT_EQ(keys::kCurrentLevel.read(prefs), kSlot + 1);
  EXPECT_EQ(keys::kTempLevel.read(prefs), kSlot + 2);
  runner.run_game_seconds(2.1);
  runner.step(2);
  GameplayController* next = GameplayController::Instance.get();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->currentLevel, kSlot + 1);
  EXPECT_EQ(next->totalEnemies, 7);
  EXPECT_TRUE(next->env1->active());
  EXPECT_FALSE(next->isLevelCompleted);
}

TEST_F(MissionScene, TheBackKeyPausesAndResumes) {
  GameplayController& c = load(2);
  engine::Input::of(engine).tap(engine::input_names::kBack);
  runner.step();
  EXPECT_TRUE(c.levelPausePanel->active());
  EXPECT_EQ(engine.clock().speed(), 0.0f);
  runner.step(3);
  engine::Input::of(engine).tap(engine::input_names::kBack);
  runner.step();
  EXPECT_FALSE(c.levelPausePanel->active());
  EXPECT_EQ(engine.clock().speed(), 1.0f);
}

struct ControlsCase {
  const char* name;
  bool touch_screen;
  int fire_mode;
  bool manual_fire_shown;  ///< the two fire buttons of the manual mode
  bool stand_in_shown;     ///< the one fire button of the automatic mode
};

void PrintTo(const ControlsCase& c, std::ostream* os) { *os << c.name; }

class OnScreenControls : public MissionScene, public ::testing::WithParamInterface<ControlsCase> {};

// Without a touch screen the keys and the mouse do the buttons' work, and the buttons would sit
// over the gun; with one, a finger can always fire.
TEST_P(OnScreenControls, ShowOnlyOnATouchScreenWithAFireButtonInEitherMode) {
  const ControlsCase& p = GetParam();
  engine::Input::of(engine).set_touch_screen(p.touch_screen);
  load(2, p.fire_mode);
  runner.step(2);
  auto shown = [&](const char* name) {
    for (const engine::InteractiveInfo& info : ui().interactives(false))
      if (info.name == name) return true;
    return false;
  };
  for (const char* name : {scenes::kInjectionButtonName, scenes::kGrenadeButtonName, "ZoomButton", "ReloadButton",
                           "AimButton", "JumpButton", "CrouchButton"})
    EXPECT_EQ(shown(name), p.touch_screen) << name;
  EXPECT_EQ(shown(scenes::kFireButton1Name), p.manual_fire_shown);
  EXPECT_EQ(shown(scenes::kFireButton2Name), p.manual_fire_shown);
  EXPECT_EQ(shown(scenes::kTouchFireButtonName), p.stand_in_shown);
  EXPECT_TRUE(shown(scenes::kPauseButtonName)) << "every device can click the pause button";
}

INSTANTIATE_TEST_SUITE_P(Devices, OnScreenControls,
                         ::testing::Values(ControlsCase{"DesktopAutomatic", false, 1, false, false},
                                           ControlsCase{"DesktopManual", false, 2, false, false},
                                           ControlsCase{"TouchAutomatic", true, 1, false, true},
                                           ControlsCase{"TouchManual", true, 2, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionScene, OnADesktopSwitchingToManualFireInTheSettingsShowsNoFireButtons) {
  engine::Input::of(engine).set_touch_screen(false);
  GameplayController& c = load(2, 1);
  c.SwitchControls(2);
  runner.step(2);
  for (const engine::InteractiveInfo& info : ui().interactives(false))
    EXPECT_TRUE(info.name != scenes::kFireButton1Name && info.name != scenes::kFireButton2Name) << info.name;
}

INSTANTIATE_TEST_SUITE_P(Environments, GameplayScene,
                         ::testing::Values(SlotCase{2, "env1"}, SlotCase{4, "env2"}),
                         [](const auto& info) {
                           return "Slot" + std::to_string(info.param.slot) + "In" + info.param.environment;
                         });

}  // namespace
