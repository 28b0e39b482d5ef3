/*
 * Decides, call by call, whether a file operation fails, by counting the matching ones against the
 * armed rule.
 */
#include "engine/fault_plan.hpp"

namespace engine {

void FaultPlan::arm(Rule rule) {
  rule_ = std::move(rule);
  seen_ = 0;
  failed_ = 0;
}

int FaultPlan::fault(IoOperation operation, const std::filesystem::path& file) {
  if (!rule_) {
    ++seen_;
    return 0;
  }
  if (rule_->operation && *rule_->operation != operation) return 0;
  if (!rule_->path_part.empty() && file.string().find(rule_->path_part) == std::string::npos) return 0;
  const int n = ++seen_;
  // With nth 2, match 1 passes and match 2 fails; match 3 fails only with and_after.
  if (n == rule_->nth || (rule_->and_after && n > rule_->nth)) {
    ++failed_;
    return rule_->error;
  }
  return 0;
}

}  // namespace engine
