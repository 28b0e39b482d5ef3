/*
 * Tracks a press on the upper part of the world and loads scenes in the background, through the
 * scene's instance or without one.
 */
#include "frontend/play_manager.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"

namespace frontend {

void PlayManager::on_create() { engine::register_single_instance(Instance, *this); }

void PlayManager::on_frame() {
  for (const engine::Pointer& p : engine::Input::of(engine()).pointers()) {
    if (p.began_this_frame) {
      // Without a main camera there is no world to test the press against.
      if (const engine::Camera* camera = engine::Camera::main(engine())) {
        const glm::vec3 world = camera->screen_to_world_point(glm::vec3(p.position, 0.0f));
        // Only the start of a press is tested, so dragging below the floor afterwards doesn't
        // release it.
        if (world.y > kPressFloorY) _isButtonDown = true;
      }
    }
    // Checked after the start, so a pointer that begins and ends in one frame leaves the flag
    // false.
    if (p.ended_this_frame) _isButtonDown = false;
  }
}

void PlayManager::SceneLoad(std::string_view sceneName) {
  if (auto operation = engine().load_scene_in_background(sceneName)) operation->may_activate = true;
}

void PlayManager::Load(engine::Engine& engine, std::string_view sceneName) {
  if (PlayManager* manager = Instance.get()) {
    manager->SceneLoad(sceneName);
    return;
  }
  engine::log::warn("PlayManager: none in this scene, loading \"{}\" directly", sceneName);
  if (auto operation = engine.load_scene_in_background(sceneName)) operation->may_activate = true;
}

}  // namespace frontend
