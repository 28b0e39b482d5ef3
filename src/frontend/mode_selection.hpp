#pragma once
// The mode selection of offline practice: free-for-all or team deathmatch (Delta against Recon),
// either level, 1 to 31 bots at five skills, then the match. Its quick play starts a match with
// the choice as it stands. The match-finish screen comes back here.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/statics.hpp"
#include "kit/kv_room_settings.hpp"

#include <string>

namespace engine {
class Entity;
class Text;
}  // namespace engine

namespace frontend {

class ModeSelection : public engine::Component {
 public:
  /// Set by the match-finish screen's return: the menu opens this panel on arrival.
  static inline engine::ResettableStatic<bool> openOnArrival{false};
  /// The last choice, kept for the whole run so a second match starts from the first one's.
  static inline engine::ResettableStatic<kit::MatchSettings> lastChoice{kit::MatchSettings{}};

  /// The scene the match plays in.
  std::string MatchScene = "Arena";
  engine::WeakRef<engine::Text> modeText, levelText, botsText, skillText;

  const kit::MatchSettings& Choice() const { return lastChoice.get(); }

  /// The main menu's "Offline Practice" (its quick play while "QuickPlay" is 0): opens the scene's
  /// mode selection. Answers false, doing nothing, for the multiplayer quick play or when the
  /// scene has no mode selection.
  static bool OpenOfflinePractice(engine::Engine& engine);

  void Open();
  void Close();
  void _FreeForAllButton();
  void _TeamDeathMatchButton();
  /// 1 (the harbour depot) or 2 (the desert outpost).
  void _LevelButton(int level);
  void _MoreBotsButton();
  void _FewerBotsButton();
  /// 0 recruit to 4 elite.
  void _SkillButton(int skill);
  /// Starts the match with the choice as it stands.
  void _QuickPlayButton();
  void _BackButton() { Close(); }

  void on_start() override;

 private:
  void Refresh();
};

}  // namespace frontend
