#include "scenes/guidance_widgets.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprites.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_aspect_switch.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/ui_rect.hpp"
#include "mission/enemy_marker.hpp"
#include "mission/mission_guidance.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"

#include <string>

namespace scenes {
namespace {

namespace ui = kit::widgets;
namespace palette = kit::style;
using engine::Entity;
using ui::Place;

// The rows of a controls table: move, look, fire, aim, reload, grenade, heal, pause.
constexpr int kHintRows = 8;

Place anchored(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) { return Place{anchor, pos, size, pivot}; }

/// A see-through HUD card that fades as a whole and never takes a press.
Entity& hud_card(engine::Engine& e, const char* name, Entity& parent) {
  Entity& card = e.create_entity(name, &parent);
  ui::image(card, palette::kHudGlass, false);
  auto& group = card.add<engine::UiGroup>();
  group.blocks_presses = false;
  group.interactable = false;
  return card;
}

/// `rows` action/control pairs from `top` down, `row_height` apart, inside `parent`'s left edge.
void table(engine::Engine& e, Entity& parent, float top, float row_height, float action_width, float control_width,
           int font, std::vector<mission::MissionGuidance::HintRowTexts>& rows) {
  for (int i = 0; i < kHintRows; ++i) {
    const float y = top - row_height * static_cast<float>(i);
    Entity& row = ui::rect(e, parent, "Row " + std::to_string(i + 1),
                           anchored({0, 1}, {0, 1}, {14, y}, {action_width + control_width, row_height}));
    mission::MissionGuidance::HintRowTexts texts;
    texts.action = &ui::label(e, row, kHintActionName, anchored({0, 0.5f}, {0, 0.5f}, {0, 0}, {action_width, row_height}),
                              "", font,
                              engine::TextAnchor::MiddleLeft, palette::kHudTextMuted, engine::FontStyle::Bold);
    texts.control = &ui::label(e, row, kHintControlName, anchored({0, 0.5f}, {0, 0.5f}, {action_width, 0}, {control_width, row_height}),
                               "", font,
                               engine::TextAnchor::MiddleLeft, palette::kHudText);
    // A long binding ("Mouse wheel down") shrinks rather than wrapping into the next row.
    if (engine::Text* control = texts.control.get()) {
      control->best_fit = true;
      control->min_size = 9;
      control->max_size = font;
    }
    rows.push_back(texts);
  }
}

engine::Text& caption(engine::Engine& e, Entity& parent, const char* text, float width) {
  return ui::label(e, parent, "Caption", anchored({0, 1}, {0, 1}, {14, -6}, {width, 18}), text, palette::kHudSmallSize - 2,
                   engine::TextAnchor::UpperLeft, palette::kHudAccent, engine::FontStyle::Bold);
}

}  // namespace

void build_guidance_hud(engine::Engine& e, Entity& hud, mission::MissionGuidance& guidance, mission::EnemyMarker& marker) {
  // The objective banner spans the top centre between the message list (which ends 344 units in
  // from the left) and the controls hint (which starts 344 units in from the right), so it
  // narrows on squarer screens instead of running into them; long lines shrink to fit.
  Entity& banner = hud_card(e, kObjectiveBannerName, hud);
  engine::UiRect::of(banner).set_layout({0, 1}, {1, 1}, {0.5f, 1}, {0, -104}, {-712, 68});
  // On a portrait window the loadout strip and the fire mode take the top rows: the banner goes
  // under them, across the screen, above the message list.
  auto& banner_place = banner.add<engine::UiAspectSwitch>();
  banner_place.wide = {{0, 1}, {1, 1}, {0.5f, 1}, {0, -104}, {-712, 68}};
  banner_place.tall = {{0, 1}, {1, 1}, {0.5f, 1}, {0, -198}, {-48, 66}};
  caption(e, banner, "OBJECTIVE", 200);
  engine::Text& line = ui::label(e, banner, kObjectiveTextName, Place{{0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 40.0f}}, "", 18, engine::TextAnchor::MiddleLeft,
                                 palette::kHudText, engine::FontStyle::Bold);
  engine::UiRect::of(line.entity()).set_layout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -11}, {-28, -30});
  line.best_fit = true;
  line.min_size = 11;
  line.max_size = 18;
  guidance.objectiveBanner = &banner;
  guidance.objectiveText = &line;

  // The controls hint, top right under the pause button, above the touch screen's crouch button.
  Entity& hint = hud_card(e, kControlsHintName, hud);
  engine::UiRect::of(hint).set_layout({1, 1}, {1, 1}, {1, 1}, {-24, -104}, {320, 166});
  // Portrait: beside the message list, under the banner.
  auto& hint_place = hint.add<engine::UiAspectSwitch>();
  hint_place.wide = {{1, 1}, {1, 1}, {1, 1}, {-24, -104}, {320, 166}};
  hint_place.tall = {{1, 1}, {1, 1}, {1, 1}, {-24, -274}, {320, 166}};
  caption(e, hint, "CONTROLS", 200);
  table(e, hint, -26, 17, 84, 210, palette::kHudSmallSize - 1, guidance.hintRows);
  guidance.controlsHint = &hint;

  // The way to the nearest soldier left, just under the crosshair where the eye already is
  // (clear of the auto-fire bar above it and of the touch buttons to the right).
  Entity& root = ui::rect(e, hud, kEnemyMarkerName, Place{{0.5f, 0.5f}, {0, -122}, {150, 44}});
  ui::sprite_image(root, palette::kHudGlass, std::string(engine::sprites::kPill), false);
  Entity& arrow = ui::rect(e, root, kEnemyMarkerArrowName, Place{{0.5f, 0.5f}, {-46, 0}, {34, 34}});
  ui::sprite_image(arrow, palette::kHudAccent, "icon_arrow", false);
  engine::Text& distance = ui::label(e, root, kEnemyMarkerDistanceName, Place{{0.5f, 0.5f}, {22, 0}, {92, 40}}, "", palette::kHudBodySize,
                                     engine::TextAnchor::MiddleLeft, palette::kHudText, engine::FontStyle::Bold);
  root.set_active(false);
  marker.marker = &root;
  marker.arrow = &arrow;
  marker.distanceText = &distance;
}

void build_pause_guidance(engine::Engine& e, Entity& card, glm::vec2 center, float width,
                          mission::MissionGuidance& guidance) {
  Entity& objective = ui::rect(e, card, kPauseObjectiveName, Place{{0.5f, 0.5f}, center + glm::vec2(0, 100), {width, 96}});
  caption(e, objective, "OBJECTIVE", width - 28);
  engine::Text& line = ui::label(e, objective, kObjectiveTextName, Place{{0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 40.0f}}, "", palette::kHudBodySize,
                                 engine::TextAnchor::UpperLeft, palette::kHudText, engine::FontStyle::Bold);
  engine::UiRect::of(line.entity()).set_layout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -12}, {-28, -28});
  line.best_fit = true;
  line.min_size = 12;
  line.max_size = palette::kHudBodySize;
  guidance.pauseObjective = &objective;
  guidance.pauseObjectiveText = &line;

  Entity& controls = ui::rect(e, card, kPauseControlsName, Place{{0.5f, 0.5f}, center + glm::vec2(0, -70), {width, 210}});
  caption(e, controls, "CONTROLS", width - 28);
  table(e, controls, -28, 22, 110, width - 138, palette::kHudSmallSize + 1, guidance.pauseRows);
}

}  // namespace scenes
