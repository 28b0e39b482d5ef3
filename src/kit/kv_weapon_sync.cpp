/*
 * Appends one record per call to an in-memory list, oldest first, which callers can read, count by
 * kind or clear. Nothing here acts on the records.
 */
#include "kit/kv_weapon_sync.hpp"

#include <algorithm>

namespace kit {
namespace {
// Keeps the record from growing without bound in a long session.
constexpr std::size_t kRecordLimit = 4096;
}  // namespace

void kv_WeaponSync::Fired(weapons::GunType type, const glm::vec3& target) {
  // Dropping the oldest record makes room for the new one, so in a long session CountOf reports
  // what is still held, not everything that happened.
  if (records_.size() >= kRecordLimit) records_.erase(records_.begin());
  Record r;
  r.kind = Record::Kind::Fired;
  r.type = type;
  r.target = target;
  records_.push_back(r);
}

void kv_WeaponSync::GrenadeFired(float spread, const glm::vec3& position, const glm::quat& rotation,
                                 const glm::vec3& spin) {
  if (records_.size() >= kRecordLimit) records_.erase(records_.begin());
  Record r;
  r.kind = Record::Kind::GrenadeFired;
  r.type = weapons::GunType::Grenade;
  r.spread = spread;
  // The launch position shares the field that holds the aim point in Fired records, so readers
  // must check the kind first.
  r.target = position;
  r.rotation = rotation;
  r.spin = spin;
  records_.push_back(r);
}

void kv_WeaponSync::SetGrenadeShown(bool shown) {
  if (records_.size() >= kRecordLimit) records_.erase(records_.begin());
  Record r;
  // Only the kind carries meaning here; the other fields keep their defaults, so type reads
  // Machinegun.
  r.kind = shown ? Record::Kind::GrenadeShown : Record::Kind::GrenadeHidden;
  records_.push_back(r);
}

void kv_WeaponSync::Block() {
  blocked = true;
  Record r;
  r.kind = Record::Kind::Blocked;
  records_.push_back(r);
}

int kv_WeaponSync::CountOf(Record::Kind kind) const {
  return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) { return r.kind == kind; }));
}

}  // namespace kit
