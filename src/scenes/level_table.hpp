#pragma once
// The campaign's level table: which environment each mission slot plays in and how many kills
// complete it. The level files are checked against it so that every slot is winnable.
#include <array>
#include <string_view>

namespace scenes {

struct CampaignSlot {
  int slot;
  std::string_view environment;  ///< "env1" or "env2"
  int kill_target;
};

inline constexpr int kCampaignSlotCount = 20;

inline constexpr std::array<CampaignSlot, kCampaignSlotCount> kCampaignSlots{{
    {0, "env1", 2},   {1, "env1", 3},   {2, "env1", 5},   {3, "env1", 7},   {4, "env2", 5},
    {5, "env2", 8},   {6, "env2", 4},   {7, "env2", 10},  {8, "env1", 8},   {9, "env1", 12},
    {10, "env1", 6},  {11, "env1", 14}, {12, "env2", 12}, {13, "env2", 10}, {14, "env2", 15},
    {15, "env2", 4},  {16, "env1", 9},  {17, "env1", 16}, {18, "env1", 14}, {19, "env1", 8},
}};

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

}  // namespace scenes
