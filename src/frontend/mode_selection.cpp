/*
 * Lets the player set up an offline match and start it. The buttons edit the shared lastChoice in
 * place and then call Refresh, which redraws the four texts from it. Because the choice is static,
 * it outlives the panel and its scene. Quick play hands it to the lobby and loads the match scene
 * once the room has opened.
 */
#include "frontend/mode_selection.hpp"

#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/ui/text.hpp"
#include "frontend/main_menu_manager.hpp"
#include "kit/bot_skill.hpp"
#include "kit/kv_lobby.hpp"
#include "kit/room_values.hpp"

#include <algorithm>

namespace frontend {

void ModeSelection::on_start() {
  Refresh();
  if (openOnArrival) {
    // The request is cleared as it is used, so a later arrival finds the panel closed unless it is
    // asked for again.
    openOnArrival = false;
    Open();
  } else {
    entity().set_active(false);
  }
}

bool ModeSelection::OpenOfflinePractice(engine::Engine& engine) {
  // A false answer tells the caller that no panel was opened, so it can take another path.
  if (core::keys::kQuickPlay.read(engine.prefs()) != 0) return false;
  ModeSelection* selection = engine.find_first<ModeSelection>(true);
  if (!selection) return false;
  selection->Open();
  return true;
}

void ModeSelection::Open() {
  entity().set_active(true);
  Refresh();
}

void ModeSelection::Close() { entity().set_active(false); }

void ModeSelection::Refresh() {
  const kit::MatchSettings& c = lastChoice.get();
  if (engine::Text* t = modeText.get()) t->text = c.Mode == kit::GameMode::FFA ? "Free For All" : "Team Death Match";
  // Any level but 2 is named as the harbour depot; _LevelButton keeps the value to 1 or 2.
  if (engine::Text* t = levelText.get()) t->text = c.Level == 2 ? "Desert outpost" : "Harbour depot";
  if (engine::Text* t = botsText.get()) t->text = std::to_string(c.BotCount) + (c.BotCount == 1 ? " bot" : " bots");
  if (engine::Text* t = skillText.get()) t->text = std::string(kit::bot_skill_profile(c.BotSkill).name);
}

void ModeSelection::_FreeForAllButton() {
  kit::MatchSettings& c = lastChoice.get();
  c.Mode = kit::GameMode::FFA;
  // The score limit belongs to the mode, so changing the mode replaces it with the new mode's
  // default.
  c.ScoreLimit = kit::MatchSettings::DefaultScoreLimit(c.Mode);
  Refresh();
}

void ModeSelection::_TeamDeathMatchButton() {
  kit::MatchSettings& c = lastChoice.get();
  c.Mode = kit::GameMode::TDM;
  c.ScoreLimit = kit::MatchSettings::DefaultScoreLimit(c.Mode);
  Refresh();
}

void ModeSelection::_LevelButton(int level) {
  // Out-of-range buttons land on the nearest level: 0 becomes 1 and 5 becomes 2.
  lastChoice.get().Level = std::clamp(level, 1, 2);
  Refresh();
}

void ModeSelection::_MoreBotsButton() {
  kit::MatchSettings& c = lastChoice.get();
  // At kMaxBots another press changes nothing; _FewerBotsButton likewise stops at 1, so a match
  // keeps at least one bot.
  c.BotCount = std::min(c.BotCount + 1, kit::kMaxBots);
  Refresh();
}

void ModeSelection::_FewerBotsButton() {
  kit::MatchSettings& c = lastChoice.get();
  c.BotCount = std::max(c.BotCount - 1, 1);
  Refresh();
}

void ModeSelection::_SkillButton(int skill) {
  // Skills count from 0, so the highest is one less than their number: with five skills, 7 becomes
  // 4.
  lastChoice.get().BotSkill = std::clamp(skill, 0, kit::kBotSkillCount - 1);
  Refresh();
}

void ModeSelection::_QuickPlayButton() {
  const std::string name = core::keys::kName.read(engine().prefs());
  // The room has to open before the scene is loaded. If it does not, the panel stays and the mode
  // number is left untouched.
  if (!kit::kv_Lobby::StartOfflineMatch(engine(), lastChoice.get(), name)) {
    engine::log::warn("offline practice could not open its room");
    return;
  }
  // Offline practice plays as the menu's offline mode.
  MainMenuManager::modeNumber = 0;
  engine().load_scene(MatchScene);
}

}  // namespace frontend
