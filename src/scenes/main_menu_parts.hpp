#pragma once
// What the builders of the "MainMenu" scene share: the scene's handles while it is made, and
// placement helpers in canvas units (y down from a parent's top edge, as a layout is read).
// Internal to main_menu_*.cpp.
#include "campaign/level_manager.hpp"
#include "campaign/mission_controller.hpp"
#include "core/link_settings.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_aspect_switch.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/main_menu_manager.hpp"
#include "kit/menu_style.hpp"
#include "frontend/screen_availability.hpp"
#include "kit/widget_factory.hpp"

#include <functional>
#include <string>

namespace scenes::menu_parts {

namespace style = kit::style;
namespace w = kit::widgets;
using engine::Entity;
using engine::TextAnchor;
using Placement = engine::UiAspectSwitch::Placement;
using w::ButtonStyle;
using w::Place;

/// Placed by the top-left corner, `x` right and `y` down from the parent's top-left corner.
inline Place top_left(float x, float y, float width, float height) {
  return {{0.0f, 1.0f}, {x, -y}, {width, height}, {0.0f, 1.0f}};
}
/// Placed by the centre, offset from the parent's centre.
inline Place centred(float x, float y, float width, float height) { return {{0.5f, 0.5f}, {x, y}, {width, height}}; }
/// As wide as the parent less `left` and `right`, `height` high, its top `y` below the parent's top.
inline Placement across(float left, float right, float y, float height) {
  return {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {left, -y}, {-(left + right), height}};
}

inline void set_layout(Entity& object, const Placement& p) {
  engine::UiRect::of(object).set_layout(p.anchor_min, p.anchor_max, p.pivot, p.anchor_offset, p.size_offset);
}

/// Everything the builders share while the scene is made.
struct Menu {
  engine::Engine& engine;
  frontend::MainMenuManager& manager;
  engine::SoundSource& effects;
  frontend::ScreenAvailability screens;
  core::LinkSettings links;
  Entity* canvas = nullptr;

  engine::Button& button(Entity& parent, std::string name, const Place& place, std::string caption, ButtonStyle look,
                         std::function<void()> on_click, int font_size = style::kBodySize);
  engine::Text& label(Entity& parent, std::string name, const Place& place, std::string text, int size,
                      TextAnchor alignment = TextAnchor::MiddleLeft, glm::vec4 color = style::kText,
                      engine::FontStyle font = engine::FontStyle::Normal);
  /// A label laid out by `placement` (a row across its parent, say).
  engine::Text& label_at(Entity& parent, std::string name, const Placement& placement, std::string text, int size,
                         TextAnchor alignment = TextAnchor::MiddleLeft, glm::vec4 color = style::kText,
                         engine::FontStyle font = engine::FontStyle::Normal);
  /// A modal dialog (scrim and card) with a title and a body line; answers the scrim.
  Entity& dialog(Entity& parent, std::string name, glm::vec2 size, std::string title, std::string body);
};

/// A popup behaviour that unfolds a panel vertically and folds it away when the panel switch closes it.
kit::Popup& add_popup(Entity& panel);

struct CampaignPanel {
  Entity* panel;
  campaign::MissionController* briefing;
  campaign::LevelManager* levels;
};

/// The home panel (panel 1): the top bar, the title, the actions, the links.
Entity& build_home(Menu& m);
/// The multiplayer panel (panel 7): the lobby of the room servers.
Entity& build_multiplayer_panel(Menu& m);
/// The campaign entry (panel 5): the level list with the briefing beside (or below) it.
CampaignPanel build_campaign(Menu& m, Entity& home, Entity& loading_panel);
/// The callsign dialog (name_entry_panel.cpp).
Entity& build_name_entry(Menu& m);
/// The welcome offer's two pages (welcome_offer_panel.cpp); the manager keeps the dialog.
void build_welcome_offer(Menu& m);
/// The question before quitting (quit_panel.cpp).
Entity& build_quit(Menu& m);
/// The banner of a player removed from the multiplayer room (multiplayer_warning_panel.cpp).
Entity& build_warning(Menu& m);
/// The mission loading panel (menu_loading_panel.cpp): its own root canvas, so it can outlive the
/// menu while the mission loads.
Entity& build_loading_panel(engine::Engine& engine);

}  // namespace scenes::menu_parts
