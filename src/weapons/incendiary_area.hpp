#pragma once
// What a thrown incendiary tells the burning area it spawns: who threw it and whether it is a
// remote copy. The area itself belongs to the arena's content.
#include <string>

namespace weapons {

class IncendiaryArea {
 public:
  virtual ~IncendiaryArea() = default;
  virtual void SetUpIncendiary(const std::string& attackerName, bool isNetwork) = 0;
};

}  // namespace weapons
