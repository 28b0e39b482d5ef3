/*
 * Points an on-screen arrow at the nearest living soldier near the end of a mission. The frame
 * hook reads the kill count from the mission controller, keeps or renews a weakly held target,
 * then derives bearing and distance from the main camera and writes them to the widgets. Without a
 * controller, a camera or a target, the marker is hidden.
 */
#include "mission/enemy_marker.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/text.hpp"
#include "mission/gameplay_controller.hpp"
#include "kit/health_bar.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace mission {
namespace {

// The point of a soldier the distance is measured to: about his chest.
constexpr float kChestHeight = 1.3f;

bool standing(const engine::Entity& soldier) {
  // The soldier's health bar reads his health; one without a bar is taken to be alive.
  if (const kit::HealthBar* bar = soldier.find<kit::HealthBar>()) return bar->GetCurrentHealth() > 0.0f;
  return true;
}

// Brings an angle into -180 up to, but not including, 180. fmod keeps the sign of its input, hence
// the correction for negatives: 270 gives 90, then -90; -270 gives -90, then 270, then 90.
float wrap_degrees(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

}  // namespace

// With a share of 0.25, 10 kills give 2.5, floored to 2; 3 kills give 0, raised to 1 by the clamp.
// A share above 1 is held at the whole target.
int EnemyMarker::ShownWhenLeft(int kill_target, float share_of_target) {
  if (kill_target <= 0) return 0;
  const int share = static_cast<int>(std::floor(static_cast<float>(kill_target) * std::max(share_of_target, 0.0f)));
  return std::clamp(share, 1, kill_target);
}

float EnemyMarker::BearingFrom(const engine::Camera& camera, const glm::vec3& point) {
  const glm::vec3 forward = camera.transform().forward();
  const glm::vec3 to = point - camera.transform().position();
  // Looking straight down or up the heading is still the way the body faces.
  const float heading = std::atan2(forward.x, forward.z);
  // The height difference is left out, so a soldier on a roof has the same bearing as one below
  // him.
  const float way = std::atan2(to.x, to.z);
  return wrap_degrees(glm::degrees(way - heading));
}

engine::Entity* EnemyMarker::FindNearest(const glm::vec3& from) const {
  engine::Entity* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (engine::Entity* soldier : engine().find_all_tagged(enemyTag)) {
    if (!standing(*soldier)) continue;
    // Measured from the soldier's origin, not his chest; on a tie the first one found stays.
    const float d = glm::distance(soldier->transform().position(), from);
    if (d < best) {
      best = d;
      nearest = soldier;
    }
  }
  return nearest;
}

void EnemyMarker::Show(bool shown) {
  shown_ = shown;
  if (engine::Entity* root = marker.get(); root && root->active() != shown) root->set_active(shown);
}

void EnemyMarker::after_frame() {
  const GameplayController* controller = GameplayController::Instance.get();
  const engine::Camera* camera = engine::Camera::main(engine());
  const int left = controller ? controller->totalEnemies - controller->enemyKilled : 0;
  const bool wanted = controller && camera && !controller->isLevelCompleted && !controller->isLevelFailed && left > 0 &&
                      left <= ShownWhenLeft(controller->totalEnemies, shareOfTarget);
  if (!wanted) {
    // Dropping the target makes the marker search at once when it is next wanted.
    target_.reset();
    Show(false);
    return;
  }

  const glm::vec3 eye = camera->transform().position();
  const double now = engine().clock().game_seconds();
  engine::Entity* target = target_.get();
  // A target that falls or is switched off is replaced at once, without waiting for the timer.
  // While nobody is found the target stays null, so the search runs again next frame.
  if (!target || !target->active_in_tree() || !standing(*target) || now >= nextSearch_) {
    target = FindNearest(eye);
    target_ = target;
    nextSearch_ = now + searchSeconds;
  }
  if (!target) {
    Show(false);
    return;
  }

  const glm::vec3 chest = target->transform().position() + glm::vec3(0.0f, kChestHeight, 0.0f);
  // Dead ahead, bearing 0, turns the arrow 90 degrees to point up; bearing 90 leaves it unturned,
  // pointing right.
  bearing_ = BearingFrom(*camera, chest);
  distance_ = glm::distance(eye, chest);
  // The arrow's picture points right; turned counter-clockwise by 90 - bearing it points the way.
  if (engine::Entity* a = arrow.get())
    a->transform().local_rotation = glm::angleAxis(glm::radians(90.0f - bearing_), glm::vec3(0.0f, 0.0f, 1.0f));
  if (engine::Text* text = distanceText.get()) {
    const std::string shown = std::to_string(static_cast<int>(std::lround(distance_))) + " m";
    if (text->text != shown) text->text = shown;
  }
  Show(true);
}

}  // namespace mission
