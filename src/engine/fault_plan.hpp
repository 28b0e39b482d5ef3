#pragma once
// A FileIo that fails chosen operations, for tests of every error path of a save: the n-th write
// with ENOSPC, the n-th sync with EIO, every rename with EROFS, or everything from the n-th
// operation on, which is what a file system sees when the power goes.
#include "engine/file_io.hpp"

#include <cerrno>
#include <optional>
#include <string>

namespace engine {

class FaultPlan final : public FileIo {
 public:
  struct Rule {
    /// The kind of operation counted and failed; nothing counts and fails every kind.
    std::optional<IoOperation> operation;
    /// The first operation that fails, counting the matching ones from 1.
    int nth = 1;
    /// The errno of the failure (ENOSPC, EIO, EROFS, ...).
    int error = EIO;
    /// Every matching operation after the n-th fails too: a full disk that stays full.
    bool and_after = false;
    /// Only operations on paths containing this text are counted (all when empty).
    std::string path_part{};
  };

  /// Counts operations and fails none until a rule is armed.
  FaultPlan() = default;
  explicit FaultPlan(Rule rule) { arm(std::move(rule)); }

  /// Replaces the rule and restarts the counts.
  void arm(Rule rule);
  /// Lets every operation run from now on (space came back); the counts go on.
  void disarm() { rule_.reset(); }

  /// Matching operations seen since the rule was armed (all operations when none is).
  int seen() const { return seen_; }
  /// Operations failed so far.
  int failed() const { return failed_; }

  int fault(IoOperation operation, const std::filesystem::path& file) override;

 private:
  std::optional<Rule> rule_;
  int seen_ = 0;
  int failed_ = 0;
};

}  // namespace engine
