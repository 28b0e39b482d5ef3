// The callsign dialog of the main menu.
#include "scenes/main_menu_parts.hpp"
#include "scenes/widget_names.hpp"

#include "engine/ui/text_field.hpp"

#include <string>

namespace scenes::menu_parts {

namespace names = main_menu_names;
using frontend::MainMenuManager;

Entity& build_name_entry(Menu& m) {
  MainMenuManager& mm = m.manager;
  Entity& panel = m.dialog(*m.canvas, "NameEntryPanel", {640.0f, 380.0f}, "CHOOSE YOUR CALLSIGN",
                           "Other operatives will see this name. A number is added to keep it unique.");
  add_popup(panel);
  Entity& card = w::modal_card(panel);
  // The field's background is its own entity, and both texts below are its children, so they move
  // and hide with it.
  Entity& field_object =
      w::panel(m.engine, card, names::kNameField, top_left(32.0f, 160.0f, 576.0f, 64.0f), style::kPanelSunken);
  auto& field = field_object.add<engine::TextField>();
  field.content_type = engine::TextFieldContent::Alphanumeric;
  field.max_characters = 16;
  // The form's only field: typing goes into it from the moment it shows, caret and all.
  field.focus_when_shown = true;
  // Typed text and placeholder use the same rectangle, inset 20 on each side of the 576-wide field
  // (20 + 536 + 20), so the hint stands exactly where the name will appear.
  field.shown_text = &m.label(field_object, "Text", {{0.0f, 0.5f}, {20.0f, 0.0f}, {536.0f, 48.0f}, {0.0f, 0.5f}}, "",
                              style::kBodySize + 2, TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  field.placeholder = &m.label(field_object, "Placeholder", {{0.0f, 0.5f}, {20.0f, 0.0f}, {536.0f, 48.0f}, {0.0f, 0.5f}},
                               "Type a name", style::kBodySize + 2, TextAnchor::MiddleLeft, style::kTextMuted);
  // The lambda holds a reference to the manager itself, not to `m`, so the manager must outlive
  // this field.
  field.on_edit_ended.add_listener([&mm](const std::string& name) { mm._PlayerName(name); });
  // The confirm handler is stored in a button and may run when the field is gone; the weak
  // reference then answers null and the handler skips straight to closing.
  const engine::WeakRef<engine::TextField> field_ref = &field;
  // Skipping ends in the same close call as confirming, but does not deactivate the field first.
  m.button(card, "SkipNameButton", {{0.0f, 0.0f}, {32.0f, 32.0f}, {200.0f, 60.0f}, {0.0f, 0.0f}}, "SKIP",
           ButtonStyle::Ghost, [&mm] { mm._CloseLoginButton(); });
  m.button(card, names::kConfirmNameButton, {{1.0f, 0.0f}, {-32.0f, 32.0f}, {240.0f, 60.0f}, {1.0f, 0.0f}}, "CONFIRM",
           ButtonStyle::Primary, [&mm, field_ref] {
             // A name still being typed is taken before the panel closes.
             if (engine::TextField* f = field_ref.get()) f->deactivate();
             mm._CloseLoginButton();
           });
  panel.set_active(false);
  return panel;
}

}  // namespace scenes::menu_parts
