#pragma once
// Tints the icons beside the name entry's two fields: the field being edited gets the active
// colour, an empty one the default colour. Nothing typed is read or sent anywhere.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_field.hpp"

#include <glm/glm.hpp>

namespace frontend {

class InputFieldControl : public engine::Component {
 public:
  engine::WeakRef<engine::Image> iconEmail;
  engine::WeakRef<engine::Image> iconPassword;
  glm::vec4 defultColor{0.6f, 0.65f, 0.7f, 1.0f};
  glm::vec4 activeColor{1.0f, 0.69f, 0.125f, 1.0f};
  engine::WeakRef<engine::TextField> emailText;
  engine::WeakRef<engine::TextField> passwordText;

  void ClickEmail();
  void ClickPassword();
  void InputCheck();
};

}  // namespace frontend
