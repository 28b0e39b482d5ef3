/*
 * Turns marked-up UTF-8 text into glyphs with pen positions, and finds the largest font size at
 * which a text fits a box. layout_text() first has strip_tags() decode the text and take out the
 * tags, leaving one optional colour per code point, then places words line by line and measures
 * the block. best_fit_size() repeats that whole layout for each size it tries. Positions are in
 * pixels, with y growing downward from the top of the block.
 */
#include "render/text_layout.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace render {
namespace {

std::optional<glm::vec4> parse_color(std::string_view value) {
  // One quote is taken off each end if there is one; the two need not match.
  if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.remove_prefix(1);
  if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.remove_suffix(1);
  if (!value.empty() && value.front() == '#') {
    value.remove_prefix(1);
    if (value.size() != 6 && value.size() != 8) return std::nullopt;
    glm::vec4 c{1.0f};
    // Two digits make one channel: "#ff8000" gives 255, 128 and 0, so 1.0, about 0.5 and 0. With
    // six digits the alpha keeps its initial 1.
    for (std::size_t i = 0; i < value.size() / 2; ++i) {
      unsigned v = 0;
      for (std::size_t k = 0; k < 2; ++k) {
        const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(value[i * 2 + k])));
        v *= 16;
        if (ch >= '0' && ch <= '9') v += static_cast<unsigned>(ch - '0');
        else if (ch >= 'a' && ch <= 'f') v += static_cast<unsigned>(ch - 'a' + 10);
        else return std::nullopt;
      }
      c[static_cast<int>(i)] = static_cast<float>(v) / 255.0f;
    }
    return c;
  }
  struct Named {
    std::string_view name;
    glm::vec4 color;
  };
  static constexpr Named kNames[] = {
      {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},         {"red", {1, 0.25f, 0.2f, 1}},
      {"green", {0.35f, 0.85f, 0.4f, 1}}, {"yellow", {1, 0.9f, 0.3f, 1}}, {"orange", {1, 0.62f, 0.2f, 1}},
      {"blue", {0.35f, 0.6f, 1, 1}},  {"grey", {0.6f, 0.6f, 0.6f, 1}},  {"gray", {0.6f, 0.6f, 0.6f, 1}},
  };
  // Names must match exactly, in lower case, while hex digits may have either case.
  for (const auto& n : kNames)
    if (n.name == value) return n.color;
  return std::nullopt;
}

struct Run {
  std::u32string text;
  std::vector<std::optional<glm::vec4>> colors;  // one per code point
};

/// Takes the tags out, remembering each code point's colour.
Run strip_tags(std::string_view text) {
  Run run;
  // Open colours nest: a closing tag brings back the colour around it.
  std::vector<glm::vec4> stack;
  const std::u32string points = decode_utf8(text);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i] == U'<') {
      const auto close = points.find(U'>', i);
      // The closing bracket must come within 39 code points, so a lone '<' in ordinary text does
      // not swallow a long stretch of it.
      if (close != std::u32string::npos && close - i < 40) {
        std::string tag;
        // Other characters become '?', which keeps a tag containing them from matching a plain
        // name by a truncated code.
        for (std::size_t k = i + 1; k < close; ++k) tag.push_back(points[k] < 128 ? static_cast<char>(points[k]) : '?');
        bool known = true;
        if (tag.rfind("color=", 0) == 0) {
          if (auto c = parse_color(std::string_view(tag).substr(6))) stack.push_back(*c);
          else known = false;
        } else if (tag == "/color") {
          // A closing tag with nothing open is still removed from the text.
          if (!stack.empty()) stack.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag.rfind("size=", 0) == 0 || tag == "/size") {
        } else {
          known = false;
        }
        // Known tags vanish, although bold, italic and size change nothing here. Unknown ones, and
        // colours that do not parse, fall through and are shown as written.
        if (known) {
          i = close;
          continue;
        }
      }
    }
    // Text and colours grow together, because layout_text() uses one index for both.
    run.text.push_back(points[i]);
    run.colors.push_back(stack.empty() ? std::nullopt : std::optional<glm::vec4>(stack.back()));
  }
  return run;
}

