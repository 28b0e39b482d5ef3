#pragma once
// A one-line text entry (the player's name). Typed text comes from the input layer through
// `UiSystem::type_text` (to the focused field) or straight through `append_text`; every
// character is checked against the content type and the character limit, so whatever reaches
// `text()` is valid for it.
#include "engine/object.hpp"
#include "engine/ui/interactive.hpp"
#include "engine/ui/ui_event.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Visual;
class Text;

enum class TextFieldContent {
  Standard,      // any printable character (UTF-8), one line
  IntegerNumber, // digits, with a minus sign only in front
  Alphanumeric,  // ASCII letters and digits
  Name,          // ASCII letters, single spaces and one apostrophe; each word capitalised
  Password,      // like Standard, shown as '*'
};

class TextField final : public Interactive, public PointerClickListener {
 public:
  /// No field holds more characters than this, whatever its limit says.
  static constexpr int kMaxCharacters = 1024;

  Kind interactive_kind() const override { return Kind::TextField; }

  TextFieldContent content_type = TextFieldContent::Standard;
  /// Most characters (code points) the field takes; 0 means kMaxCharacters.
  int max_characters = 0;
  /// Shows the text (masked for passwords).
  WeakRef<Text> shown_text;
  /// Shown while the text is empty and the field is not being typed in.
  WeakRef<Visual> placeholder;
  /// Takes the keyboard focus whenever it is shown (the only field of a form).
  bool focus_when_shown = false;
  /// Shown after the text while the field has the focus, half a second on and half off (real
  /// time), so the player sees where the typing goes.
  static constexpr const char* kCaret = "|";
  static constexpr double kCaretBlinkSeconds = 0.5;

  /// Runs with the text after every change.
  UiEvent<const std::string&> on_value_changed;
  /// Runs with the text when editing ends: submitted, or focus lost.
  UiEvent<const std::string&> on_edit_ended;

  const std::string& text() const { return text_; }
  /// Replaces the text; characters the content type refuses are dropped, the rest is cut to the limit.
  void set_text(std::string_view text);
  void set_text_quietly(std::string_view text);

  /// Adds typed text (UTF-8) at the end; answers how many characters were taken.
  int append_text(std::string_view utf8);
  /// Removes the last character.
  void backspace();
  /// Ends the edit (Enter): on_edit_ended runs and the field loses focus.
  void submit();

  bool is_focused() const { return focused_; }
  /// Takes the keyboard focus (a press on the field does this).
  void activate();
  /// Gives the focus up; on_edit_ended runs when it had it.
  void deactivate();
  /// Characters (code points) in the text.
  int character_count() const;

  void on_pointer_click(const PointerEvent& event) override;
  void on_create() override;
  void on_enabled() override;
  void on_disabled() override;
  /// Blinks the caret.
  void on_frame() override;
  /// Whether the caret shows right now.
  bool caret_shown() const { return caret_on_; }

 private:
  /// The text that results from typing `utf8` after `base`, and how many characters went in.
  int filter_into(std::string& base, std::string_view utf8) const;
  int limit() const;
  void changed(bool send_callback);
  void update_display();
  bool caret_phase() const;

  std::string text_;
  bool focused_ = false;
  bool caret_on_ = false;
  double focused_at_ = 0.0;
};

}  // namespace engine
