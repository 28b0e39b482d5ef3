/*
 * Polls for save problems after each frame and shows or hides a banner to match. install builds
 * the canvas, band and label once and hands back the live notice on later calls. From then on
 * after_frame drives refresh, which compares the new message with shown_ and touches the log and
 * the widgets only when it differs.
 */
#include "frontend/save_notice.hpp"

#include "core/game_services.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"

namespace frontend {

namespace w = kit::widgets;

SaveNotice& SaveNotice::install(engine::Engine& engine) {
  // A notice that is already being destroyed counts as none, so a new one is built instead of
  // returning one about to vanish.
  if (SaveNotice* live = Instance.get(); live && !live->is_destroying()) return *live;
  engine::Entity& root = w::canvas(engine, "SaveNotice", kSortOrder);
  engine.keep_across_scenes(root);
  auto& notice = root.add<SaveNotice>();
  // A band along the top edge that never catches a press, so play goes on beneath it.
  engine::Entity& band = w::panel(engine, root, "Banner", {{0.5f, 1.0f}, {0.0f, -12.0f}, {760.0f, 52.0f}, {0.5f, 1.0f}},
                                  kit::style::kDanger);
  if (auto* image = band.find<engine::Image>()) image->catches_presses = false;
  notice.text = &w::label(engine, band, "Message", {{0.5f, 0.5f}, {0.0f, 0.0f}, {720.0f, 44.0f}}, "", kit::style::kBodySize,
                          engine::TextAnchor::MiddleCenter, kit::style::kText, engine::FontStyle::Bold);
  notice.banner = &band;
  // Only the band is switched off; the component sits on the root, which stays active.
  band.set_active(false);
  return notice;
}

std::string SaveNotice::message_for(const std::string& reason) { return "Progress cannot be saved: " + reason; }

void SaveNotice::on_create() { engine::register_single_instance(Instance, *this); }

void SaveNotice::after_frame() { refresh(); }

void SaveNotice::refresh() {
  engine::Engine& e = engine();
  std::optional<std::string> reason = e.prefs().save_problem();
  // The document store is asked only when the key store reports nothing, so with both failing the
  // key store's reason is shown.
  if (!reason) reason = core::GameServices::of(e).data_files().save_problem();
  std::optional<std::string> message;
  if (reason) message = message_for(*reason);
  // At start both are empty, so a healthy run returns here and never logs that saving has resumed.
  // A change from one reason to another does pass, and warns again with the new text.
  if (message == shown_) return;
  shown_ = message;
  if (shown_) engine::log::warn("{}", *shown_);
  else engine::log::info("progress is being saved again");
  if (auto* t = text.get()) t->text = shown_.value_or("");
  if (auto* b = banner.get()) b->set_active(shown_.has_value());
}

}  // namespace frontend
