// A soldier's muzzle flash: one burst at his rifle's muzzle for every round he fires, and none
// while he holds his fire.
#include "agent_arena.hpp"
#include "agents/shot_flash.hpp"
#include "engine/renderables/particle_emitter.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts bursts against rounds while a soldier fires at a player 12 m away. The predicate notes in
// each frame whether particles are alive, and the totals are compared after the run.
TEST(ShotFlash, EveryRoundFlashesAtTheMuzzle) {
  agents_test::Arena arena;
  arena.add_player(glm::vec3(0.0f));
  auto settings = agents::SoldierSettings::for_slot(0);
  // Without cover or flanking he has no reason to leave his line of fire.
  settings.difficulty.cover_use = settings.difficulty.flank_chance = 0.0f;
  auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 12.0f), 180.0f, settings);
  const auto* flash = soldier.entity().find<agents::ShotFlash>();
  ASSERT_NE(flash, nullptr);
  const auto* muzzle = soldier.entity().find_child(std::string("Model/UpperBody/Rifle/") + agents::kMuzzleFlashName);
  ASSERT_NE(muzzle, nullptr);
  const auto* emitter = muzzle->find<engine::ParticleEmitter>();
  ASSERT_NE(emitter, nullptr);

  arena.runner.step(2);
  EXPECT_EQ(flash->Flashes(), 0);
  EXPECT_EQ(emitter->particle_count(), 0) << "no flash before the first shot";
  bool lit = false;
  arena.runner.run_until(
      [&] {
        // Latched, because a short burst may have died out by the frame in which the run ends.
        if (emitter->particle_count() > 0) lit = true;
        return soldier.ShotsFired() >= 3;
      },
      600);
  arena.runner.step();
  // The run may also end on its 600-frame limit, and then equal counts of zero would prove
  // nothing.
  ASSERT_GE(soldier.ShotsFired(), 3);
  EXPECT_EQ(flash->Flashes(), soldier.ShotsFired());
  EXPECT_TRUE(lit) << "the muzzle shows its flash";
}

}  // namespace
