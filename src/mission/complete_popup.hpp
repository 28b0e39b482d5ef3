#pragma once
// The results popup of the fail panel: the mission's score sheet, scored with a win score of 0 for
// a failed mission. It pays gold (total / 10) and experience when the mission has not been paid
// yet, and then hands its figures to the mission controller so nothing pays again; when the
// controller's own sheet paid first it only shows the figures that were paid.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Text;
}

namespace mission {

class CompletePopup : public engine::Component {
 public:
  static inline engine::WeakRef<CompletePopup> Instance;

  /// Gold paid (or shown as paid).
  int gold = 0;
  engine::WeakRef<engine::Text> killsText, headshotsText, timePlayedText, winScoreText, goldText, totalScoreText;
  int scorePerKill = 50;
  int scorePerHeadShot = 25;
  int scoreForWinMatch = 100;
  int scorePerTimePlayed = 3;
  int totalScore = 0;
  int levelNumber = 0;
  bool isShown = false;
  /// Whether this popup paid the mission (false when it only showed the controller's payment).
  bool PaidHere() const { return paidHere_; }

  void on_create() override;
  void on_start() override;
  /// Scores the mission the first time the popup is shown.
  void on_enabled() override;

 private:
  void ShowSheet();
  bool paidHere_ = false;
};

}  // namespace mission
