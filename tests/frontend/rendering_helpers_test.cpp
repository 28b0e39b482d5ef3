// The rendering helpers: the material swap and the scenery switches, alone and as the mission
// uses them (plainer surfaces at the lowest quality, the lamps as a setting).
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/headless_runner.hpp"
#include "engine/renderables/light.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/graphics_controller.hpp"
#include "frontend/rendering_opt.hpp"
#include "mission/gameplay_controller.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/level_environment.hpp"
#include "scenes/widget_names.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace keys = core::keys;

// The swap works on the original material objects in place, so whatever already uses them changes
// without being assigned a new material.
TEST(GraphicsController, TheOriginalsTakeTheOptimizedPropertiesAtStart) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine, 1);
  auto original = engine::make_material("Wall", "Standard");
  original->set_texture("_Pattern", "bricks");
  original->set_float("_Metallic", 0.8f);
  auto cheap = engine::make_material("Wall cheap", "Unlit");
  cheap->set_color(glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  auto untouched = engine::make_material("Floor", "Standard");
  auto& g = engine.create_entity("Graphics").add<frontend::GraphicsController>();
  // The two lists are matched by position: the wall at 0 takes from the cheap material, and the
  // floor at 1 has no partner.
  g.originalMat = {original, untouched};
  g.optimizedMat = {cheap};  // one pair short: the floor stays as it is
  EXPECT_EQ(original->shader(), "Standard") << "nothing before the start";
  runner.step();
  EXPECT_EQ(original->shader(), "Unlit");
  EXPECT_EQ(original->name(), "Wall") << "the name is the original's own";
  // The properties are replaced, not merged: the cheap material has no pattern, so the wall's own
  // must go.
  EXPECT_FALSE(original->has_property("_Pattern"));
  EXPECT_EQ(original->color(), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(untouched->shader(), "Standard");
}

TEST(RenderingOpt, EachSwitchFlipsItsElementAndOthersAreIgnored) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine, 1);
  engine::Entity& a = engine.create_entity("A");
  engine::Entity& b = engine.create_entity("B");
  auto& opt = engine.create_entity("Opt").add<frontend::RenderingOpt>();
  opt.envElements = {&a, &b};
  opt.OnElementsState(1);
  EXPECT_TRUE(a.active());
  EXPECT_FALSE(b.active());
  opt.OnElementsState(1);
  EXPECT_TRUE(b.active());
  // With two elements the valid numbers are 0 and 1, so 2 is the first one past the end; -1 checks
  // the lower bound.
  for (int n : {-1, 2, 99}) opt.OnElementsState(n);
  EXPECT_TRUE(a.active());
  EXPECT_TRUE(b.active());
  engine.destroy(a);
  // Lets the destruction finish, while envElements still keeps an entry for it at 0. The switch
  // must cope with that entry.
  runner.step();
  opt.OnElementsState(0);  // an element that is gone
  EXPECT_FALSE(opt.ElementShown(0));
}

// Loads the real mission scene with its saved keys in a temporary folder. engine is declared
// before runner because the runner is built from it.
class MissionScenery : public ::testing::Test {
 protected:
  MissionScenery() : runner(engine, 7) {
    engine.set_data_directory(temp.path());
    engine.add_scene("MainMenu", [](engine::Engine& e) { e.create_entity("MainMenu"); });
    engine.add_scene("GamePlay 1", scenes::build_gameplay_scene);
  }
  // The keys are written before the scene is loaded, so that the mission is built from them. The
  // frames afterwards let the load complete. The lamp setting is not touched here.
  void load(int quality) {
    keys::kCurrentLevel.write(engine.prefs(), 0);
    keys::kTempLevel.write(engine.prefs(), 1);
    keys::kOnceRam.write(engine.prefs(), 1);
    keys::kQualitySetting.write(engine.prefs(), quality);
    engine.load_scene("GamePlay 1");
    runner.step(3);
  }
  // The point lights of the chosen level that are lit.
  int lit_lamps() {
    int n = 0;
    // Looks at the whole tree above a lamp, so one whose parent is switched off does not count as
    // lit.
    for (engine::Light* light : engine.find_every<engine::Light>())
      if (light->type == engine::LightType::Point && light->entity().active_in_tree()) ++n;
    return n;
  }
  engine::UiSystem& ui() { return engine::UiSystem::of(engine); }

  test_support::TempDir temp{"graylock-scenery"};
  engine::Engine engine;
  engine::HeadlessRunner runner;
};

TEST_F(MissionScenery, OnlyTheLowestQualityTakesThePlainerSurfaces) {
  // Both settings run in one engine, the lowest (4) last, so the second load also has to replace
  // the scene of the first.
  for (int quality : {1, 4}) {
    SCOPED_TRACE(quality);
    load(quality);
    const bool plain = quality == 4;
    // The swap depends on the controller being in the scene at all: at the better setting none may
    // exist, not even an inactive one.
    EXPECT_EQ(engine.find_first<frontend::GraphicsController>(true) != nullptr, plain);
    int patterned = 0, plain_surfaces = 0;
    for (engine::MeshView* view : engine.find_every<engine::MeshView>(true))
      for (const auto& m : view->assigned_materials()) {
        // Only materials with a roughness are judged; empty slots and other kinds of material are
        // skipped.
        if (!m || !m->has_property("_Roughness")) continue;
        if (m->has_property("_Pattern")) ++patterned;
        if (m->get_float("_Roughness") == 1.0f && m->get_float("_Metallic") == 0.0f) ++plain_surfaces;
      }
    if (plain) {
      EXPECT_EQ(patterned, 0) << "no level surface keeps its pattern";
      // Without this, a level with no suitable materials at all would pass the pattern check with
      // a count of zero.
      EXPECT_GT(plain_surfaces, 0);
    } else {
      EXPECT_GT(patterned, 0);
    }
  }
}

TEST_F(MissionScenery, TheLampsSwitchOffFromTheSettingsAndStayOffNextTime) {
  load(1);
  // Kept as the baseline: the last part expects exactly this many lamps to come back, not just
  // some.
  const int lamps = lit_lamps();
  ASSERT_GT(lamps, 0) << "the level has lamps";
  ASSERT_TRUE(ui().click(scenes::kPauseButtonName));
  runner.step();
  ASSERT_TRUE(ui().click(scenes::kSettingsButtonName));
  runner.step();
  ASSERT_TRUE(ui().click("LampsToggle"));
  // Read with no frame in between, so the press itself has to store the choice and switch the
  // lamps.
  EXPECT_EQ(keys::kLampsOff.read(engine.prefs()), 1);
  EXPECT_EQ(lit_lamps(), 0);
  EXPECT_NE(engine.find("Sun"), nullptr) << "the sun still lights the level";

  // Loaded directly, with no key written first, so the only thing that can keep the lamps off is
  // what the toggle saved.
  engine.load_scene("GamePlay 1");
  runner.step(3);
  EXPECT_EQ(lit_lamps(), 0) << "the next mission starts with them off";
  ASSERT_TRUE(ui().click(scenes::kPauseButtonName));
  runner.step();
  ASSERT_TRUE(ui().click(scenes::kSettingsButtonName));
  runner.step();
  // The toggle has to be set from the saved key when the scene is built. If it came up on, the
  // next press would ask for off again and the lamps would never return.
  EXPECT_FALSE(engine.find("LampsToggle")->find<engine::Toggle>()->is_on());
  ASSERT_TRUE(ui().click("LampsToggle"));
  EXPECT_EQ(lit_lamps(), lamps);
  EXPECT_EQ(keys::kLampsOff.read(engine.prefs()), 0);
}

}  // namespace
