#pragma once
// A supplies shop that shows owned counts; refreshed when a rewarded video adds supplies.
namespace rewards {

class SuppliesShopView {
 public:
  virtual ~SuppliesShopView() = default;
  /// Shows the saved counts of the supplies again.
  virtual void RefreshOwnedCounts() = 0;
};

}  // namespace rewards
