#pragma once
// One mission of the campaign catalogue: its intercom and instruction texts, objective lines,
// reward figures and star flags. Fields follow the stored element order.
#include <optional>
#include <string>
#include <vector>

namespace campaign {

struct Mission {
  /// Intercom lines (only the first mission's are shown); nothing when the record has none.
  std::optional<std::vector<std::string>> objective;
  /// Instruction panel texts; the panel is offered only when there are exactly two.
  std::optional<std::vector<std::string>> instructions;
  /// Objective lines: the main one, then the labels of the two star objectives.
  std::optional<std::string> mission1;
  std::optional<std::string> mission2;
  std::optional<std::string> mission3;
  /// Reward figures carried through every load and save (the rewards are paid elsewhere).
  int xp = 0;
  int cash = 0;
  int gold = 0;
  /// Star flags: only the value 1 shows a filled star.
  int star1 = 0;
  int star2 = 0;
  int star3 = 0;

  bool operator==(const Mission&) const = default;
};

}  // namespace campaign
