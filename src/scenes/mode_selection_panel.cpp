/*
 * Builds the offline practice panel as a modal card of buttons and texts. Two components on the
 * panel share the work: ModeSelection receives the button presses and holds the texts that show
 * the current choice, while MultiPlayerController holds the cards, the sounds and the music source
 * for the reveal. The order in which the cards are created is their order in the reveal list. The
 * texts for the choice and the bot count are created empty and handed to ModeSelection.
 */
#include "scenes/mode_selection_panel.hpp"

#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "kit/menu_style.hpp"
#include "frontend/mode_selection.hpp"
#include "frontend/multi_player_controller.hpp"
#include "kit/widget_factory.hpp"
#include "kit/bot_skill.hpp"

#include <functional>
#include <string>

namespace scenes {
namespace {

namespace style = kit::style;
namespace w = kit::widgets;
namespace names = mode_selection_names;
using engine::Entity;
using engine::TextAnchor;

// Measures from the parent's top-left corner with y counted downwards, hence the minus sign:
// top_left(32, 24, ...) puts the widget's own top-left corner 32 to the right and 24 down.
w::Place top_left(float x, float y, float width, float height) { return {{0.0f, 1.0f}, {x, -y}, {width, height}, {0.0f, 1.0f}}; }

engine::Button& button(engine::Engine& e, Entity& parent, std::string name, const w::Place& place, std::string caption,
                       w::ButtonStyle look, std::function<void()> on_click, int font = style::kSmallSize + 2) {
  engine::Button& b = w::button(e, parent, std::move(name), place, std::move(caption), look, font);
  b.on_click.add_listener(std::move(on_click));
  return b;
}

}  // namespace

Entity& build_mode_selection_panel(engine::Engine& e, Entity& canvas, engine::SoundSource& music,
                                   engine::SoundSource& effects) {
  Entity& panel = w::modal(e, canvas, names::kPanel, {960.0f, 600.0f});
  Entity& card = w::modal_card(panel);
  // The button callbacks below hold a reference to this component, so it must stay on the panel
  // for as long as the buttons can be pressed.
  auto& modes = panel.add<frontend::ModeSelection>();
  auto& reveal = panel.add<frontend::MultiPlayerController>();
  reveal.MusicSource = &music;
  reveal.GlobalSource = &effects;
  reveal.CardsClip = engine::make_sound_clip("ui/cards", 3.0f);

  w::label(e, card, "Title", top_left(32.0f, 24.0f, 600.0f, 40.0f), "OFFLINE PRACTICE", style::kHeadingSize,
           TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  w::label(e, card, "Body", top_left(32.0f, 68.0f, 896.0f, 28.0f),
           "Fight bots alone or in teams. Delta wears amber, Recon teal. Hold Tab for the scores.", style::kSmallSize,
           TextAnchor::MiddleLeft, style::kTextMuted);

  // The ten cards, revealed one by one when the panel opens.
  std::size_t next_card = 0;
  // Creates a card and puts it in the next free slot of reveal.Cards. Two modes, two levels, five
  // skills and quick play fill ten slots; another card or skill needs room in that array, as the
  // index isn't checked.
  auto card_button = [&](const std::string& name, float x, float y, float width, const std::string& caption,
                         std::function<void()> on_click) {
    engine::Button& b = button(e, card, name, top_left(x, y, width, 64.0f), caption, w::ButtonStyle::Secondary,
                               std::move(on_click));
    reveal.Cards[next_card++] = &b.entity();
  };
  card_button(names::kFreeForAllCard, 32.0f, 112.0f, 212.0f, "FREE FOR ALL", [&modes] { modes._FreeForAllButton(); });
  card_button(names::kTeamDeathMatchCard, 256.0f, 112.0f, 212.0f, "TEAM DEATHMATCH",
              [&modes] { modes._TeamDeathMatchButton(); });
  card_button(names::kHarbourCard, 492.0f, 112.0f, 212.0f, "HARBOUR DEPOT", [&modes] { modes._LevelButton(1); });
  card_button(names::kDesertCard, 716.0f, 112.0f, 212.0f, "DESERT OUTPOST", [&modes] { modes._LevelButton(2); });
  // Cards are 168 wide at steps of 180, leaving gaps of 12. With five skills the last starts at 32
  // + 4 * 180 = 752 and ends at 920, within the card's right margin at 928. A sixth would not fit
  // in the row.
  for (int skill = 0; skill < kit::kBotSkillCount; ++skill) {
    std::string caption(kit::bot_skill_profile(skill).name);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char& c : caption) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    card_button(std::string(names::kSkillCard) + " " + std::to_string(skill), 32.0f + 180.0f * static_cast<float>(skill),
                196.0f, 168.0f, caption, [&modes, skill] { modes._SkillButton(skill); });
  }
  card_button(names::kQuickPlayCard, 32.0f, 280.0f, 436.0f, "QUICK PLAY", [&modes] { modes._QuickPlayButton(); });

  // The bot count.
  button(e, card, names::kFewerBotsButton, top_left(492.0f, 280.0f, 64.0f, 64.0f), "-", w::ButtonStyle::Secondary,
         [&modes] { modes._FewerBotsButton(); }, style::kHeadingSize);
  modes.botsText = &w::label(e, card, "BotsText", top_left(564.0f, 280.0f, 292.0f, 64.0f), "", style::kBodySize,
                             TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  button(e, card, names::kMoreBotsButton, top_left(864.0f, 280.0f, 64.0f, 64.0f), "+", w::ButtonStyle::Secondary,
         [&modes] { modes._MoreBotsButton(); }, style::kHeadingSize);

  // What is chosen now.
  const char* captions[3] = {"MODE", "LEVEL", "SKILL"};
  // Runs parallel to captions: entry i is the reference that receives the text under caption i, so
  // both arrays must keep the same order.
  engine::WeakRef<engine::Text>* fields[3] = {&modes.modeText, &modes.levelText, &modes.skillText};
  for (int i = 0; i < 3; ++i) {
    // Three columns, starting at 32, 332 and 632.
    const float x = 32.0f + 300.0f * static_cast<float>(i);
    w::label(e, card, std::string(captions[i]) + "Caption", top_left(x, 372.0f, 280.0f, 24.0f), captions[i],
             style::kSmallSize - 1, TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
    *fields[i] = &w::label(e, card, std::string(captions[i]) + "Choice", top_left(x, 398.0f, 280.0f, 34.0f), "",
                           style::kBodySize, TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
  }

  button(e, card, names::kBackButton, {{0.0f, 0.0f}, {32.0f, 32.0f}, {232.0f, 60.0f}, {0.0f, 0.0f}}, "BACK",
         w::ButtonStyle::Ghost, [&modes] { modes._BackButton(); });
  // Calls the same handler as the quick play card, so a change to _QuickPlayButton affects both.
  // The negative x insets the button from the card's right edge.
  button(e, card, names::kStartMatchButton, {{1.0f, 0.0f}, {-32.0f, 32.0f}, {300.0f, 60.0f}, {1.0f, 0.0f}},
         "START MATCH", w::ButtonStyle::Primary, [&modes] { modes._QuickPlayButton(); }, style::kBodySize);
  return panel;
}

}  // namespace scenes
