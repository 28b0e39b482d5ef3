/*
 * Keeps one shared list of callbacks; a reset runs them in registration order and leaves them
 * registered.
 */
#include "engine/statics.hpp"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

void Statics::on_reset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void Statics::reset_all() {
  for (auto& r : resets()) r();
}

}  // namespace engine
