#pragma once
// The level-up screen of the mission scene: inactive until the level update raises the player's
// level, then it shows the old and new level over the result panels, with the medal burst drawn
// through its own camera, until the continue button hands back to the completed or failed screen.
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <functional>
#include <vector>

namespace engine {
class SoundSource;
class UiRoot;
class Entity;
class Text;
}  // namespace engine

namespace mission {

class LevelUpController : public engine::Component {
 public:
  engine::WeakRef<engine::Text> previousText, nextText;
  /// The screen's canvas, drawn through `animationCamera` while the screen shows.
  engine::WeakRef<engine::UiRoot> _canvas;
  /// The failed-mission and completed-mission screens to show afterwards.
  engine::WeakRef<engine::Entity> levelFail, levelComplete;
  engine::WeakRef<engine::Entity> animationCamera;
  engine::SoundClipRef medal, previous, next;
  engine::WeakRef<engine::SoundSource> globalSource;
  /// Objects hidden while the screen shows.
  std::vector<engine::WeakRef<engine::Entity>> gameObjectsToHide;
  /// True in the bots/multiplayer mode (the main menu's mode number 1): continue then always goes
  /// to `levelComplete`. The campaign mission leaves it unset.
  std::function<bool()> arenaMode;

  void on_enabled() override;

  /// Key frames of the level-up animation: each plays its clip once.
  void PlayMedal();
  void PlayPrevious();
  void PlayNext();
  void _ContinueButton();

 private:
  void Play(const engine::SoundClipRef& clip);
};

}  // namespace mission
