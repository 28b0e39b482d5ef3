/*
 * Registers adjusters by weak reference and runs the live ones in two rounds, 0 then 1; one that
 * answers another pass number is not run by adjust_all.
 */
#include "engine/ui/ui_adjuster.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>

namespace engine {

void UiSystem::add_adjuster(UiAdjuster& adjuster) {
  std::erase_if(adjusters_, [](const WeakRef<UiAdjuster>& a) { return !a; });
  // An adjuster enabled again is not listed twice, so it runs once per layout.
  for (const auto& a : adjusters_)
    if (a.get() == &adjuster) return;
  adjusters_.emplace_back(&adjuster);
}

void UiSystem::adjust_all() const {
  std::erase_if(adjusters_, [](const WeakRef<UiAdjuster>& a) { return !a; });
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& ref : adjusters_)
      if (UiAdjuster* a = ref.get(); a && a->is_live() && a->adjust_pass() == pass) a->adjust(screen_size_);
}

void UiAdjuster::on_enabled() {
  UiSystem& ui = UiSystem::of(engine());
  ui.add_adjuster(*this);
  adjust(ui.screen_size());
}

}  // namespace engine