bool is_space(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    // The lead byte tells how many bytes follow and gives the top bits. C3 A9 starts with 3 and
    // one byte to come, then (3 << 6) | 0x29 makes E9, an e with an acute accent.
    if (c < 0x80) { cp = c; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    if (i + static_cast<std::size_t>(extra) >= text.size() && extra > 0) {
      out.push_back(0xFFFD);  // the text ends inside a sequence
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Only the lead byte is given up, so the byte that broke the sequence is decoded on its own:
    // C3 41 yields the replacement character and then 'A'.
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

TextBlock layout_text(const FontFace& face, std::string_view text, float pixel_size, float max_width, float line_spacing) {
  TextBlock block;
  block.pixel_size = pixel_size;
  // Written as a negation so that NaN falls back to 1 as well as zero and negative spacing.
  if (!(line_spacing > 0.0f)) line_spacing = 1.0f;
  block.line_height = face.line_height(pixel_size) * line_spacing;
  const float ascent = face.ascent(pixel_size);
  const Run run = strip_tags(text);
  const std::u32string& s = run.text;

  // Measure each code point's advance once (kerning against the previous one on the line).
  std::vector<int> glyphs(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) glyphs[i] = face.glyph_index(s[i]);

  int line = 0;
  float x = 0.0f;
  std::size_t line_start_glyph = 0;
  // Closes the current line with x as its width, so x must be final before the call.
  auto new_line = [&] {
    block.line_widths.push_back(x);
    ++line;
    x = 0.0f;
    line_start_glyph = block.glyphs.size();
  };

  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == U'\n') {
      new_line();
      ++i;
      continue;
    }
    if (s[i] == U'\r') { ++i; continue; }
    // A word (or a run of spaces) as one piece, so a line breaks only between words.
    std::size_t end = i;
    const bool spaces = is_space(s[i]);
    while (end < s.size() && s[end] != U'\n' && is_space(s[end]) == spaces) ++end;
    float width = 0.0f;
    for (std::size_t k = i; k < end; ++k) {
      width += face.advance(glyphs[k], pixel_size);
      if (k > i) width += face.kerning(glyphs[k - 1], glyphs[k], pixel_size);
    }
    // With a limit of 100 and x at 80, a word 30 wide moves to the next line. At x = 0 it stays,
    // since a new line would give it no more room.
    if (!spaces && max_width > 0.0f && x > 0.0f && x + width > max_width) {
      // Trailing spaces do not count toward the finished line.
      while (block.glyphs.size() > line_start_glyph && is_space(block.glyphs.back().codepoint)) {
        // Each removed space hands back its own pen position, so x ends where the last word did.
        x = block.glyphs.back().pen.x;
        block.glyphs.pop_back();
      }
      new_line();
    }
    // Leading spaces on the very first line are kept, as are those of text laid out without a
    // width limit.
    if (spaces && x == 0.0f && line > 0 && block.glyphs.size() == line_start_glyph && max_width > 0.0f) {
      i = end;  // a wrapped line does not start with spaces
      continue;
    }
    for (std::size_t k = i; k < end; ++k) {
      // Because x must be above 0 for a break, each line takes at least one letter, however narrow
      // the limit. With a limit of 25 and letters 10 wide, the third would end at 30 and starts a
      // new line.
      const float advance = face.advance(glyphs[k], pixel_size);
      // A word wider than the whole line is broken between letters.
      if (!spaces && max_width > 0.0f && x > 0.0f && x + advance > max_width + 0.5f) new_line();
      // After a break x is 0, so no kerning is applied against a letter on the line above.
      if (k > i && x > 0.0f) x += face.kerning(glyphs[k - 1], glyphs[k], pixel_size);
      PlacedGlyph g;
      g.glyph = glyphs[k];
      g.codepoint = s[k];
      // The pen sits on the baseline, one ascent below the top of its line.
      g.pen = {x, ascent + static_cast<float>(line) * block.line_height};
      g.line = line;
      g.color = run.colors[k];
      block.glyphs.push_back(g);
      x += advance;
    }
    i = end;
  }
  // The last line is added even when empty, so empty text still has one line and its height.
  block.line_widths.push_back(x);
  // Trailing spaces on the last line do not widen it.
  float last = x;
  for (auto it = block.glyphs.rbegin(); it != block.glyphs.rend() && it->line == line && is_space(it->codepoint); ++it)
    last = it->pen.x;
  block.line_widths.back() = last;
  for (float w : block.line_widths) block.size.x = std::max(block.size.x, w);
  const auto lines = static_cast<float>(block.line_widths.size());
  // Line spacing applies between lines, not below the last: three lines of a face 20 high at
  // spacing 1.5 take 2 * 30 + 20 = 80.
  block.size.y = (lines - 1.0f) * block.line_height + face.line_height(pixel_size);
  return block;
}

float best_fit_size(const FontFace& face, std::string_view text, glm::vec2 box, float min_size, float max_size,
                    float line_spacing) {
  // Whole pixels, at least 1, and a maximum below the minimum is raised to it, so the search has
  // at least one size to try.
  min_size = std::max(1.0f, std::floor(min_size));
  max_size = std::max(min_size, std::floor(max_size));
  // The size is monotonic in fit, so a binary search over whole pixels finds the largest.
  float lo = min_size, hi = max_size, best = min_size;
  while (lo <= hi) {
    const float mid = std::floor((lo + hi) * 0.5f);
    const TextBlock b = layout_text(face, text, mid, box.x, line_spacing);
    // Half a pixel of slack keeps rounding from rejecting a size that fits.
    if (b.size.x <= box.x + 0.5f && b.size.y <= box.y + 0.5f) {
      // From 10 to 20 with 16 the largest that fits: 15 fits, 18 does not, 16 fits, 17 does not,
      // and 16 is left.
      best = mid;
      lo = mid + 1.0f;
    } else {
      hi = mid - 1.0f;
    }
  }
  // If no size fits this is still the minimum, so the text may overflow the box.
  return best;
}

}  // namespace render
