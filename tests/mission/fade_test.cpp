// The material fades of spawned bodies: "_TimeOffs" from 1 toward 0 at 0.1 per second.
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/headless_runner.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"
#include "mission/desolving_spawner.hpp"
#include "mission/destroy_enemies.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The drawable goes on a child, not on the returned root, so a component added to the root has to
// search below itself to find the materials. They are named M0, M1 and so on, in slot order.
engine::Entity& body(engine::Engine& engine, bool skinned, int materials) {
  auto& root = engine.create_entity("Body");
  auto& mesh = engine.create_entity("Mesh", &root);
  std::vector<engine::MaterialRef> list;
  for (int i = 0; i < materials; ++i) list.push_back(engine::make_material("M" + std::to_string(i)));
  if (skinned) {
    mesh.add<engine::SkinnedMeshView>().assign_materials(list);
  } else {
    mesh.add<engine::MeshView>().assign_materials(list);
  }
  return root;
}

// Reads the first drawable found below the root. The root must have one and index must be within
// its material list, since neither is checked.
float time_offs(engine::Entity& root, std::size_t index = 0) {
  auto* r = root.find_below<engine::Drawable>();
  return r->assigned_materials()[index]->get_float("_TimeOffs");
}

struct FadeCase {
  double seconds;
  // The value falls by 0.1 per second from 1, so 12 s would give -0.2 and the expected result is
  // 0.
  float desolving;  // clamped at 0
};

void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class Fades : public ::testing::TestWithParam<FadeCase> {};

// With steps of 0.05 s each one changes the value by 0.005, so the tolerance of 0.011 allows the
// timing to be about two steps off.
TEST_P(Fades, FromOneTowardZeroAtATenthPerSecond) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine, 0, 0.05f);
  auto& desolving_body = body(engine, false, 1);
  desolving_body.add<mission::DesolvingSpawner>();
  runner.run_game_seconds(GetParam().seconds);
  EXPECT_NEAR(time_offs(desolving_body), GetParam().desolving, 0.011f);
}

INSTANTIATE_TEST_SUITE_P(Times, Fades,
                         ::testing::Values(FadeCase{1.0, 0.9f}, FadeCase{5.0, 0.5f}, FadeCase{12.0, 0.0f},
                                           FadeCase{20.0, 0.0f}));

// After three seconds of fading the shared material still lacks the property, so the fade must
// write to a copy of the body's own. Otherwise every body using the material would fade together.
TEST(Fades, EachBodyFadesItsOwnCopy) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine, 0, 0.05f);
  auto shared = engine::make_material("Shared");
  auto& a = engine.create_entity("A");
  a.add<engine::MeshView>().assign_material(shared);
  a.add<mission::DesolvingSpawner>();
  runner.run_game_seconds(3.0);
  EXPECT_FALSE(shared->has_property("_TimeOffs"));
}

// Of the two materials the component must hold the first, compared by pointer so that a copy would
// not pass. After three seconds no "_TimeOffs" has been written to it.
TEST(DestroyEnemies, TakesTheSkinnedMaterialAndLeavesIt) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  auto& b = body(engine, true, 2);
  auto& destroy = b.add<mission::DestroyEnemies>();
  runner.run_game_seconds(3.0);
  ASSERT_TRUE(destroy.m_Mat);
  EXPECT_EQ(destroy.m_Mat.get(), b.find_below<engine::Drawable>()->assigned_materials()[0].get());
  EXPECT_FALSE(destroy.m_Mat->has_property("_TimeOffs"));
}

// Both components sit on an entity without any drawable. Each must log its own message with the
// entity's name and let the run go on.
TEST(Fades, ABodyWithoutMeshesIsLoggedNotACrash) {
  engine::log::Capture log;
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  auto& bare = engine.create_entity("Bare");
  bare.add<mission::DesolvingSpawner>();
  bare.add<mission::DestroyEnemies>();
  runner.run_game_seconds(1.0);
  EXPECT_TRUE(log.contains("DesolvingSpawner \"Bare\": no mesh view material to fade"));
  EXPECT_TRUE(log.contains("DestroyEnemies \"Bare\": no skinned mesh material"));
}

}  // namespace
