/*
 * Recolours two icons on clicks: the clicked field's icon turns active, while the other returns to
 * the default only if its field is empty, so a filled field keeps its colour.
 */
#include "frontend/input_field_control.hpp"

namespace frontend {
namespace {

// A missing field counts as empty.
bool is_empty(const engine::WeakRef<engine::TextField>& field) {
  const engine::TextField* f = field.get();
  return !f || f->text().empty();
}

void tint(const engine::WeakRef<engine::Image>& icon, glm::vec4 color) {
  if (engine::Image* i = icon.get()) i->color = color;
}

}  // namespace

void InputFieldControl::ClickEmail() {
  tint(iconEmail, activeColor);
  if (is_empty(passwordText)) tint(iconPassword, defultColor);
}

void InputFieldControl::ClickPassword() {
  tint(iconPassword, activeColor);
  if (is_empty(emailText)) tint(iconEmail, defultColor);
}

void InputFieldControl::InputCheck() {
  if (is_empty(emailText)) tint(iconEmail, defultColor);
  if (is_empty(passwordText)) tint(iconPassword, defultColor);
}

}  // namespace frontend
