#pragma once
// The campaign's level table: which environment each mission slot plays in and how many kills
// complete it. The level files are checked against it so that every slot is winnable. The rows
// live in content/campaign_slots.json, which the level generator reads as well.
#include <array>
#include <string_view>

namespace core {

struct CampaignSlot {
  int slot;
  std::string_view environment;  ///< "env1" or "env2"
  int kill_target;
};

// kCampaignSlotCount and kCampaignSlots, from content/campaign_slots.json.
#include "core/campaign_slots.inc"

/// The table row of `slot`, or null outside 0 to 19.
constexpr const CampaignSlot* campaign_slot(int slot) {
  return slot >= 0 && slot < kCampaignSlotCount ? &kCampaignSlots[static_cast<std::size_t>(slot)] : nullptr;
}

/// Whether any slot of the table plays in `environment`.
constexpr bool is_campaign_environment(std::string_view environment) {
  for (const auto& row : kCampaignSlots)
    if (row.environment == environment) return true;
  return false;
}

}  // namespace core
