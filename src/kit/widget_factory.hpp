#pragma once
// Builders for laid-out interface objects in the menus' look (canvas units: at least 960x720,
// or 720x960 on a portrait window).
// Each answers the new object (or its main component) so a scene builder can wire handlers.
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_aspect_switch.hpp"

#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace frontend::widgets {

/// Where a rectangle sits in its parent: the anchor point (0..1 of the parent), the pivot's offset
/// from it and the size. The pivot defaults to the anchor point, so {1, 1} places by the
/// top-right corner.
struct Place {
  glm::vec2 anchor{0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{100.0f};
  glm::vec2 pivot{-1.0f};  // negative: the anchor point
};

enum class ButtonStyle { Primary, Secondary, Ghost, Danger };

/// The smallest canvas a menu screen is laid out for (turned upright on a portrait window).
inline constexpr glm::vec2 kDesignSize{960.0f, 720.0f};

/// A root overlay canvas of at least kDesignSize units, scaled so its shorter side fills the screen.
engine::Entity& canvas(engine::Engine& engine, std::string name, int sort_order = 0);
/// A laid-out empty object.
engine::Entity& rect(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place);
/// An object filling its parent, `inset` in from every edge.
engine::Entity& stretch(engine::Engine& engine, engine::Entity& parent, std::string name, float inset = 0.0f);
/// A plain-colour panel.
engine::Entity& panel(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                          glm::vec4 color);
/// A panel with rounded corners and a soft shadow (a sliced image): cards, dialogs, tiles.
engine::Entity& card(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                         glm::vec4 color);
/// An icon by sprite name ("icon_star", see engine/ui/sprites.hpp), tinted by `color`; never catches presses.
engine::Entity& icon(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                         std::string_view sprite, glm::vec4 color);
/// A full-size plain-colour panel.
engine::Entity& fill(engine::Engine& engine, engine::Entity& parent, std::string name, glm::vec4 color,
                         float inset = 0.0f);
/// Adds a plain-colour image to `object`.
engine::Image& image(engine::Entity& object, glm::vec4 color, bool catches_presses = true);
/// A label (never catches presses).
engine::Text& label(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                    std::string text, int font_size, engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft,
                    glm::vec4 color = glm::vec4(1.0f), engine::FontStyle style = engine::FontStyle::Normal);
/// A button with a centred caption in a child named "Label".
engine::Button& button(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                       std::string caption, ButtonStyle style = ButtonStyle::Secondary, int font_size = 22);
/// The caption of a button made by `button`, or null.
engine::Text* caption_of(engine::Entity& button_object);
/// A thin line (a divider or a frame edge).
engine::Entity& line(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                         glm::vec4 color);
/// The placement a Place describes.
engine::UiAspectSwitch::Placement placement(const Place& place);
/// Gives `object` one placement on wide canvases and another on tall (portrait) ones.
engine::UiAspectSwitch& adapt(engine::Entity& object, const engine::UiAspectSwitch::Placement& wide,
                              const engine::UiAspectSwitch::Placement& tall);
engine::UiAspectSwitch& adapt(engine::Entity& object, const Place& wide, const Place& tall);

/// A modal dialog: a full-screen dimming scrim named `name` holding a centred card named "Card",
/// which shrinks to fit a window too small for it. Answers the scrim (the object to show and hide).
engine::Entity& modal(engine::Engine& engine, engine::Entity& parent, std::string name, glm::vec2 card_size);
/// The card inside a modal made by `modal`.
engine::Entity& modal_card(engine::Entity& modal_object);

}  // namespace frontend::widgets
