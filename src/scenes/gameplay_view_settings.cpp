// The mission settings' right column: field of view, render scale and invert look, built with the
// menus' widget kit and wired to mission::ViewSettings.
#include "core/look_settings.hpp"
#include "core/saved_keys.hpp"
#include "core/saved_value_text.hpp"
#include "engine/engine.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_rect.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"
#include "mission/gameplay_controller.hpp"
#include "frontend/rendering_opt.hpp"
#include "mission/view_settings.hpp"
#include "scenes/gameplay_parts.hpp"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <string>

namespace scenes::gameplay_parts {
namespace {

namespace style = kit::style;
namespace w = kit::widgets;
namespace keys = core::keys;
using engine::TextAnchor;

// Captions and controls share this width, so a column starting at `left` has straight edges on
// both sides.
constexpr float kWidth = 240.0f;
constexpr float kCaptionHeight = 30.0f;
constexpr float kControlHeight = 40.0f;

// A caption with the saved value at its right, placed by its top-left corner from the card's centre.
void caption(engine::Engine& e, Entity& box, const char* name, const char* text, glm::vec2 top_left,
             std::function<std::string(const engine::Prefs&)> value) {
  // The row hangs from its top-left corner, and its width is split 62 to 38 between the caption
  // and the value: about 149 and 91 units.
  Entity& row = w::rect(e, box, name, {{0.5f, 0.5f}, top_left, {kWidth, kCaptionHeight}, {0.0f, 1.0f}});
  w::label(e, row, "Caption", {{0.0f, 0.5f}, {0.0f, 0.0f}, {kWidth * 0.62f, kCaptionHeight}, {0.0f, 0.5f}}, text,
           style::kBodySize - 2, TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  engine::Text& shown = w::label(e, row, "Value", {{1.0f, 0.5f}, {0.0f, 0.0f}, {kWidth * 0.38f, kCaptionHeight}, {1.0f, 0.5f}},
                                 "", style::kBodySize - 2, TextAnchor::MiddleRight, style::kText, engine::FontStyle::Bold);
  // The text starts empty; the binding is given the function that words the saved value, so each
  // row decides its own unit and fallback.
  core::SavedValueText::bind(shown, std::move(value));
}

// The kit's slider, so both columns of the panel look alike; whole numbers (degrees, per cent).
engine::Slider& slider(engine::Engine& e, Entity& box, const char* name, glm::vec2 top_left, float min, float max) {
  engine::Slider& s = w::slider(e, box, name, {{0.5f, 0.5f}, top_left, {kWidth, kControlHeight}, {0.0f, 1.0f}}, min, max);
  // Listeners therefore receive values such as 75, never 75.4.
  s.set_whole_numbers(true);
  return s;
}

// A toggle drawn as a raised pill; an amber bar under its caption shows while it is on.
engine::Toggle& toggle(engine::Engine& e, Entity& box, const char* name, const char* caption, glm::vec2 top_left) {
  Entity& object = w::rect(e, box, name, {{0.5f, 0.5f}, top_left, {kWidth, 44.0f}, {0.0f, 1.0f}});
  w::image(object, style::kPanelRaised);
  Entity& check = e.create_entity("Checkmark", &object);
  // Stretched along the whole bottom edge of the pill and 5 units high: the anchors span the
  // width, so the size adds nothing to it.
  engine::UiRect::of(check).set_layout({0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 5.0f});
  engine::Image& mark = w::image(check, style::kAccent, false);
  w::label(e, object, "Label", {{0.5f, 0.5f}, {0.0f, 2.0f}, {kWidth - 12.0f, 36.0f}}, caption, style::kSmallSize,
           TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  auto& t = object.add<engine::Toggle>();
  // Ties the bar to the toggle's state; without this it would be a plain image that the toggle
  // does not know about.
  t.set_checkmark(&mark);
  return t;
}

// Rounds before the cast, which alone would cut the fraction off: a share of 0.749 shows as 75%,
// not 74%.
std::string percent(float share) { return fmt::format("{}%", static_cast<int>(std::lround(share * 100.0f))); }

}  // namespace

// Lays out four rows, 96 units apart from `top` down: with 185 they start at 185, 89, -7 and -103.
// The first three are handed to a ViewSettings added to the controller's entity; the lamps row
// handles its own state. The sound source and clip are taken from the controller right here, so
// they must be set on it before this runs.
void build_view_settings(Scene& s, Entity& box, float left, float top) {
  engine::Engine& e = s.engine;
  auto& view = s.controller.entity().add<mission::ViewSettings>();
  view.audioPlay = s.controller._audioSource;
  view.otherClip = s.controller.otherClip;
  // The listeners belong to the widgets, not to the component, so they hold it weakly and do
  // nothing once it is gone.
  engine::WeakRef<mission::ViewSettings> ref(&view);

  caption(e, box, "FieldOfViewRow", "Field of view", {left, top}, [](const engine::Prefs& p) {
    return fmt::format("{} DEG", static_cast<int>(std::lround(keys::kFieldOfView.read(p, mission::ViewSettings::kDefaultFieldOfView))));
  });
  // A control starts where its caption ends, 30 units lower; with its own 40 units, 26 of the
  // row's 96 remain as a gap.
  engine::Slider& fov = slider(e, box, "FieldOfViewSlider", {left, top - kCaptionHeight}, kit::kMinFieldOfView,
                               kit::kMaxFieldOfView);
  fov.on_value_changed.add_listener([ref](float v) {
    if (auto* v_ = ref.get()) v_->_FieldOfViewSlider(v);
  });
  view.fieldOfViewSlider = &fov;

  const float second = top - 96.0f;
  caption(e, box, "RenderScaleRow", "Render scale", {left, second},
          [](const engine::Prefs& p) { return percent(keys::kRenderScale.read(p, 1.0f)); });
  // The slider runs in per cent while the saved value is a share, so 0.75 is captioned as 75%. The
  // listener passes the per cent on as it is, which leaves the conversion to ViewSettings.
  engine::Slider& scale = slider(e, box, "RenderScaleSlider", {left, second - kCaptionHeight}, 50.0f, 100.0f);
  scale.on_value_changed.add_listener([ref](float v) {
    if (auto* v_ = ref.get()) v_->_RenderScaleSlider(v);
  });
  view.renderScaleSlider = &scale;

  const float third = second - 96.0f;
  caption(e, box, "InvertLookRow", "Invert look", {left, third}, [](const engine::Prefs& p) {
    return std::string(keys::kInvertLook.is_set(p) ? "ON" : "OFF");
  });
  engine::Toggle& invert = toggle(e, box, "InvertLookToggle", "UP IS DOWN", {left, third - kCaptionHeight - 4.0f});
  invert.on_value_changed.add_listener([ref](bool on) {
    if (auto* v_ = ref.get()) v_->_InvertLookToggle(on);
  });
  view.invertLook = &invert;

  // The level's lamps, a scenery switch: off, only the sun lights the level (less to draw).
  const float fourth = third - 96.0f;
  // The saved key means "lamps off", so the wording is the reverse of the key, and an unset key
  // reads as ON.
  caption(e, box, "LampsRow", "Lamps", {left, fourth},
          [](const engine::Prefs& p) { return std::string(keys::kLampsOff.is_set(p) ? "OFF" : "ON"); });
  engine::Toggle& lamps = toggle(e, box, "LampsToggle", "SHOW LAMPS", {left, fourth - kCaptionHeight - 4.0f});
  // Set without notifying, and before the listener is added, so that building the panel neither
  // plays the click nor writes the setting back.
  lamps.set_is_on_without_notify(!keys::kLampsOff.is_set(e.prefs()));
  // Finds the existing switch object or creates it, so this panel and build_scenery_options share
  // one, whichever runs first.
  frontend::RenderingOpt& scenery = scenery_switches(e);
  engine::WeakRef<frontend::RenderingOpt> scenery_ref(&scenery);
  engine::Engine* engine = &e;
  lamps.on_value_changed.add_listener([engine, ref, scenery_ref](bool on) {
    if (auto* v_ = ref.get(); v_ && v_->audioPlay && v_->otherClip) v_->audioPlay->play_once(v_->otherClip);
    // Inverted like the caption: on stores 0, off stores 1. The choice is saved even if the
    // scenery object is gone.
    keys::kLampsOff.write(engine->prefs(), on ? 0 : 1);
    // set_lamps touches just the elements whose state differs from `on`, and it reads the list at
    // the time of the press, so lamps registered after this panel was built are switched too.
    if (auto* s = scenery_ref.get()) set_lamps(*s, on);
  });
}

}  // namespace scenes::gameplay_parts
