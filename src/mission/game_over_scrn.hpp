#pragma once
// The mission-totals screen of the completed-mission panel: the career cash and experience totals
// ("Cash", "XpPoints"), and the bonus box (`winPanel`) with its video offer, skip and continue
// buttons. The per-mission texts and stars are scene layout only.
#include "campaign/missions_abstract.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Entity;
class Text;
}  // namespace engine

namespace mission {

class GameOverScrn : public engine::Component {
 public:
  engine::WeakRef<engine::Text> xpPoints, cashPoints;
  engine::WeakRef<engine::Text> mission1, mission2, mission3;
  engine::WeakRef<engine::Entity> winPanel, continueMissions, skipButt, watchVid, label;
  int levelNumber = 0;
  campaign::MissionsAbstract missions;
  engine::WeakRef<engine::Text> cash1, cash2, cash3, xp1, xp2, xp3;
  engine::WeakRef<engine::Entity> star1, star2, star3;
  int totalCash = 0;
  int totalXp = 0;
  int missionsCompleted = 0;

  void on_start() override;

  /// Loads this screen's copy of the mission catalogue; a catalogue that cannot be loaded is
  /// logged and leaves `missions` empty.
  void LoadFile();
  void ShowMissions();
  /// Hides the video offer and shows the continue button.
  void OnSkip();
  void OnContinue();
  void OnClose();
};

}  // namespace mission
