#pragma once
// Builders for laid-out interface objects: the one widget kit of the menus (canvas units: at least
// 960x720, or 720x960 on a portrait window) and of the mission's HUD and overlays (1280x720).
// Each answers the new object (or its main component) so a scene builder can wire handlers.
// The plain builders draw in the menus' look; the hud_ ones, and `framed_card`, `slider` and
// `toggle`, in the HUD's (menu_style.hpp has both palettes' entries).
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_aspect_switch.hpp"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
class Entity;
class RadioGroup;
class Slider;
class Toggle;
}  // namespace engine

namespace kit::widgets {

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
/// The caption of a button made by `button` or `hud_button`, or null.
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

/// The mission canvas's reference layout (turned upright on a portrait window).
inline constexpr glm::vec2 kHudDesignSize{1280.0f, 720.0f};

/// An overlay canvas that always holds the whole kHudDesignSize layout, so the HUD's corners never
/// crowd each other; the spare room goes to the longer side.
engine::Entity& hud_canvas(engine::Engine& engine, std::string name, int sort_order = 0);
/// Adds a sprite picture ("round", "star", see engine/ui/sprites.hpp) tinted by `color` to `object`.
engine::Image& sprite_image(engine::Entity& object, glm::vec4 color, std::string_view sprite,
                            bool catches_presses = true);
/// A full-size dimmer named "Dimmer" that also keeps presses off whatever lies behind it.
engine::Entity& dimmer(engine::Engine& engine, engine::Entity& parent, glm::vec4 color);
/// A slate card with a thin lighter frame (the frame is its own picture, a "Face" child the slate).
engine::Entity& framed_card(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place);
/// A button in the HUD's look with a centred caption in a child named "Caption", sized to the
/// button's height and narrowed so no word breaks; `on_click` is bound to it.
engine::Button& hud_button(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                           std::string caption, ButtonStyle style, std::function<void()> on_click = {});
/// A horizontal slider from `min` to `max` with a track, an amber fill and a handle.
engine::Slider& slider(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                       float min, float max);
/// A toggle drawn as a pill with a caption; its amber check mark shows while it is on.
engine::Toggle& toggle(engine::Engine& engine, engine::Entity& parent, std::string name, const Place& place,
                       std::string caption, engine::RadioGroup* group);

/// A modal dialog: a full-screen dimming scrim named `name` holding a centred card named "Card",
/// which shrinks to fit a window too small for it. Answers the scrim (the object to show and hide).
engine::Entity& modal(engine::Engine& engine, engine::Entity& parent, std::string name, glm::vec2 card_size);
/// The card inside a modal made by `modal`.
engine::Entity& modal_card(engine::Entity& modal_object);

}  // namespace kit::widgets
