#pragma once
// The rewarded-video controller: the one live `Instance` (kept across scene changes) through which
// every screen shows a rewarded video, and the grant when a video has been watched to the end.
// The game shows no other advertising.
//
// A requester calls `ShowRewardedVideo(requester, flag, noVideoPanel)`: with no video ready (or
// one already on its way) its no-video panel opens and nothing is pending; otherwise its flag is
// set and a video is shown for that one purpose. A finished video pays that purpose and nothing
// else; a skipped or failed one pays nothing and clears the flag, so no later video pays for it.
#include "engine/advertising.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/statics.hpp"

#include <string>
#include <string_view>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace rewards {

class HouseClipOverlay;

/// The service's placement name for rewarded videos.
inline constexpr std::string_view kRewardedPlacement = "newprojectrewarded";

class VideoAdsManager : public engine::Component {
 public:
  static inline engine::WeakRef<VideoAdsManager> Instance;

  /// The game's identifier at the advertising service (a setting).
  std::string gameID = "graylock-operative-rewarded";
  /// Passed to the service at initialisation (a setting).
  bool enableTestMode = false;

  /// The live controller, or a new one on its own object kept across scene changes.
  static VideoAdsManager& of(engine::Engine& engine);

  /// Registers as `Instance` and survives scene changes; a second controller destroys its object.
  void on_create() override;
  /// Initialises the service when the platform supports it.
  void on_start() override;

  /// True when the service has "newprojectrewarded" ready.
  bool IsRewardedVideoReady() const;
  /// Shows a video for `flag`, a pending flag of `requester`: sets it and starts the show routine.
  /// Refused (false, nothing changed) while another video is on its way.
  bool ShowRewardedVideo(engine::Component& requester, bool& flag);
  /// The show routine: waits (without a limit) for the placement, then shows it once; ends
  /// without showing (and clears the pending flag) when the content is not a showable ad.
  engine::Routine ShowRewardedVideoRoutine();
  /// The service's report at the end of a show: a finished show pays the pending purpose.
  void HandleShowResult(engine::ShowResult result);

  /// A show routine is waiting or a video is playing.
  bool is_show_in_progress() const;
  /// The flag a video is on its way for (null: none).
  const bool* pending_purpose() const { return purpose_.get() ? flag_ : nullptr; }

 private:
  /// Forgets the pending purpose, clearing its flag when its requester still exists.
  void drop_purpose();

  engine::RoutineId show_routine_ = 0;
  bool showing_ = false;
  engine::WeakRef<engine::Component> purpose_;
  bool* flag_ = nullptr;
};

/// The requester's side: with no video ready (or one on its way) shows `no_video_panel` (when
/// given) and answers false; otherwise sets `pending` and asks the controller to show a video.
bool ShowRewardedVideo(engine::Component& requester, bool& pending, engine::Entity* no_video_panel);

}  // namespace rewards
