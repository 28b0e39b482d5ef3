/*
 * Holds a field's text as UTF-8 and tells listeners about edits. New text, whether set whole or
 * appended, goes through filter_into(), which decodes it, drops what the content type or the limit
 * forbids and encodes the rest again. Edits then end in changed(), which refreshes the visible
 * text before any event goes out. Focus is kept both in focused_ and in the interface system, and
 * activate() and deactivate() keep the two in step.
 */
#include "engine/ui/input_field.hpp"

#include "engine/game_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>

namespace engine {
namespace {

/// Decodes one UTF-8 sequence at `i`; answers the code point (or -1 for a bad byte) and moves i.
long decode(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  int length = 0;
  long cp = 0;
  if (b0 < 0x80) { ++i; return b0; }
  if ((b0 & 0xE0) == 0xC0) { length = 2; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { length = 3; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { length = 4; cp = b0 & 0x07; }
  else { ++i; return -1; }
  // A cut-off or broken sequence skips only its first byte, so decoding picks up again at the next
  // valid character.
  if (i + length > s.size()) { ++i; return -1; }
  for (int k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) { ++i; return -1; }
    // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are refused.
  static constexpr long kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // The minimum is looked up by length: C0 80 decodes to 0, below the 0x80 that two bytes must
  // reach.
  if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return -1; }
  i += length;
  return cp;
}

void encode(std::string& out, long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int count_code_points(std::string_view s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool is_ascii_letter(long c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(long c) { return c >= '0' && c <= '9'; }

}  // namespace

void InputField::awake() {
  Selectable::awake();
  update_display();
}

void InputField::on_disable() {
  Selectable::on_disable();
  deactivate();
}

int InputField::limit() const {
  // Zero, a negative limit or one above the maximum all mean kMaxCharacters.
  return (character_limit > 0 && character_limit < kMaxCharacters) ? character_limit : kMaxCharacters;
}

int InputField::character_count() const { return count_code_points(text_); }

// Appends to base and judges each character by what base already holds. append_text() therefore
// passes text_ itself, so a minus typed after a digit is refused, while the setters start from an
// empty string.
int InputField::filter_into(std::string& base, std::string_view utf8) const {
  int count = count_code_points(base);
  int taken = 0;
  for (std::size_t i = 0; i < utf8.size() && count < limit();) {
    long c = decode(utf8, i);
    // The -1 for a bad byte is below 0x20 and is dropped here too; decode() has already moved i
    // on.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;  // bad bytes and control characters
    const char last = base.empty() ? '\0' : base.back();
    switch (content_type) {
      case InputContentType::Standard:
      case InputContentType::Password:
        break;
      case InputContentType::IntegerNumber:
        if (!(is_digit(c) || (c == '-' && base.empty()))) continue;
        break;
      case InputContentType::Alphanumeric:
        if (!(is_digit(c) || is_ascii_letter(c))) continue;
        break;
      case InputContentType::Name:
        // Capitals start words, and the letter after an apostrophe keeps its case: "MARY O'NEIL"
        // becomes "Mary O'Neil".
        if (is_ascii_letter(c)) {
          const bool word_start = base.empty() || last == ' ';
          if (word_start && c >= 'a' && c <= 'z') c -= 'a' - 'A';
          else if (!word_start && last != '\'' && c >= 'A' && c <= 'Z') c += 'a' - 'A';
        } else if (c == ' ') {
          if (base.empty() || last == ' ' || last == '\'') continue;
        } else if (c == '\'') {
          // One apostrophe in the whole text, and not at the start of a word.
          if (base.empty() || last == ' ' || base.find('\'') != std::string::npos) continue;
        } else {
          continue;
        }
        break;
    }
    encode(base, c);
    ++count;
    ++taken;
  }
  return taken;
}

void InputField::set_text(std::string_view text) {
  std::string filtered;
  filter_into(filtered, text);
  // Compared after filtering, so text that differs only in refused characters raises no event.
  if (filtered == text_) return;
  text_ = std::move(filtered);
  changed(true);
}

void InputField::set_text_without_notify(std::string_view text) {
  std::string filtered;
  filter_into(filtered, text);
  text_ = std::move(filtered);
  changed(false);
}

int InputField::append_text(std::string_view utf8) {
  if (!is_interactable()) return 0;
  const int taken = filter_into(text_, utf8);
  if (taken > 0) changed(true);
  return taken;
}

void InputField::backspace() {
  if (!is_interactable() || text_.empty()) return;
  // Steps back over continuation bytes to remove a whole character: in 61 C3 A9 the cut moves from
  // 2 to 1 and leaves 61.
  std::size_t cut = text_.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
  text_.erase(cut);
  changed(true);
}

void InputField::submit() {
  if (!focused_) {
    // An unfocused field still reports the end of the edit; a focused one does so through
    // deactivate().
    on_end_edit.invoke(text_);
    return;
  }
  deactivate();
}

void InputField::activate() {
  if (focused_ || !is_interactable()) return;
  focused_ = true;
  UiSystem::of(engine()).set_focused_input_field(this);
}

void InputField::deactivate() {
  if (!focused_) return;
  // Cleared first, so a nested call returns at once and on_end_edit runs once per focus.
  focused_ = false;
  UiSystem& ui = UiSystem::of(engine());
  // Another field may have taken the focus already; its claim is left in place.
  if (ui.focused_input_field() == this) ui.set_focused_input_field(nullptr);
  on_end_edit.invoke(text_);
}

void InputField::on_pointer_click(const PointerEventData&) { activate(); }

void InputField::changed(bool send_callback) {
  update_display();
  if (send_callback) on_value_changed.invoke(text_);
}

void InputField::update_display() const {
  // One star per character, not per byte, so a two-byte letter shows as one.
  if (Text* t = text_component.get())
    t->text = content_type == InputContentType::Password ? std::string(static_cast<std::size_t>(character_count()), '*')
                                                         : text_;
  if (Graphic* p = placeholder.get()) p->set_enabled(text_.empty());
}

}  // namespace engine
