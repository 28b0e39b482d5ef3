#pragma once
// The panel of level pictures: unlocked levels get the unlocked picture, their number and the
// star marks their catalogue record has earned; the cash and gold labels count up from 0 to the
// saved values, one step a frame. Also the panel's back, shop and level buttons.
#include "campaign/missions_abstract.hpp"
#include "engine/audio/sound_clip.hpp"
#include "engine/audio/sound_source.hpp"
#include "core/saved_keys.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Entity;
}

namespace campaign {

/// A picture for an interface image: a sprite name (empty: the plain colour) and a colour.
struct LevelPicture {
  std::string sprite;
  glm::vec4 color{1.0f};
};

class LevelManager : public engine::Component {
 public:
  /// A count-up runs in this many steps (integer division of the saved value).
  static constexpr int kCountUpSteps = 20;

  engine::WeakRef<engine::Entity> mainMenu;
  engine::WeakRef<engine::Entity> levelSelection;
  engine::WeakRef<engine::Entity> shop;
  engine::WeakRef<engine::Entity> mission;
  engine::WeakRef<engine::Entity> unlockAllLevels;
  engine::WeakRef<engine::Text> cashText;
  engine::WeakRef<engine::Text> goldText;
  /// The picture of an unlocked level.
  LevelPicture levelUnlocked;
  /// The parent of the level pictures, one child per slot, named "1", "2", ...
  engine::WeakRef<engine::Entity> levelPanel;
  engine::WeakRef<engine::SoundSource> audioPlay;
  engine::SoundClipRef clickSound;
  MissionsAbstract missions;

  /// Loads the catalogue, starts the count-ups and marks the levels.
  void on_enabled() override;

  void _LevelButton();
  void _ShopButton();
  void _BackToMainMenu();

  /// Counts `label` up from 0 to the saved value of `key`, one step a frame, ending on the value
  /// (a value of 0 or less is not counted); from then on the label follows the key, so a
  /// purchase on the briefing beside the list shows at once.
  engine::Routine CountUp(engine::WeakRef<engine::Text> label, core::keys::IntKey key);
  /// The values a count-up to `value` shows, frame by frame (empty for 0 or less).
  static std::vector<int> count_up_values(int value);

 private:
  bool load_file();
  void mark_levels();
  void play_click();
};

}  // namespace campaign
