/*
 * Turns script text into a list of steps, checking the whole script before handing any of it on.
 * parse_script cuts the text into lines, word splits off the command, and number and split_path
 * check its arguments. The first bad line ends the reading with a ScriptError carrying its number,
 * and the steps read so far are dropped.
 */
#include "autoplay/script/script_steps.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

namespace autoplay::script {
namespace {

// The result is a view into the caller's text, not a copy. The casts matter because isspace is
// undefined for negative char values, which bytes beyond ASCII can have.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The first word and what follows it (trimmed).
std::pair<std::string_view, std::string_view> word(std::string_view s) {
  // Spaces inside the remainder are kept: "Title  Well done" gives "Title" and "Well done". Blank
  // input gives two empty views.
  s = trim(s);
  std::size_t end = 0;
  while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
  return {s.substr(0, end), trim(s.substr(end))};
}

std::optional<double> number(std::string_view text) {
  // from_chars takes a leading minus but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Trailing characters are refused, as in "5s", and so are "inf" and "nan", which from_chars
  // would accept.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::vector<std::string>> split_path(std::string_view text) {
  std::vector<std::string> parts;
  while (true) {
    const std::size_t slash = text.find('/');
    const std::string_view part = text.substr(0, slash);
    // Catches an empty text as well as "/A", "A/" and "A//B".
    if (part.empty()) return std::nullopt;
    parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    text.remove_prefix(slash + 1);
  }
  return parts;
}

std::variant<std::vector<ScriptStep>, ScriptError> parse_script(std::string_view text) {
  if (text.size() > kMaxScriptBytes) return ScriptError{0, "the script is longer than 1 MB"};
  std::vector<ScriptStep> steps;
  int line_number = 0;
  while (!text.empty() || line_number == 0) {
    ++line_number;
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Runs before comments are skipped, so a NUL inside a '#' line is refused too.
    for (char c : line)
      if (c == '\0') return ScriptError{line_number, "the line holds a NUL character"};
    line = trim(line);
    if (line.empty() || line.front() == '#') {
      if (text.empty()) break;
      continue;
    }
    ScriptStep step;
    step.line = line_number;
    step.source = std::string(line);
    const auto [command, rest] = word(line);
    if (command == "tap") {
      step.kind = ScriptStep::Kind::Tap;
      auto path = split_path(rest);
      if (rest.empty() || rest.find(' ') != std::string_view::npos || !path)
        return ScriptError{line_number, "tap needs one PANEL/BUTTON (widget names, no spaces)"};
      step.path = std::move(*path);
    } else if (command == "wait") {
      step.kind = ScriptStep::Kind::Wait;
      const auto seconds = number(rest);
      if (!seconds || *seconds < 0.0 || *seconds > 86400.0)
        return ScriptError{line_number, "wait needs a number of seconds from 0 to 86400"};
      step.amount = *seconds;
    } else if (command == "clock") {
      step.kind = ScriptStep::Kind::Clock;
      const auto hours = number(rest);
      // The sign is looked for in the raw text because number() drops a plus. An empty rest has
      // already failed in number(), so front() has a character to read. The limit is 87600 hours
      // either way.
      if (!hours || (rest.front() != '+' && rest.front() != '-') || std::abs(*hours) > 24.0 * 3650.0)
        return ScriptError{line_number, "clock needs +HOURS or -HOURS (at most ten years)"};
      step.amount = *hours;
    } else if (command == "expect-text") {
      step.kind = ScriptStep::Kind::ExpectText;
      const auto [name, value] = word(rest);
      auto path = split_path(name);
      // The value may be left out: an empty one expects an empty text, or none drawn.
      if (name.empty() || !path) return ScriptError{line_number, "expect-text needs NAME (or PANEL/NAME) and the text"};
      step.path = std::move(*path);
      step.value = std::string(value);
    } else if (command == "expect-key") {
      step.kind = ScriptStep::Kind::ExpectKey;
      const auto [key, value] = word(rest);
      if (key.empty() || value.empty()) return ScriptError{line_number, "expect-key needs KEY and VALUE"};
      step.name = std::string(key);
      step.value = std::string(value);
    } else if (command == "screenshot") {
      step.kind = ScriptStep::Kind::Screenshot;
      if (rest.empty()) return ScriptError{line_number, "screenshot needs a file name"};
      step.name = std::string(rest);
    } else {
      return ScriptError{line_number, "unknown step '" + std::string(command) +
                                          "' (tap, wait, clock, expect-text, expect-key, screenshot)"};
    }
    steps.push_back(std::move(step));
    if (text.empty()) break;
  }
  return steps;
}

}  // namespace autoplay::script
