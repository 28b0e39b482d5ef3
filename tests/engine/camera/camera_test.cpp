/*
 * Checks the mapping between world, viewport and screen points, the rays and matrices that must
 * agree with it, the choice of main camera, and the Screen that supplies the pixel size. The
 * fixture sets the screen to 1600 x 900, and the expected pixel values are worked out from that
 * size. Screen points have their origin at the bottom left and carry the distance in front of the
 * camera as z, which is what lets a point be turned back into a world position.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/camera.hpp"
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/transform.hpp"

namespace {

using engine::Camera;
using engine::Screen;

// Compares each axis separately, so a failure shows which one is off; the tolerance is per axis,
// not a distance.
void expect_near(const glm::vec3& a, const glm::vec3& b, float tolerance, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

struct CameraFixture : ::testing::Test {
  engine::Engine engine;
  engine::Entity& object = engine.create_entity("Main Camera");
  Camera& camera = object.add<Camera>();
  Screen& screen = Screen::of(engine);

  void SetUp() override {
    // Camera::main() looks for this tag, so the tests on the main camera depend on it.
    object.tag = "MainCamera";
    screen.set_resolution(1600, 900, false);
  }
};

// --- Projection round trip --------------------------------------------------------------------

struct Pose {
  const char* name;
  glm::vec3 position;
  glm::vec3 euler;  // degrees
  float fov;
  bool orthographic;
};

// Joins the camera fixture with a Pose parameter, so each pose runs as a test of its own on a new
// engine.
class ProjectionRoundTrip : public CameraFixture, public ::testing::WithParamInterface<Pose> {};

// Builds world points from the camera's own axes, so their depth is known beforehand, then sends
// them to the screen and back. Screen and viewport are separate routes and are both checked.
TEST_P(ProjectionRoundTrip, ScreenPointsComeBackToTheWorldPoint) {
  const Pose& pose = GetParam();
  object.transform().set_position(pose.position);
  object.transform().set_euler_angles(pose.euler);
  camera.set_field_of_view(pose.fov);
  camera.orthographic = pose.orthographic;

  const glm::vec3 forward = object.transform().forward();
  const glm::vec3 right = object.transform().right();
  const glm::vec3 up = object.transform().up();
  for (float depth : {1.0f, 7.5f, 80.0f}) {
    for (glm::vec2 offset : {glm::vec2(0, 0), glm::vec2(0.3f, -0.2f), glm::vec2(-0.4f, 0.25f)}) {
      // The offset grows with the depth, which keeps a point in the same direction at each
      // distance. In the 10 degree pose the view reaches only tan(5 degrees) = 0.087 upwards, so
      // the offsets of 0.2 and more lie outside it and must still come back.
      const glm::vec3 world = pose.position + forward * depth + right * (offset.x * depth) + up * (offset.y * depth);
      const glm::vec3 screen_point = camera.world_to_screen_point(world);
      // Tolerances scale with the depth because float rounding grows with the size of the numbers.
      // The depth is measured along the view direction, not as the straight distance to the point.
      EXPECT_NEAR(screen_point.z, depth, 1e-3f * depth) << "z is the distance in front";
      expect_near(camera.screen_to_world_point(screen_point), world, 2e-4f * depth, "round trip");
      const glm::vec3 viewport = camera.world_to_viewport_point(world);
      expect_near(camera.viewport_to_world_point(viewport), world, 2e-4f * depth, "viewport round trip");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Camera, ProjectionRoundTrip,
                         ::testing::Values(Pose{"AtOrigin", {0, 0, 0}, {0, 0, 0}, 60.0f, false},
                                           Pose{"TurnedAndRaised", {3, 1.7f, -2}, {15, 120, 0}, 50.0f, false},
                                           Pose{"Rolled", {-4, 2, 9}, {-30, 200, 20}, 90.0f, false},
                                           Pose{"NarrowScope", {0, 1, 0}, {5, -45, 0}, 10.0f, false},
                                           Pose{"Orthographic", {0, 30, 0}, {90, 0, 0}, 60.0f, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CameraFixture, TheViewCentreIsTheScreenCentreAndOriginIsBottomLeft) {
  expect_near(camera.world_to_screen_point({0, 0, 10}), {800, 450, 10}, 1e-3f, "centre");
  // At 60 degrees, the top edge of the view at depth d is d * tan(30 degrees) above the centre.
  const float top = 10.0f * std::tan(glm::radians(30.0f));
  expect_near(camera.world_to_screen_point({0, top, 10}), {800, 900, 10}, 1e-2f, "top edge");
  // The horizontal reach is the vertical one times the aspect: 5.77 * 1600 / 900 = 10.26 at depth
  // 10. Field of view is thus the vertical angle.
  const float right = top * 1600.0f / 900.0f;
  expect_near(camera.world_to_screen_point({-right, -top, 10}), {0, 0, 10}, 1e-2f, "bottom-left corner");
}

TEST_F(CameraFixture, APointBehindTheCameraHasNegativeDepth) {
  object.transform().set_position({0, 0, 5});
  // The camera is at z = 5 and looks along +z, so a point at z = 2 has depth 2 - 5 = -3.
  const glm::vec3 behind = camera.world_to_screen_point({0.5f, 0.5f, 2});
  EXPECT_NEAR(behind.z, -3.0f, 1e-5f);
  // The depth here is 0, and a perspective divide by it would give infinity or NaN. The result has
  // no useful position but must stay finite.
  const glm::vec3 level = camera.world_to_screen_point({0, 0, 5});  // on the camera's own plane
  EXPECT_TRUE(std::isfinite(level.x) && std::isfinite(level.y));
}

TEST_F(CameraFixture, TheMatricesAgreeWithTheProjection) {
  object.transform().set_position({2, 3, -4});
  object.transform().set_euler_angles({10, 35, 5});
  camera.set_field_of_view(70.0f);
  const glm::vec3 world{4, 2, 12};
  // Matrices apply from right to left: world to view, then view to clip. In perspective clip.w is
  // the view depth, which is why it is compared with viewport.z below.
  const glm::vec4 clip = camera.projection_matrix() * camera.view_matrix() * glm::vec4(world, 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const glm::vec3 viewport = camera.world_to_viewport_point(world);
  // Normalised coordinates run from -1 to 1 and the viewport from 0 to 1, hence (n + 1) / 2.
  EXPECT_NEAR((ndc.x + 1) / 2, viewport.x, 1e-5f);
  EXPECT_NEAR((ndc.y + 1) / 2, viewport.y, 1e-5f);
  EXPECT_NEAR(clip.w, viewport.z, 1e-4f);
}

TEST_F(CameraFixture, ARayThroughAScreenPointMeetsWhatIsDrawnThere) {
  object.transform().set_position({1, 2, 3});
  object.transform().set_euler_angles({20, 60, 0});
  const Camera::Ray centre = camera.screen_point_to_ray({800, 450});
  expect_near(centre.direction, object.transform().forward(), 1e-5f, "centre ray is the view direction");
  // Rays start on the near plane, not at the camera: along the centre ray the origin lies
  // near_clip_plane() ahead.
  EXPECT_NEAR(glm::dot(centre.origin - glm::vec3(1, 2, 3), centre.direction), camera.near_clip_plane(), 1e-4f);

  const glm::vec3 target{6, 1, 9};
  const glm::vec3 on_screen = camera.world_to_screen_point(target);
  const Camera::Ray ray = camera.screen_point_to_ray(glm::vec2(on_screen));
  const glm::vec3 to_target = target - ray.origin;
  // Taking away the part that runs along the ray leaves the sideways distance from the target to
  // it. This holds only for a direction of length 1.
  const glm::vec3 miss = to_target - ray.direction * glm::dot(to_target, ray.direction);
  EXPECT_LT(glm::length(miss), 1e-3f);
}

TEST_F(CameraFixture, AHalfScreenCameraMapsToItsOwnRectangle) {
  // The rectangle is in fractions of the screen: x from 800 to 1600, so the centre is 800 + 400 =
  // 1200. With an explicit 200 x 100 it is 100 + 50 = 150.
  camera.rect = {0.5f, 0.0f, 0.5f, 1.0f};
  EXPECT_FLOAT_EQ(camera.aspect(), 800.0f / 900.0f);
  expect_near(camera.world_to_screen_point({0, 0, 10}), {1200, 450, 10}, 1e-3f, "centre of the right half");
  expect_near(camera.world_to_viewport_point({0, 0, 10}), {0.5f, 0.5f, 10}, 1e-5f, "viewport is the camera's own");
  // An explicit screen size is used instead of the Screen's.
  expect_near(camera.world_to_screen_point({0, 0, 10}, {200, 100}), {150, 50, 10}, 1e-3f, "explicit size");
}

TEST_F(CameraFixture, MainIsTheEnabledTaggedCamera) {
  EXPECT_EQ(Camera::main(engine), &camera);
  auto& other = engine.create_entity("Minimap").add<Camera>();
  other.depth = -1.0f;
  EXPECT_EQ(Camera::main(engine), &camera) << "an untagged camera is not the main one";
  EXPECT_EQ(Camera::all(engine).front(), &other) << "lower depth draws first";
  // The other camera is still enabled, but it has no tag, so there is no fallback and the result
  // is null.
  camera.set_enabled(false);
  EXPECT_EQ(Camera::main(engine), nullptr);
}

TEST_F(CameraFixture, ClippingAndFieldOfViewStayUsable) {
  // Has to exist before the setters run, as the last check looks for the NaN message among what
  // was logged.
  engine::log::Capture capture;
  camera.set_field_of_view(500.0f);
  EXPECT_FLOAT_EQ(camera.field_of_view(), 179.0f);
  camera.set_field_of_view(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(camera.field_of_view(), 179.0f);
  camera.set_near_clip_plane(-1.0f);
  EXPECT_GT(camera.near_clip_plane(), 0.0f);
  camera.set_far_clip_plane(30.0f);
  EXPECT_FLOAT_EQ(camera.far_clip_plane(), 30.0f);
  // An aspect of 0 is not taken over; the camera goes on with the screen's own ratio.
  camera.set_aspect(0.0f);
  EXPECT_FLOAT_EQ(camera.aspect(), 1600.0f / 900.0f);
  EXPECT_TRUE(capture.contains("not a number"));
}

// --- Screen ------------------------------------------------------------------------------------

TEST_F(CameraFixture, ResolutionRequestsAreCheckedAndCounted) {
  // The last row works out to 1280 x 720, the size already set by the first, since the rows
  // between are refused. Asking for the current size is still accepted and still raises the
  // revision.
  struct Case {
    int width, height;
    bool accepted;
  } cases[] = {{1280, 720, true}, {0, 720, false}, {1280, -5, false}, {Screen::kMaxDimension + 1, 10, false},
               {int(1600 * 0.8), int(900 * 0.8), true}};
  for (const auto& c : cases) {
    const auto before = screen.revision();
    const glm::vec2 size_before = screen.size();
    EXPECT_EQ(screen.set_resolution(c.width, c.height, true), c.accepted) << c.width << "x" << c.height;
    if (c.accepted) {
      EXPECT_EQ(screen.size(), glm::vec2(c.width, c.height));
      EXPECT_GT(screen.revision(), before);
      EXPECT_TRUE(screen.full_screen());
    } else {
      // A refused request must leave no trace: a changed revision would announce a new size that
      // does not exist.
      EXPECT_EQ(screen.size(), size_before);
      EXPECT_EQ(screen.revision(), before);
    }
  }
}

TEST_F(CameraFixture, TopLeftPointsConvertBothWays) {
  // Only y flips: 900 - 0 = 900, and 215 becomes 685 and then 215 again.
  EXPECT_EQ(screen.from_top_left({10, 0}), glm::vec2(10, 900));
  EXPECT_EQ(screen.to_top_left(screen.from_top_left({37, 215})), glm::vec2(37, 215));
  // A negative density is not usable, so dpi() answers with the default.
  screen.report_dpi(-3.0f);
  EXPECT_FLOAT_EQ(screen.dpi(), Screen::kDefaultDpi);
}

}  // namespace
