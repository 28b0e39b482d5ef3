#include "engine/object.hpp"

#include <unordered_set>

namespace engine {
namespace {

// Everything runs on the main thread, so one process-wide set of live ids needs no lock.
std::unordered_set<ObjectId>& live_ids() {
  static std::unordered_set<ObjectId> ids;
  return ids;
}
ObjectId next_id = 1;

}  // namespace

Object::Object() : id_(next_id++) { live_ids().insert(id_); }

Object::~Object() { live_ids().erase(id_); }

bool Object::is_alive(ObjectId id) { return id != 0 && live_ids().count(id) != 0; }

}  // namespace engine
