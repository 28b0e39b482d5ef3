#pragma once
// The mission screens' look and the small widget factory the "GamePlay 1" builder lays them out
// with: dark slate cards, one amber accent for the action the player most likely wants, white type
// in three sizes. Positions are canvas units of the 1280x720 reference layout (x right, y up),
// relative to the parent's centre unless an anchor says otherwise.
#include "engine/ui/text.hpp"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class Button;
class Engine;
class Entity;
class Image;
class Slider;
class Toggle;
class RadioGroup;
}  // namespace engine

namespace mission::ui {

inline constexpr glm::vec4 kSlate{0.105f, 0.125f, 0.155f, 0.96f};
inline constexpr glm::vec4 kSlateRaised{0.18f, 0.21f, 0.26f, 1.0f};
inline constexpr glm::vec4 kSlateLine{0.27f, 0.31f, 0.37f, 1.0f};
inline constexpr glm::vec4 kAmber{1.0f, 0.69f, 0.18f, 1.0f};
inline constexpr glm::vec4 kAmberDark{0.16f, 0.11f, 0.03f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kMuted{0.68f, 0.72f, 0.78f, 1.0f};
inline constexpr glm::vec4 kDim{0.02f, 0.03f, 0.05f, 0.62f};
inline constexpr glm::vec4 kDanger{0.86f, 0.24f, 0.2f, 1.0f};
inline constexpr glm::vec4 kHudGlass{0.07f, 0.09f, 0.12f, 0.55f};

inline constexpr int kTitleSize = 40;
inline constexpr int kHeadingSize = 26;
inline constexpr int kBodySize = 20;
inline constexpr int kSmallSize = 15;

/// Where a rectangle sits in its parent: an anchor point of the parent (0..1 each way), the
/// rectangle's own pivot, the offset of the pivot from the anchor, and the size.
struct Place {
  glm::vec2 pos{0.0f};
  glm::vec2 size{100.0f, 40.0f};
  glm::vec2 anchor{0.5f};
  glm::vec2 pivot{0.5f};
};

enum class ButtonStyle { Primary, Secondary, Quiet, Danger };

/// An overlay canvas that holds the whole 1280x720 reference layout (720x1280 on a portrait window).
engine::Entity& canvas(engine::Engine& engine, const std::string& name, int sort_order);
/// A bare rectangle (no graphic: presses pass through it).
engine::Entity& rect(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                         const Place& place);
/// A rectangle stretched over its whole parent.
engine::Entity& stretch(engine::Engine& engine, const std::string& name, engine::Entity& parent);
/// Adds a plain-colour (or sprite) picture to `object`.
engine::Image& image(engine::Entity& object, glm::vec4 color, const std::string& sprite = {},
                     bool catches_presses = true);
/// A stretched dimmer that also keeps presses off whatever lies behind it.
engine::Entity& dimmer(engine::Engine& engine, engine::Entity& parent, glm::vec4 color = kDim);
/// A slate card with a thin lighter frame.
engine::Entity& card(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                         const Place& place);
engine::Text& label(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                    const std::string& text, const Place& place, int font_size = kBodySize,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, glm::vec4 color = kWhite,
                    engine::FontStyle style = engine::FontStyle::Normal);
/// A button with a centred caption; `on_click` is bound to it.
engine::Button& button(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                       const std::string& caption, const Place& place, ButtonStyle style,
                       std::function<void()> on_click = {});
/// A horizontal slider from `min` to `max` with a track, an amber fill and a handle.
engine::Slider& slider(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                       const Place& place, float min, float max);
/// A toggle drawn as a pill with a caption; its amber check mark shows while it is on.
engine::Toggle& toggle(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                       const std::string& caption, const Place& place, engine::RadioGroup* group);

/// The caption of a button made by `button`, or null.
engine::Text* caption_of(engine::Entity& button_object);

}  // namespace mission::ui
