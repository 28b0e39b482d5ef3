#pragma once
// The level badge of the menus: the player's level, the progress inside it in points, and a bar
// filled by the progress fraction. It shows what the level update saved ("LastLevel",
// "CurrentExp", "Next", "Val") and follows those keys as they change.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

#include <string>

namespace engine {
class Prefs;
}

namespace economy {

class PlayerLevel : public engine::Component {
 public:
  /// What the badge shows for the saved keys.
  struct Shown {
    std::string level;
    std::string experience;
    float fill = 0.0f;
    bool operator==(const Shown&) const = default;
  };

  /// The level number.
  engine::WeakRef<engine::Text> level;
  /// Progress in points ("120/ 780").
  engine::WeakRef<engine::Text> experience;
  /// Filled by the progress fraction.
  engine::WeakRef<engine::Image> fillImage;

  /// Without "Experience": writes "LastLevel" = 0 and shows "0", "0 / 440" and an empty bar.
  /// With it, a level update that never ran for the latest award (a mission left within the
  /// second before its update) runs now, so the badge and the level rule agree; then it shows
  /// "LastLevel", "CurrentExp" + "/ " + "Next" and fills by "Val".
  void on_start() override;
  /// Follows the keys: a level update or an award in the same scene shows at once.
  void after_frame() override;

  static Shown read(const engine::Prefs& prefs);
  /// True when the saved progress keys are not the level update's result for the saved total.
  static bool update_pending(const engine::Prefs& prefs);

 private:
  void show();
  bool started_ = false;
};

}  // namespace economy
