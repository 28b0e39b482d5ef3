#include "scenes/arena_finish_panel.hpp"

#include "arena/kv_game_texts.hpp"
#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_game_finish.hpp"
#include "mission/mission_widgets.hpp"
#include "scenes/arena_scene.hpp"

#include <array>

namespace scenes {
namespace {

namespace ui = mission::ui;
using engine::Entity;
using arena::kv_GameTexts;

ui::Place at(glm::vec2 pos, glm::vec2 size) { return ui::Place{pos, size}; }

}  // namespace

void build_arena_finish_panel(engine::Engine& e, Entity& canvas, kit::kv_GameFinish& finish) {
  Entity& panel = ui::stretch(e, arena_names::kFinishPanel, canvas);
  ui::dimmer(e, panel);
  Entity& box = ui::card(e, "Card", panel, at({0, 0}, {640, 560}));
  finish.WinnerText = &ui::label(e, "Winner", box, "", at({0, 230}, {600, 50}), ui::kTitleSize,
                                 engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  finish.WinnerFormat = "{0}  " + std::string(kv_GameTexts::FinalWinner);
  finish.NameText = &ui::label(e, "Name", box, "", at({0, 180}, {600, 36}), ui::kHeadingSize,
                               engine::TextAnchor::MiddleCenter, ui::kWhite, engine::FontStyle::Bold);
  struct Row {
    std::string caption;
    engine::WeakRef<engine::Text>* field;
  };
  const std::array<Row, 7> rows{{{std::string(kv_GameTexts::Kills), &finish.KillsText},
                                 {std::string(kv_GameTexts::Deaths), &finish.DeathsText},
                                 {std::string(kv_GameTexts::TimePlayed), &finish.TimeText},
                                 {"Win Match", &finish.WinScoreText},
                                 {std::string(kv_GameTexts::HeadShot), &finish.HeadShotsText},
                                 {std::string(kv_GameTexts::TotalScore), &finish.TotalText},
                                 {"Gold", &finish.GoldText}}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const float y = 120.0f - 44.0f * static_cast<float>(i);
    ui::label(e, rows[i].caption + " Caption", box, rows[i].caption, at({-120, y}, {280, 36}), ui::kBodySize,
              engine::TextAnchor::MiddleLeft, ui::kMuted, engine::FontStyle::Bold);
    *rows[i].field = &ui::label(e, rows[i].caption + " Value", box, "0", at({160, y}, {200, 36}), ui::kBodySize,
                                engine::TextAnchor::MiddleRight, ui::kWhite, engine::FontStyle::Bold);
  }
  ui::button(e, arena_names::kReturnButton, box, std::string(kv_GameTexts::FinalOneMatch), at({0, -224}, {340, 60}),
             ui::ButtonStyle::Primary, [&finish] { finish._ReturnButton(); });
  finish.Panel = &panel;
  panel.set_active(false);

  Entity& level_up = ui::stretch(e, "ArenaLevelUp", canvas);
  ui::dimmer(e, level_up);
  ui::label(e, "Title", level_up, "LEVEL UP", at({0, 40}, {700, 80}), ui::kTitleSize + 12,
            engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  ui::button(e, "LevelUpContinueButton", level_up, "CONTINUE", at({0, -80}, {280, 62}), ui::ButtonStyle::Primary,
             [&level_up] { level_up.set_active(false); });
  level_up.set_active(false);
  finish.levelUp = &level_up;
}

}  // namespace scenes
