#pragma once
// What the builders of the "GamePlay 1" scene share: the scene's handles while it is made, the
// placement helpers and the panels' builders (gameplay_hud_panel.cpp, gameplay_pause_panel.cpp,
// gameplay_settings_panel.cpp and the result panels of gameplay_results.cpp). Internal to
// gameplay_*.cpp.
#include "engine/entity.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Engine;
class Text;
}  // namespace engine

namespace frontend {
class RenderingOpt;
}
namespace mission {
class GameplayController;
class GameplayShop;
class GameplayReward;
class MissionGuidance;
class EnemyMarker;
}  // namespace mission

namespace scenes::gameplay_parts {

namespace ui = kit::widgets;
namespace palette = kit::style;
using engine::Entity;
using ui::ButtonStyle;
using ui::Place;

// Sounds of the mission's interface, by name and length in seconds.
inline constexpr const char* kCompleteClip = "mission_complete";
inline constexpr const char* kSettingClip = "ui_setting_open";
inline constexpr const char* kBackClip = "ui_setting_close";
inline constexpr const char* kOtherClip = "ui_click";
inline constexpr const char* kMusicClip = "mission_music";
inline constexpr const char* kMedalClip = "levelup_medal";
inline constexpr const char* kPreviousClip = "levelup_previous";
inline constexpr const char* kNextClip = "levelup_next";

struct Scene {
  engine::Engine& engine;
  mission::GameplayController& controller;
  mission::GameplayShop& shop;
  mission::GameplayReward& reward;
  mission::MissionGuidance& guidance;
  mission::EnemyMarker& marker;
  Entity& canvas;
};

inline Place at(glm::vec2 pos, glm::vec2 size) { return Place{{0.5f, 0.5f}, pos, size}; }
inline Place anchored(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
  return Place{anchor, pos, size, pivot};
}

/// A full-screen overlay panel under the canvas, inactive until the controller shows it.
Entity& overlay(Scene& s, const char* name, bool dim, glm::vec4 dim_color = palette::kHudDim);
/// A card that shrinks to fit a window too small for it (a portrait one).
Entity& fitted_card(Scene& s, const std::string& name, Entity& parent, glm::vec2 size);
/// A card's title across its width, `y` above its centre.
engine::Text& title(Scene& s, Entity& parent, const std::string& text, float y, glm::vec4 color = palette::kHudAccent);

/// The HUD's widgets on `panel`, wired to the kit's parts on `kit_hud` (gameplay_hud_panel.cpp).
void build_hud(Scene& s, Entity& kit_hud, Entity& panel);
/// The pause panel (gameplay_pause_panel.cpp).
Entity& build_pause(Scene& s);
/// The settings panel (gameplay_settings_panel.cpp).
Entity& build_settings(Scene& s);

Entity& build_complete_label(Scene& s);
Entity& build_complete_panel(Scene& s);
Entity& build_fail_label(Scene& s);
Entity& build_fail_panel(Scene& s);
Entity& build_shop(Scene& s);
Entity& build_rate_us(Scene& s);
Entity& build_loading(Scene& s);
void build_reward_overlay(Scene& s);
/// The settings' column of the view (field of view, render scale, invert look), its top-left
/// corner at (`left`, `top`) from the card's centre.
void build_view_settings(Scene& s, Entity& box, float left, float top);
/// The scenery switches of the mission (made on first use; build_scenery_options fills them).
frontend::RenderingOpt& scenery_switches(engine::Engine& e);
/// Shows or hides every lamp group of the switches.
void set_lamps(frontend::RenderingOpt& scenery, bool on);
/// After the levels: their lamps as the switches' elements (off when "LampsOff" says so) and, at
/// the lowest quality, plainer materials for their surfaces.
void build_scenery_options(engine::Engine& e);
/// A tap target on `hud` for each terminal of the built levels.
void build_terminal_taps(engine::Engine& e, Entity& hud);
void build_level_up(Scene& s, Entity& complete_panel, Entity& fail_panel, Entity& health_canvas);

}  // namespace scenes::gameplay_parts
