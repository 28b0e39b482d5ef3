/*
 * Shows a full-screen overlay while the house ad provider plays a rewarded clip, with a countdown,
 * a progress bar and a skip button. create() builds the widgets once and keeps pointers to the
 * three that change. The overlay has no timer: on_frame() reads the provider's clock through
 * refresh() and destroys the overlay once the provider stops showing. Skipping only tells the
 * provider, and the overlay closes by that same check.
 */
#include "rewards/house_clip_overlay.hpp"

#include "engine/advertising.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_rect.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"

#include <cmath>
#include <string>

namespace rewards {
namespace {

namespace style = kit::style;
namespace w = kit::widgets;
using engine::TextAnchor;

}  // namespace

HouseClipOverlay& HouseClipOverlay::create(engine::Engine& engine) {
  engine::Entity& root = w::canvas(engine, "HouseClipOverlay", kSortOrder);
  // Keeps a scene change during the clip from removing the overlay.
  engine.keep_across_scenes(root);
  auto& overlay = root.add<HouseClipOverlay>();

  w::fill(engine, root, "Backdrop", {0.039f, 0.047f, 0.059f, 1.0f});
  engine::Entity& band = engine.create_entity("Band", &root);
  engine::UiRect::of(band).set_layout({0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 10.0f}, {0.0f, 320.0f});
  w::image(band, style::kBackgroundBand);

  w::icon(engine, root, "VideoIcon", {{0.0f, 1.0f}, {32.0f, -38.0f}, {32.0f, 32.0f}, {0.0f, 1.0f}}, "icon_video",
          style::kAccent);
  w::label(engine, root, "Caption", {{0.0f, 1.0f}, {76.0f, -38.0f}, {400.0f, 32.0f}, {0.0f, 1.0f}}, "REWARDED VIDEO",
           style::kSmallSize, TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  w::label(engine, root, "Presents", {{0.5f, 0.5f}, {0.0f, 120.0f}, {900.0f, 30.0f}}, "A GRAYLOCK FIELD REPORT",
           style::kSmallSize, TextAnchor::MiddleCenter, style::kAccent, engine::FontStyle::Bold);
  w::label(engine, root, "Title", {{0.5f, 0.5f}, {0.0f, 60.0f}, {1000.0f, 70.0f}}, "GRAYLOCK OPERATIVE",
           style::kTitleSize + 12, TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  w::label(engine, root, "Tagline", {{0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 34.0f}},
           "Twenty missions. Two theatres. One operative.", style::kBodySize, TextAnchor::MiddleCenter,
           style::kTextMuted);

  engine::Entity& track = w::panel(engine, root, "ProgressTrack", {{0.5f, 0.5f}, {0.0f, -70.0f}, {640.0f, 10.0f}},
                                       style::kPanelRaised);
  // The fill covers the whole track and is cut horizontally by its fill amount, so progress needs
  // no resizing.
  engine::Entity& fill_object = w::stretch(engine, track, "ProgressFill");
  auto& fill_image = w::image(fill_object, style::kAccent, false);
  fill_image.type = engine::ImageType::Filled;
  fill_image.fill_method = engine::FillMethod::Horizontal;
  fill_image.set_fill_amount(0.0f);

  overlay.countdownText = &w::label(engine, root, "Countdown", {{0.5f, 0.5f}, {0.0f, -110.0f}, {640.0f, 32.0f}},
                                    "Reward in 5", style::kBodySize, TextAnchor::MiddleCenter, style::kText);
  overlay.progressFill = &fill_image;

  engine::Button& skip = w::button(engine, root, "SkipButton", {{1.0f, 1.0f}, {-32.0f, -32.0f}, {200.0f, 56.0f}},
                                   "Skip in 3", w::ButtonStyle::Secondary, style::kSmallSize + 2);
  // Stays disabled until refresh() sees that the provider allows skipping.
  skip.interactable = false;
  // Captures the overlay by reference; the button sits under the same root entity as the overlay
  // component.
  skip.on_click.add_listener([&overlay] { overlay._SkipButton(); });
  overlay.skipButton = &skip;

  // Refreshes at once, so the placeholder captions are replaced before the first on_frame().
  if (engine::HouseAdProvider* p = overlay.provider()) overlay.refresh(*p);
  return overlay;
}

// Looked up on each call and not stored; callers must handle null when no provider of this type is
// active.
engine::HouseAdProvider* HouseClipOverlay::provider() const {
  return engine::AdvertisingService::of(engine()).provider_as<engine::HouseAdProvider>();
}

void HouseClipOverlay::on_frame() {
  engine::HouseAdProvider* p = provider();
  // Covers a finished clip, a skipped one and a missing provider. The return matters, since `p`
  // may be null and the entity is already given up.
  if (!p || !p->is_showing()) {
    engine().destroy(entity());
    return;
  }
  refresh(*p);
}

void HouseClipOverlay::refresh(const engine::HouseAdProvider& p) {
  const double remaining = p.remaining();
  // Rounds up, so 4.2 seconds left reads 5 and 0 appears only when no time remains.
  const int whole_seconds = static_cast<int>(std::ceil(remaining));
  // Each widget is checked before use, so a missing one does not stop the others from updating.
  if (auto* t = countdownText.get()) t->text = "Reward in " + std::to_string(whole_seconds);
  if (auto* f = progressFill.get())
    f->set_fill_amount(static_cast<float>(p.elapsed() / engine::HouseAdProvider::kClipSeconds));
  if (auto* b = skipButton.get()) {
    b->interactable = p.can_skip();
    if (engine::Text* caption = kit::widgets::caption_of(b->entity())) {
      // Rounds up like the countdown. The number is shown only while skipping is not yet allowed,
      // so a value at or below zero after that point is not displayed.
      const int until_skip =
          static_cast<int>(std::ceil(engine::HouseAdProvider::kSkippableAfterSeconds - p.elapsed()));
      caption->text = p.can_skip() ? std::string("Skip") : "Skip in " + std::to_string(until_skip);
    }
  }
}

void HouseClipOverlay::_SkipButton() {
  if (engine::HouseAdProvider* p = provider()) p->skip();
}

}  // namespace rewards
