#pragma once
// The kit's match-finish screen: when the match ends it works out the local player's pay — one
// point a second played, the match score and the win bonus, gold when the total passes the coin
// value — pays it into the same saved keys as the campaign ("gold", "Experience", then the level
// update), shows the sheet and, one second later, the level-up screen when the level rose. Its
// return action goes back to the menu (the scene sets what that means).
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Entity;
class Text;
}  // namespace engine

namespace kit {

struct kv_GameData;

/// What one match paid.
struct MatchPay {
  int SecondsPlayed = 0;
  int Score = 0;
  int WinScore = 0;
  int Total = 0;
  int Gold = 0;
};

class kv_GameFinish : public engine::Component {
 public:
  /// The sheet (any may be missing).
  engine::WeakRef<engine::Entity> Panel;
  engine::WeakRef<engine::Text> NameText, KillsText, DeathsText, TimeText, WinScoreText, HeadShotsText, TotalText,
      GoldText, WinnerText;
  /// The level-up screen, activated when the level rose.
  engine::WeakRef<engine::Entity> levelUp;
  /// Head shots of the local player in this match (the arena counts them).
  int HeadShots = 0;
  /// The return action (the scene sets it: back to the mode selection).
  std::function<void()> OnReturn;
  /// "Won this round!" and the winner line's format; the scene gives the arena's texts.
  std::string WinnerFormat = "{0}";

  /// The pay of a match: total = per-second × seconds (rounded to the nearest) + score + the win
  /// bonus when won; gold = total / 8 when the total is above 0 and above the coin value (which
  /// itself must be above 0), else nothing.
  static MatchPay ComputePay(double running_seconds, int score, bool won, const kv_GameData& data);

  /// The match ended with `winner`: computes, pays and shows (once per match).
  void Finish(const std::string& winner);
  /// What the match paid; nothing before the end.
  const std::optional<MatchPay>& Paid() const { return paid_; }
  bool LocalPlayerWon() const { return won_; }
  /// The level update of the mission, with the same keys: runs one second after the pay.
  void ShowLevelUp();
  void _ReturnButton();

  void on_create() override;
  void on_destroyed() override;

 private:
  bool LocalWon(const std::string& winner) const;
  void ShowSheet(const MatchPay& pay, const std::string& winner, int kills, int deaths);
  engine::Routine LevelUpLater();

  std::optional<MatchPay> paid_;
  bool won_ = false;
  std::uint64_t token_ = 0;
};

}  // namespace kit
