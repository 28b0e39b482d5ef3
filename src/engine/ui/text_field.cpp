/*
 * Keeps a text entry's string, its keyboard focus and what its label shows. New text is decoded
 * from UTF-8, checked one code point at a time by filter_into, encoded back into the string and
 * passed to changed, which redraws before it tells the listeners. Focus goes through activate and
 * deactivate, which keep the field's own flag and the UiSystem's focused field in step. The frame
 * step redraws only when the caret has to appear or vanish.
 */
#include "engine/ui/text_field.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/visual.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>

namespace engine {
namespace {

/// Decodes one UTF-8 sequence at `i`; answers the code point (or -1 for a bad byte) and moves i.
long decode(std::string_view s, std::size_t& i) {
  // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
  // fail the comparisons below. The caller must pass i below s.size().
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  int length = 0;
  long cp = 0;
  if (b0 < 0x80) { ++i; return b0; }
  if ((b0 & 0xE0) == 0xC0) { length = 2; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { length = 3; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { length = 4; cp = b0 & 0x07; }
  else { ++i; return -1; }
  // A sequence cut off by the end of the input skips one byte, not the rest, so each following
  // byte is still tried by itself.
  if (i + length > s.size()) { ++i; return -1; }
  for (int k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) { ++i; return -1; }
    // Each continuation byte adds six bits. For C3 A9 the lead byte gives 3, and (3 << 6) | 0x29
    // is 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are refused.
  static constexpr long kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // kMin is indexed by sequence length: C0 80 decodes to 0, below the two-byte minimum 0x80, so it
  // is refused.
  if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return -1; }
  i += length;
  return cp;
}

// Expects a code point that decode has accepted, as it checks nothing itself. 0x20AC takes the
// three-byte branch and becomes E2 82 AC.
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

// Counts the bytes that are not continuation bytes, which equals the number of code points only in
// valid UTF-8. The field's own text meets this because encode writes it.
int count_code_points(std::string_view s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool is_ascii_letter(long c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(long c) { return c >= '0' && c <= '9'; }

}  // namespace

void TextField::on_create() {
  Interactive::on_create();
  update_display();
}

void TextField::on_enabled() {
  Interactive::on_enabled();
  if (focus_when_shown) activate();
}

void TextField::on_frame() {
  // caret_on_ holds the phase last drawn, so the label is rebuilt about twice a second and not
  // every frame.
  if (focused_ && caret_phase() != caret_on_) update_display();
}

bool TextField::caret_phase() const {
  if (!focused_) return false;
  const double since = engine().clock().real_seconds() - focused_at_;
  // Even half-seconds show the caret: 1.2 s after focus gives 2 (shown), 0.7 s gives 1 (hidden).
  // Counting from focused_at_ makes it start visible.
  return static_cast<long long>(since / kCaretBlinkSeconds) % 2 == 0;
}

void TextField::on_disabled() {
  Interactive::on_disabled();
  deactivate();
}

int TextField::limit() const {
  // Zero, negative and too large settings all fall back to kMaxCharacters.
  return (max_characters > 0 && max_characters < kMaxCharacters) ? max_characters : kMaxCharacters;
}

int TextField::character_count() const { return count_code_points(text_); }

// Appends to base in place, and what base already holds decides what may follow, so typing and
// replacing obey the same rules. The limit counts code points, not bytes.
int TextField::filter_into(std::string& base, std::string_view utf8) const {
  int count = count_code_points(base);
  int taken = 0;
  for (std::size_t i = 0; i < utf8.size() && count < limit();) {
    long c = decode(utf8, i);
    // The -1 that decode gives for a bad byte is also below 0x20. Line breaks are dropped here
    // too, which keeps the text on one line.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;  // bad bytes and control characters
    const char last = base.empty() ? '\0' : base.back();
    switch (content_type) {
      case TextFieldContent::Standard:
      case TextFieldContent::Password:
        break;
      case TextFieldContent::IntegerNumber:
        // The continue statements in this switch skip the character in the outer loop; decode has
        // already moved i, so the loop still advances.
        if (!(is_digit(c) || (c == '-' && base.empty()))) continue;
        break;
      case TextFieldContent::Alphanumeric:
        if (!(is_digit(c) || is_ascii_letter(c))) continue;
        break;
      case TextFieldContent::Name:
        if (is_ascii_letter(c)) {
          // Letter case depends on the previous character: "anna o'Brien" becomes "Anna O'Brien".
          // A letter right after the apostrophe keeps the case it was typed in.
          const bool word_start = base.empty() || last == ' ';
          if (word_start && c >= 'a' && c <= 'z') c -= 'a' - 'A';
          else if (!word_start && last != '\'' && c >= 'A' && c <= 'Z') c += 'a' - 'A';
        } else if (c == ' ') {
          if (base.empty() || last == ' ' || last == '\'') continue;
        } else if (c == '\'') {
          // The search covers the whole text, so a second apostrophe is refused even in a later
          // word.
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

void TextField::set_text(std::string_view text) {
  std::string filtered;
  filter_into(filtered, text);
  // Compared after filtering, so input that differs only in refused characters causes no event.
  if (filtered == text_) return;
  text_ = std::move(filtered);
  changed(true);
}

void TextField::set_text_quietly(std::string_view text) {
  std::string filtered;
  filter_into(filtered, text);
  text_ = std::move(filtered);
  changed(false);
}

int TextField::append_text(std::string_view utf8) {
  if (!is_interactable()) return 0;
  const int taken = filter_into(text_, utf8);
  if (taken > 0) changed(true);
  return taken;
}

void TextField::backspace() {
  if (!is_interactable() || text_.empty()) return;
  // Steps back over continuation bytes to the lead byte, so a multi-byte character goes as a
  // whole. The empty check above keeps size() - 1 from wrapping.
  std::size_t cut = text_.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
  text_.erase(cut);
  changed(true);
}

void TextField::submit() {
  if (!focused_) {
    // Without focus the event is sent directly; with focus deactivate sends it, so it runs once
    // either way.
    on_edit_ended.invoke(text_);
    return;
  }
  deactivate();
}

void TextField::activate() {
  if (focused_ || !is_interactable()) return;
  focused_ = true;
  // Must be set before update_display, which works out the caret phase from it.
  focused_at_ = engine().clock().real_seconds();
  UiSystem::of(engine()).set_focused_text_field(this);
  update_display();
}

void TextField::deactivate() {
  if (!focused_) return;
  // Cleared before anything else is called, so a listener that calls deactivate again returns at
  // once.
  focused_ = false;
  UiSystem& ui = UiSystem::of(engine());
  // Leaves the focus alone when another field has already taken it.
  if (ui.focused_text_field() == this) ui.set_focused_text_field(nullptr);
  update_display();
  on_edit_ended.invoke(text_);
}

void TextField::on_pointer_click(const PointerEvent&) { activate(); }

void TextField::changed(bool send_callback) {
  update_display();
  if (send_callback) on_value_changed.invoke(text_);
}

void TextField::update_display() {
  // Recorded even without a label, or on_frame would see a difference on each frame and keep
  // redrawing.
  caret_on_ = caret_phase();
  if (Text* t = shown_text.get()) {
    t->text = content_type == TextFieldContent::Password ? std::string(static_cast<std::size_t>(character_count()), '*')
                                                         : text_;
    if (caret_on_) t->text += kCaret;
  }
  if (Visual* p = placeholder.get()) p->set_enabled(text_.empty() && !focused_);
}

}  // namespace engine
