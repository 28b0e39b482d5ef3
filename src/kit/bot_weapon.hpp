#pragma once
// What the kit's bot agent asks of its body's weapon (the arena's AI shooter weapon implements
// it): fire now if it may, where shots leave from, and whether it is busy.
#include <cstdint>

namespace engine {
class Transform;
}

namespace kit {

/// Why the agent asks to fire.
enum class FireReason : std::int32_t {
  Normal = 0,  ///< standing, target in view: only when the target is in front
  OnMove = 1,  ///< on the run: a slower rate
  Forced = 2,  ///< whatever the facing
};

class BotWeapon {
 public:
  virtual ~BotWeapon() = default;
  /// Fires (or throws) when every condition of the weapon holds; otherwise does nothing.
  virtual void Fire(FireReason reason) = 0;
  /// The chosen gun's muzzle, or the body's own transform before a gun is chosen.
  virtual engine::Transform& FirePoint() = 0;
  virtual bool isFiring() const = 0;
  /// False while the magazine is being reloaded.
  virtual bool CanFire() const = 0;
  /// Grenades left for this body.
  virtual void SetGrenades(int grenades) = 0;
};

}  // namespace kit
