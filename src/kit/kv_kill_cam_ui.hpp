#pragma once
// The kit's kill cam panel: when the local player is killed it names the killer and the killer's
// gun and counts down to the respawn ("RESPAWN IN: 5"). The gun comes with the kill feed, which
// has checked it against the weapon table; the panel checks it again before it looks it up.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "kit/kv_arena_events.hpp"

#include <string>

namespace engine {
class Entity;
class Image;
class Text;
}  // namespace engine

namespace kit {

class kv_KillCamUI : public engine::Component {
 public:
  engine::WeakRef<engine::Entity> Panel;
  engine::WeakRef<engine::Text> KillerText;
  engine::WeakRef<engine::Text> GunText;
  engine::WeakRef<engine::Text> RespawnText;
  /// The spectating card: the killer, his health, his gun and its icon, and the "Killed By" line.
  engine::WeakRef<engine::Text> KillerNameText;
  engine::WeakRef<engine::Text> KillerHealthText;
  engine::WeakRef<engine::Text> GunNameText;
  engine::WeakRef<engine::Text> KillCamSpectatingText;
  engine::WeakRef<engine::Image> GunImage;
  /// The arena's texts ("Killed By", "RESPAWN IN: {0}"), given by the scene.
  std::string KilledByText = "Killed By";
  std::string RespawnFormat = "RESPAWN IN: {0}";

  /// Shows the panel for a kill of the local player; answers false (and shows nothing) for a
  /// report that is not about the local player or carries a gun outside the weapon table.
  bool Show(const KillReport& report);
  /// Fills the spectating card for `killer` and his gun. A gun outside the weapon table leaves
  /// the gun's name and icon empty (and answers false); a killer no longer in the scene gets an
  /// empty health text.
  bool Show(const std::string& killer, int gunID);
  bool IsShowing() const { return showing_; }

  void on_create() override;
  void on_destroyed() override;
  void on_frame() override;

 private:
  bool showing_ = false;
  double respawn_at_ = 0.0;
  std::uint64_t token_ = 0;
};

}  // namespace kit
