// Slot 12 replayed from the saved state of a player who had won slots 0 to 11, with the seeds of a
// run that once stood for good at 11 of 12 kills: the autoplay player ran its guns dry and walked
// up to a soldier whose rounds, fired from inside its body at arm's length, never struck it; on
// other runs it pinned itself against a riverbank ramp on its way to the last soldiers. Now the run
// ends, won or lost, and on the way the player follows the HUD's marker to the last soldiers.
#include "frontend/autoplay_fixture.hpp"

#include "autoplay/autoplay_player.hpp"

#include <string>
#include <utility>

namespace autoplay_test {
namespace {

// That player's saved keys (the documents were the shipped ones).
const std::pair<const char*, int> kIntKeys[] = {
    {"CurrentExp", 493},     {"Death", 0},          {"EnemyKilled", 85},      {"Experience", 6093},
    {"FireMode", 1},         {"FirstTime_1", -1},   {"FirstXML3", 1},         {"Grenade", 0},
    {"Injection", 0},        {"LastLevel", 5},      {"Level", 1},             {"Login", 1},
    {"MissionXML", 1},       {"MissionXML10", 1},   {"MultiCount", 1},        {"Next", 2140},
    {"NextButtonPressed", 0}, {"OnceMulti", 1},     {"OnceRam", 1},           {"PreviousLevel", 4},
    {"QualitySetting", 1},   {"QuickPlay", 0},      {"TempHeadShots", 2},     {"TempKills", 85},
    {"TotalShots", 0},       {"WeaponPopCount", 0}, {"WelcomeOffer", 1},      {"XP", 2},
    {"currentLevel", 11},    {"gold", 117},         {"mainClick", 1},         {"mainStart", 1},
    {"nextLevel", 13},       {"onceShow", 2},       {"tempLevel", 12},
};
const std::pair<const char*, float> kFloatKeys[] = {
    {"MouseSensitivity", 0.6f}, {"Music", 0.4f}, {"Sound", 0.4f}, {"Val", 0.23037383f},
    {"vosk.settings.sensitivity", 3.0f}, {"vosk.settings.sensitivity.aim", 0.5f},
};
constexpr int kSlot = 12;
// That run's seed was 127. The returning player's menu now draws the offers popup's two offers
// from the game's random source before the mission, and fallen soldiers lie as jointed ragdolls;
// both move every seeded road. On the road of 129 the player wins the slot and follows the marker
// for seconds to the last soldiers; on some neighbouring seeds the last soldiers come to the
// player and the marker is never walked.
constexpr std::uint64_t kSeed = 129;

TEST(AutoplayHuntTest, TheSlotTwelveRunThatStoodForGoodNowEnds) {
  TempDir dir;
  Game game(dir.path(), kSeed);
  for (const auto& [key, value] : kIntKeys) game.prefs().set_int(key, value);
  for (const auto& [key, value] : kFloatKeys) game.prefs().set_float(key, value);
  for (int slot = 0; slot <= kSlot; ++slot) keys::levelUnlocked(slot).write(game.prefs(), 1);
  AutoplayOptions options = fight_slot(kSlot);
  options.seed = kSeed;

  const RoadResult result = game.play(options);

  ASSERT_EQ(result.state, AutoplayPlayer::State::Finished) << result.message;
  ASSERT_EQ(result.reports.size(), 1u);
  const auto& report = result.reports.front();
  EXPECT_EQ(report.slot, kSlot);
  EXPECT_TRUE(report.outcome == "completed" || report.outcome == "failed") << report.outcome;
  // The marker shows for the last quarter of the twelve; a player who got there walked its way.
  const AutoplayPlayer* player = AutoplayPlayer::of(game.engine());
  ASSERT_NE(player, nullptr);
  if (report.kills >= 9) {
    EXPECT_GT(player->combat().hunt_frames(), 0) << report.kills << " kills";
  }
}

}  // namespace
}  // namespace autoplay_test
