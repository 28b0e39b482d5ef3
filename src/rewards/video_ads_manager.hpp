#pragma once
// The rewarded-video controller: the one live `Instance` (kept across scene changes) through which
// every screen shows a rewarded video, and the grant of whatever is pending when a video has been
// watched to the end. The game shows no other advertising.
//
// A requester calls `ShowRewardedVideo(engine, flag, noVideoPanel)`: with no video ready its
// no-video panel opens and nothing is pending; otherwise its flag is set and a video is shown.
// A finished video serves every pending flag of every requester; a skipped or failed one serves
// none and leaves the flags set for the next finished video.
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
  /// Starts the show routine (joins the running one when a show is already on its way).
  void ShowRewardedVideo();
  /// The show routine: waits (without a limit) for the placement, then shows it once; ends
  /// without showing when the content is not a showable ad.
  engine::Routine ShowRewardedVideoRoutine();
  /// The service's report at the end of a show: a finished show serves every pending purpose.
  void HandleShowResult(engine::ShowResult result);

  /// A show routine is waiting or a video is playing.
  bool is_show_in_progress() const;

 private:
  engine::RoutineId show_routine_ = 0;
  bool showing_ = false;
};

/// The requester's side: with no video ready shows `no_video_panel` (when given) and answers
/// false; otherwise sets `pending` and asks the controller to show a video.
bool ShowRewardedVideo(engine::Engine& engine, bool& pending, engine::Entity* no_video_panel);

}  // namespace rewards
