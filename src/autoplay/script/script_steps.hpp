#pragma once
// The steps of a support script, read from its text: one step a line, blank lines and lines that
// start with '#' left out.
//
//   tap PANEL/BUTTON          tap the widget named BUTTON below an object named PANEL
//   wait SECONDS              let the game run that many seconds
//   clock +HOURS              move the wall clock (-HOURS moves it back)
//   expect-text NAME TEXT     the text drawn by NAME (or PANEL/NAME) is TEXT
//   expect-key KEY VALUE      the saved key KEY holds VALUE ("absent": it holds nothing)
//   screenshot FILE           save the next frame drawn (in a window) as a PNG
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace autoplay::script {

struct ScriptStep {
  enum class Kind { Tap, Wait, Clock, ExpectText, ExpectKey, Screenshot };
  Kind kind = Kind::Wait;
  int line = 0;
  /// The step's line as written (for reports).
  std::string source;
  /// Tap and expect-text: the names from the outermost object to the widget or text.
  std::vector<std::string> path;
  /// Wait: seconds; clock: hours.
  double amount = 0.0;
  /// Expect-key: the key; screenshot: the file.
  std::string name;
  /// Expect-text and expect-key: the value expected.
  std::string value;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

/// Longest script text read (a longer one is refused).
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;

/// The steps of `text`, or the first line that is not a step.
std::variant<std::vector<ScriptStep>, ScriptError> parse_script(std::string_view text);
/// "PANEL/BUTTON" split at '/'; nothing when a part is empty.
std::optional<std::vector<std::string>> split_path(std::string_view text);

}  // namespace autoplay::script
