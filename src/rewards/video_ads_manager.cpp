/*
 * Takes one rewarded-video request from a screen's flag to its payment. The free ShowRewardedVideo
 * checks readiness and hands the request to the manager, which keeps the requester weakly beside a
 * raw pointer to its flag and starts a routine. The routine shows the content, the service's
 * callback lands in HandleShowResult, and a finished show goes on to serve. The stored pair,
 * showing_ and the routine id are the shared state: while either the routine or the show is
 * running, a second request is refused.
 */
#include "rewards/video_ads_manager.hpp"

#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "rewards/free_supplies_requester.hpp"
#include "rewards/house_clip_overlay.hpp"
#include "rewards/mission_reward_requester.hpp"
#include "rewards/skip_time_requester.hpp"
#include "rewards/supplies_shop_view.hpp"

namespace rewards {
namespace {

namespace keys = core::keys;

void refresh_supplies_shop(engine::Engine& engine) {
  if (auto* shop = engine.find_first<SuppliesShopView>()) shop->RefreshOwnedCounts();
}

// Pays the one purpose a finished video was shown for.
void serve(engine::Engine& engine, engine::Component& requester, bool& flag) {
  // The flag's address, not its value, tells which offer was asked for. A flag at
  // &panel->freeGrenade selects kGrenade and adds two; a panel flag that matches none of the three
  // leaves supply null and falls through to the checks below.
  if (auto* panel = dynamic_cast<FreeSuppliesRequester*>(&requester)) {
    const keys::IntKey* supply = &flag == &panel->freeAdrenaline     ? &keys::kInjection
                                 : &flag == &panel->freeGrenade      ? &keys::kGrenade
                                 : &flag == &panel->freeSecondChance ? &keys::kSecondChance
                                                                     : nullptr;
    if (supply) {
      flag = false;
      supply->add(engine.prefs(), 2);
      refresh_supplies_shop(engine);
      return;
    }
  }
  if (auto* timer = dynamic_cast<SkipTimeRequester*>(&requester); timer && &flag == &timer->skipTime) {
    flag = false;
    timer->SkipTime();
    return;
  }
  if (auto* offers = dynamic_cast<MissionRewardRequester*>(&requester)) {
    offers->OnVideoFinished(flag);
    return;
  }
  engine::log::warn("a rewarded video was watched for a purpose nobody pays; nothing is granted");
  flag = false;
}

}  // namespace

VideoAdsManager& VideoAdsManager::of(engine::Engine& engine) {
  if (VideoAdsManager* live = Instance.get(); live && !live->is_destroying()) return *live;
  engine::Entity& object = engine.create_entity("VideoAdsManager");
  return object.add<VideoAdsManager>();
}

void VideoAdsManager::on_create() {
  // A duplicate stops here, before it would be kept across scenes; on_start makes the same test so
  // that only the registered controller initialises the service.
  if (!engine::register_single_instance(Instance, *this)) return;
  engine().keep_across_scenes(entity());
}

void VideoAdsManager::on_start() {
  if (Instance.get() != this) return;
  auto& service = engine::AdvertisingService::of(engine());
  if (!service.is_supported()) return;
  service.initialize(gameID, enableTestMode);
}

bool VideoAdsManager::IsRewardedVideoReady() const {
  return engine::AdvertisingService::of(engine()).is_ready(kRewardedPlacement);
}

bool VideoAdsManager::is_show_in_progress() const { return showing_ || is_routine_running(show_routine_); }

void VideoAdsManager::drop_purpose() {
  // flag_ points into the requester, so it is written only while the weak reference still
  // resolves; after the requester's destruction the pointer would dangle.
  if (purpose_.get() && flag_) *flag_ = false;
  purpose_.reset();
  flag_ = nullptr;
}

bool VideoAdsManager::ShowRewardedVideo(engine::Component& requester, bool& flag) {
  // One video, one purpose: a request while a video is on its way is for nothing it would pay.
  if (is_show_in_progress()) return false;
  // Must come before the flag is set: if the same flag were still stored from before, dropping it
  // afterwards would clear the new request.
  drop_purpose();
  purpose_ = &requester;
  flag_ = &flag;
  flag = true;
  show_routine_ = start_routine(ShowRewardedVideoRoutine());
  return true;
}

engine::Routine VideoAdsManager::ShowRewardedVideoRoutine() {
  auto& service = engine::AdvertisingService::of(engine());
  while (!service.is_ready(kRewardedPlacement)) co_await engine::next_frame{};
  const std::optional<engine::AdContent> content = service.content(kRewardedPlacement);
  if (!content || !content->is_showable_ad) {
    engine::log::info("the rewarded video could not be shown; nothing is pending");
    drop_purpose();
    co_return;
  }
  // The result can arrive after the controller is gone, so the callback holds it weakly and then
  // does nothing.
  const engine::WeakRef<VideoAdsManager> self = this;
  showing_ = service.show(*content, [self](engine::ShowResult result) {
    if (VideoAdsManager* manager = self.get()) manager->HandleShowResult(result);
  });
  if (!showing_) drop_purpose();
  if (showing_ && service.provider_as<engine::HouseAdProvider>()) HouseClipOverlay::create(engine());
}

void VideoAdsManager::HandleShowResult(engine::ShowResult result) {
  showing_ = false;
  if (result != engine::ShowResult::Finished) {
    engine::log::info("the rewarded video ended {}; nothing is granted", engine::show_result_name(result));
    drop_purpose();
    return;
  }
  // The pair is copied out and reset before paying, so code reached from serve finds no purpose
  // pending. A requester that has cleared its own flag meanwhile has withdrawn the request and
  // gets nothing.
  engine::Component* requester = purpose_.get();
  bool* flag = flag_;
  purpose_.reset();
  flag_ = nullptr;
  if (!requester || !flag || !*flag) {
    engine::log::info("a rewarded video was watched, but what it was for is gone; nothing is granted");
    return;
  }
  serve(engine(), *requester, *flag);
}

bool ShowRewardedVideo(engine::Component& requester, bool& pending, engine::Entity* no_video_panel) {
  VideoAdsManager& manager = VideoAdsManager::of(requester.engine());
  if (!manager.IsRewardedVideoReady() || manager.is_show_in_progress()) {
    if (no_video_panel) no_video_panel->set_active(true);
    return false;
  }
  return manager.ShowRewardedVideo(requester, pending);
}

}  // namespace rewards
