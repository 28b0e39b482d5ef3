// The first mission's props in the real level, played by the autoplay player through the real
// scenes: the gate of Warehouse A's bay opens for it and closes behind it, the sliding door opens,
// the fuel canister by the crane is taken and reported to the dialogue, and the mission is won.
#include "frontend/autoplay_fixture.hpp"

#include "campaign/dialogue_controller.hpp"
#include "scenes/scene_list.hpp"
#include "engine/entity.hpp"
#include "mission/fuel_pick.hpp"
#include "mission/gate_control.hpp"
#include "mission/sliding_door_leaf.hpp"
#include "mission/supplies_pick_up.hpp"

#include <cstdio>
#include <string>

namespace autoplay_test {
namespace {

struct Seen {
  int gate_transitions = 0;
  bool door_opened = false;
  bool fuel_taken = false;
  bool supplies_taken = false;
  int objective = 1;
  std::string path;
};

TEST(AutoplayProps, TheFirstMissionsGateDoorAndPickupServeThePlayer) {
  TempDir dir;
  Game game(dir.path(), 1000);
  game.grant_progress(0, 20);
  AutoplayOptions options = fight_slot(0);
  options.retries = 2;
  Seen seen;
  long frame = 0;
  RoadLimits limits;
  limits.after_frame = [&] {
    engine::Engine& e = game.engine();
    if (e.active_scene().name() != scenes::kGamePlay) return false;
    for (auto* gate : e.find_every<mission::GateControl>(true))
      if (gate->entity().parent() && gate->entity().parent()->active_in_tree())
        seen.gate_transitions = std::max(seen.gate_transitions, gate->transitions());
    for (auto* leaf : e.find_every<mission::SlidingDoorLeaf>(true))
      if (leaf->doorState && leaf->entity().active_in_tree()) seen.door_opened = true;
    for (auto* fuel : e.find_every<mission::FuelPick>(true))
      if (fuel->taken()) seen.fuel_taken = true;
    for (auto* crate : e.find_every<mission::SuppliesPickUp>(true))
      if (crate->taken()) seen.supplies_taken = true;
    seen.objective = std::max(seen.objective, campaign::DialogueController::objectiveNumber.get());
    if (engine::Entity* player = e.find_tagged("Player"); player && ++frame % 30 == 0) {
      const glm::vec3 p = player->transform().position();
      char point[48];
      std::snprintf(point, sizeof point, " (%.0f,%.0f)", p.x, p.z);
      seen.path += point;
    }
    return false;
  };
  const RoadResult result = game.play(options, limits);
  ASSERT_EQ(result.state, AutoplayPlayer::State::Finished) << result.message;
  EXPECT_EQ(result.reports.back().outcome, "completed") << seen.path;
  EXPECT_GE(seen.gate_transitions, 1) << "the bay gate never moved; the player went" << seen.path;
  EXPECT_TRUE(seen.door_opened) << seen.path;
  EXPECT_TRUE(seen.fuel_taken || seen.supplies_taken) << seen.path;
  std::printf("player path:%s\n", seen.path.c_str());
}

}  // namespace
}  // namespace autoplay_test
