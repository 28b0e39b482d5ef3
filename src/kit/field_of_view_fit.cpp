/*
 * Turns the saved horizontal setting into a vertical angle for the current window shape, and
 * touches the camera only when that angle has changed.
 */
#include "kit/field_of_view_fit.hpp"

#include "core/saved_keys.hpp"
#include "engine/camera/camera.hpp"
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "core/look_settings.hpp"

#include <cmath>

namespace kit {

void FieldOfViewFit::on_start() { fit(); }

void FieldOfViewFit::on_frame() { fit(); }

void FieldOfViewFit::fit() {
  const engine::Prefs& prefs = engine().prefs();
  if (!core::keys::kFieldOfView.exists(prefs)) return;
  engine::Camera* camera = entity().find<engine::Camera>();
  if (!camera) return;
  const engine::Screen& screen = engine::Screen::of(engine());
  // A window of zero height passes on an aspect of 0 instead of dividing by zero.
  const float aspect = screen.height() > 0 ? static_cast<float>(screen.width()) / static_cast<float>(screen.height()) : 0.0f;
  const float vertical = vertical_field_of_view(core::keys::kFieldOfView.read(prefs), aspect);
  // Compared with the last value applied here, not with the camera's own, so a change made to the
  // camera elsewhere is not undone.
  if (std::fabs(vertical - applied_) < 1e-4f) return;
  camera->set_field_of_view(vertical);
  applied_ = vertical;
}

}  // namespace kit
