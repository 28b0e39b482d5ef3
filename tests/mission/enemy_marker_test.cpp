// The arrow to the nearest soldier left: it shows once only the last quarter of the kill target
// (at least the last soldier) is left, turns toward the nearest one still standing as seen from
// the camera (up the screen is straight ahead), and gives his distance.
#include "agents/enemy_agent_health.hpp"
#include "engine/camera/camera.hpp"
#include "gameplay_bench.hpp"
#include "mission/enemy_marker.hpp"
#include "kit/health_bar.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using mission::EnemyMarker;
using mission_test::Bench;

struct ThresholdCase {
  int kill_target;
  int shown_when_left;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.kill_target << " kills"; }

class MarkerThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(MarkerThreshold, AQuarterOfTheTargetAndNeverFewerThanTheLastOne) {
  EXPECT_EQ(EnemyMarker::ShownWhenLeft(GetParam().kill_target, 0.25f), GetParam().shown_when_left);
}

INSTANTIATE_TEST_SUITE_P(Targets, MarkerThreshold,
                         ::testing::Values(ThresholdCase{0, 0}, ThresholdCase{2, 1}, ThresholdCase{5, 1},
                                           ThresholdCase{8, 2}, ThresholdCase{12, 3}, ThresholdCase{16, 4}));

/// A mission of slot 12 (twelve kills) with a camera at the origin and the marker's widgets.
class MarkerScene : public ::testing::Test {
 protected:
  MarkerScene() {
    engine::Entity& camera_object = bench.engine.create_entity("Camera");
    camera_object.tag = "MainCamera";
    camera_object.transform().set_position({0.0f, 1.65f, 0.0f});
    camera = &camera_object.add<engine::Camera>();
    bench.build(12);
    engine::Entity& object = bench.controller->entity();
    marker = &object.add<EnemyMarker>();
    engine::Entity& root = bench.engine.create_entity("EnemyMarker");
    marker->marker = &root;
    marker->arrow = &bench.engine.create_entity("Arrow", &root);
    marker->distanceText = &bench.engine.create_entity("Distance", &root).add<engine::Text>();
    bench.runner.step();
  }

  /// A soldier standing at `feet` (or lying dead there).
  engine::Entity& soldier(glm::vec3 feet, bool dead = false) {
    bench.engine.begin_batch();
    engine::Entity& s = bench.engine.create_entity("Soldier");
    s.tag = "Enemy";
    s.transform().set_position(feet);
    auto& health = s.add<agents::EnemyAgentHealth>(dead ? 0.0f : 100.0f);
    auto& bar = s.add<kit::HealthBar>();  // no template: it only reads his health
    bar.healthLink = kit::RemoteFloatHealth(&health, "Health");
    bench.engine.end_batch();
    return s;
  }

  void face(float yaw_degrees) {
    camera->transform().set_rotation(glm::angleAxis(glm::radians(yaw_degrees), glm::vec3(0, 1, 0)));
  }

  /// Degrees the arrow is turned counter-clockwise from pointing right.
  float arrow_turn() const {
    const glm::quat q = marker->arrow->transform().local_rotation;
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
  }
  bool shown() const { return marker->marker->active(); }

  Bench bench;
  engine::Camera* camera = nullptr;
  EnemyMarker* marker = nullptr;
};

TEST_F(MarkerScene, ShowsOnlyOnceFewAreLeftAndNotAfterTheMission) {
  soldier({0.0f, 0.0f, 20.0f});
  bench.runner.step();
  EXPECT_FALSE(shown()) << "twelve to go";
  bench.kill(8);
  bench.runner.step();
  EXPECT_FALSE(shown()) << "four to go";
  bench.kill(1);
  bench.runner.step();
  EXPECT_TRUE(shown()) << "three to go";
  EXPECT_EQ(marker->distanceText->text, "20 m");
  bench.kill(3);
  bench.runner.step();
  EXPECT_TRUE(bench.controller->isLevelCompleted);
  EXPECT_FALSE(shown());
}

TEST_F(MarkerScene, WithNobodyStandingThereIsNothingToPointAt) {
  soldier({0.0f, 0.0f, 8.0f}, true);
  bench.kill(11);
  bench.runner.step();
  EXPECT_FALSE(shown());
  soldier({0.0f, 0.0f, 30.0f});
  bench.runner.run_game_seconds(0.3);  // the next search finds him
  EXPECT_TRUE(shown());
}

struct PointCase {
  const char* name;
  float view_yaw;  // where the camera looks: 0 is +Z, 90 is +X
  std::vector<glm::vec3> soldiers;
  std::vector<bool> dead;
  float bearing;     // to the nearest one standing: 0 ahead, 90 right, -90 left
  const char* distance;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class MarkerPointing : public MarkerScene, public ::testing::WithParamInterface<PointCase> {};

TEST_P(MarkerPointing, TurnsTowardTheNearestOneStanding) {
  const PointCase& c = GetParam();
  face(c.view_yaw);
  for (std::size_t i = 0; i < c.soldiers.size(); ++i) soldier(c.soldiers[i], i < c.dead.size() && c.dead[i]);
  bench.kill(11);
  bench.runner.step(2);
  ASSERT_TRUE(shown());
  EXPECT_NEAR(std::remainder(marker->Bearing() - c.bearing, 360.0f), 0.0f, 0.5f);
  // The picture points right unturned: turned by 90 - bearing it points the way.
  float turn = arrow_turn() - (90.0f - c.bearing);
  turn = std::remainder(turn, 360.0f);
  EXPECT_NEAR(turn, 0.0f, 0.5f);
  EXPECT_EQ(marker->distanceText->text, c.distance);
}

const PointCase kPointCases[] = {
    {"Ahead", 0.0f, {{0, 0, 12}, {0, 0, -30}}, {}, 0.0f, "12 m"},
    {"Right", 0.0f, {{15, 0, 0}, {-40, 0, 0}}, {}, 90.0f, "15 m"},
    {"Left", 0.0f, {{-9, 0, 0}, {30, 0, 0}}, {}, -90.0f, "9 m"},
    {"Behind", 0.0f, {{0, 0, -25}, {0, 0, 60}}, {}, 180.0f, "25 m"},
    {"AheadRight", 0.0f, {{10, 0, 10}}, {}, 45.0f, "14 m"},
    {"TurnedToTheRightHeIsAhead", 90.0f, {{20, 0, 0}}, {}, 0.0f, "20 m"},
    {"TheNearerOneIsDead", 0.0f, {{0, 0, 5}, {-20, 0, 0}}, {true, false}, -90.0f, "20 m"},
};

INSTANTIATE_TEST_SUITE_P(Positions, MarkerPointing, ::testing::ValuesIn(kPointCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
