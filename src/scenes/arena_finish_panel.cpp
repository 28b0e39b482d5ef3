/*
 * Builds two full-screen sheets on the canvas, the match result and the level-up notice, and hands
 * their widgets to the finish object, which fills and shows them later. Both sheets start
 * inactive. The return button's callback holds a plain reference to the finish object, so that
 * object must outlive the button.
 */
#include "scenes/arena_finish_panel.hpp"

#include "arena/kv_game_texts.hpp"
#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_game_finish.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"
#include "scenes/arena_scene.hpp"

#include <array>

namespace scenes {
namespace {

namespace ui = kit::widgets;
namespace palette = kit::style;
using engine::Entity;
using arena::kv_GameTexts;

// Places a widget by its offset from the parent's centre; positive y is up.
ui::Place at(glm::vec2 pos, glm::vec2 size) { return ui::Place{{0.5f, 0.5f}, pos, size}; }

}  // namespace

void build_arena_finish_panel(engine::Engine& e, Entity& canvas, kit::kv_GameFinish& finish) {
  Entity& panel = ui::stretch(e, canvas, arena_names::kFinishPanel);
  ui::dimmer(e, panel, palette::kHudDim);
  Entity& box = ui::framed_card(e, panel, "Card", at({0, 0}, {640, 560}));
  finish.WinnerText = &ui::label(e, box, "Winner", at({0, 230}, {600, 50}), "", palette::kHudTitleSize,
                                 engine::TextAnchor::MiddleCenter, palette::kHudAccent, engine::FontStyle::Bold);
  // The {0} stays literal: the string is stored as a pattern and not formatted here.
  finish.WinnerFormat = "{0}  " + std::string(kv_GameTexts::FinalWinner);
  finish.NameText = &ui::label(e, box, "Name", at({0, 180}, {600, 36}), "", palette::kHudHeadingSize,
                               engine::TextAnchor::MiddleCenter, palette::kHudText, engine::FontStyle::Bold);
  struct Row {
    std::string caption;
    engine::WeakRef<engine::Text>* field;
  };
  // Each row pairs a caption with the address of the field that receives its value label, so one
  // loop both builds and connects them. The array order is the order on the sheet, and a new entry
  // needs the array size raised too.
  const std::array<Row, 7> rows{{{std::string(kv_GameTexts::Kills), &finish.KillsText},
                                 {std::string(kv_GameTexts::Deaths), &finish.DeathsText},
                                 {std::string(kv_GameTexts::TimePlayed), &finish.TimeText},
                                 {"Win Match", &finish.WinScoreText},
                                 {std::string(kv_GameTexts::HeadShot), &finish.HeadShotsText},
                                 {std::string(kv_GameTexts::TotalScore), &finish.TotalText},
                                 {"Gold", &finish.GoldText}}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows go down in steps of 44: row 0 sits at 120 and row 6 at 120 - 264 = -144, which still
    // clears the return button at -224. An eighth row at -188 would run into it.
    const float y = 120.0f - 44.0f * static_cast<float>(i);
    ui::label(e, box, rows[i].caption + " Caption", at({-120, y}, {280, 36}), rows[i].caption, palette::kHudBodySize,
              engine::TextAnchor::MiddleLeft, palette::kHudTextMuted, engine::FontStyle::Bold);
    *rows[i].field = &ui::label(e, box, rows[i].caption + " Value", at({160, y}, {200, 36}), "0", palette::kHudBodySize,
                                engine::TextAnchor::MiddleRight, palette::kHudText, engine::FontStyle::Bold);
  }
  ui::hud_button(e, box, arena_names::kReturnButton, at({0, -224}, {340, 60}), std::string(kv_GameTexts::FinalOneMatch),
             ui::ButtonStyle::Primary, [&finish] { finish._ReturnButton(); });
  finish.Panel = &panel;
  panel.set_active(false);

  // A child of the canvas and not of the finish sheet, so closing the notice leaves the result as
  // it was.
  Entity& level_up = ui::stretch(e, canvas, "ArenaLevelUp");
  ui::dimmer(e, level_up, palette::kHudDim);
  ui::label(e, level_up, "Title", at({0, 40}, {700, 80}), "LEVEL UP", palette::kHudTitleSize + 12,
            engine::TextAnchor::MiddleCenter, palette::kHudAccent, engine::FontStyle::Bold);
  ui::hud_button(e, level_up, "LevelUpContinueButton", at({0, -80}, {280, 62}), "CONTINUE", ui::ButtonStyle::Primary,
             [&level_up] { level_up.set_active(false); });
  level_up.set_active(false);
  finish.levelUp = &level_up;
}

}  // namespace scenes
