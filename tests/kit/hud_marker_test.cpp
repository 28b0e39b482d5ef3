// HUD markers: the icon follows its point, pins to the edge when the point is off screen, and the
// mission switches every marker of the scene on and off.
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "kit/kv_hud_marker.hpp"

#include <gtest/gtest.h>

namespace {

using kit::kv_HudMarker;

// The fixture sets up a tagged main camera and a UI root, and its helpers make a marker with an
// icon and read where that icon lands on screen. Tests change a marker, its object or the camera,
// run frames so the marker can update, then compare the icon's centre with the projected point or
// the screen size. The engine is declared before the runner, which is built from it, and both
// exist before the constructor body adds entities.
class MarkerScene : public ::testing::Test {
 protected:
  MarkerScene() {
    engine::Entity& camera = engine.create_entity("Camera");
    camera.tag = "MainCamera";
    camera.add<engine::Camera>();
    hud = &engine.create_entity("Hud");
    hud->add<engine::UiRoot>();
  }

  // The zero offset puts the icon on the point itself, so tests can compare it with a plain
  // projection. The icon is created here because the other helper dereferences it.
  kv_HudMarker& marker(glm::vec3 at) {
    engine::Entity& o = engine.create_entity("Objective");
    o.transform().set_position(at);
    auto& m = o.add<kv_HudMarker>();
    m.Offset = glm::vec3(0.0f);
    m.CreateIcon(*hud, "marker_objective");
    return m;
  }

  glm::vec2 icon_center(const kv_HudMarker& m) { return engine::UiRect::of(*m.Icon).screen_rect().center(); }
  glm::vec2 screen() { return engine::UiSystem::of(engine).screen_size(); }

  engine::Engine engine;
  engine::HeadlessRunner runner{engine};
  engine::Entity* hud = nullptr;
};

TEST_F(MarkerScene, TheIconSitsOnThePointsScreenPosition) {
  // The point lies off both axes, so a swapped or mirrored axis would miss the expected position.
  kv_HudMarker& m = marker({2, 1, 10});
  runner.step(2);
  ASSERT_TRUE(m.is_shown());
  const glm::vec3 expected = engine::Camera::main(engine)->world_to_screen_point({2, 1, 10}, screen());
  EXPECT_NEAR(icon_center(m).x, expected.x, 0.5f);
  EXPECT_NEAR(icon_center(m).y, expected.y, 0.5f);
}

TEST_F(MarkerScene, OffScreenPointsArePinnedToTheEdgeOrHidden) {
  kv_HudMarker& right = marker({100, 0, 10});
  kv_HudMarker& behind = marker({-1, 0, -10});
  kv_HudMarker& hidden = marker({100, 0, 10});
  hidden.ClampToScreen = false;
  runner.step(2);
  ASSERT_TRUE(right.is_shown());
  EXPECT_NEAR(icon_center(right).x, screen().x - right.EdgeMargin, 0.5f);
  ASSERT_TRUE(behind.is_shown());
  const glm::vec2 b = icon_center(behind);
  const bool on_edge = std::abs(b.x - behind.EdgeMargin) < 0.5f || std::abs(b.x - (screen().x - behind.EdgeMargin)) < 0.5f ||
                       std::abs(b.y - behind.EdgeMargin) < 0.5f || std::abs(b.y - (screen().y - behind.EdgeMargin)) < 0.5f;
  EXPECT_TRUE(on_edge) << b.x << "," << b.y;
  // Dividing by a negative depth mirrors a point: -1 / -10 gives +0.1, which would put this marker
  // on the right. The side has to be corrected before pinning.
  EXPECT_LT(b.x, screen().x * 0.5f) << "behind and to the left stays on the left";
  EXPECT_FALSE(hidden.is_shown());
}

TEST_F(MarkerScene, TheMissionSwitchesEveryMarkerOffAndOn) {
  kv_HudMarker& a = marker({0, 0, 10});
  kv_HudMarker& b = marker({1, 0, 12});
  kv_HudMarker& parked = marker({0, 1, 10});
  parked.entity().set_active(false);
  runner.step(2);

  const auto all = kv_HudMarker::FindAll(engine);
  ASSERT_EQ(all.size(), 3u) << "inactive markers are found too";
  // Disabling hides the icons at once, before any frame runs. The frames after it check that no
  // update brings them back.
  for (kv_HudMarker* m : all) m->disable();
  EXPECT_FALSE(a.is_shown());
  EXPECT_FALSE(b.is_shown());
  runner.step(2);
  EXPECT_FALSE(a.is_shown());

  for (kv_HudMarker* m : all) m->enable();
  runner.step();
  EXPECT_TRUE(a.is_shown());
  EXPECT_TRUE(b.is_shown());
  EXPECT_FALSE(parked.is_shown()) << "its object is still inactive";
}

TEST_F(MarkerScene, RangeAndDistanceLabel) {
  kv_HudMarker& m = marker({0, 0, 12});
  auto& label = engine.create_entity("Distance", m.Icon.get()).add<engine::Text>();
  m.DistanceText = &label;
  // At 12 the marker is within the limit of 20 and the label reads the distance from the camera;
  // at 30 it is beyond and hides after one frame.
  m.MaxDistance = 20.0f;
  runner.step(2);
  EXPECT_TRUE(m.is_shown());
  EXPECT_EQ(label.text, "12 m");
  m.entity().transform().set_position({0, 0, 30});
  runner.step();
  EXPECT_FALSE(m.is_shown());
}

TEST_F(MarkerScene, TheIconGoesWithItsMarker) {
  kv_HudMarker& m = marker({0, 0, 10});
  // The icon is made on the HUD, not under the marker's object, so destroying that object does not
  // take it along by parentage; the marker has to remove it. The id is read first because the
  // marker is gone afterwards.
  const engine::ObjectId icon = m.Icon->id();
  engine.destroy(m.entity());
  runner.step(2);
  EXPECT_FALSE(engine::Object::is_alive(icon));
}

TEST_F(MarkerScene, WithoutACameraTheIconHides) {
  kv_HudMarker& m = marker({0, 0, 10});
  runner.step(2);
  ASSERT_TRUE(m.is_shown());
  // The icon was visible until now, so the check proves that it is hidden when the camera goes,
  // not just left at its last position.
  engine.find_tagged("MainCamera")->set_active(false);
  runner.step();
  EXPECT_FALSE(m.is_shown());
}

}  // namespace
