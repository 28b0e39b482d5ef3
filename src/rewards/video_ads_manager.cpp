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

// One free supply: every reward panel that asked for it gets it once.
void serve_free_supply(engine::Engine& engine, bool FreeSuppliesRequester::*flag, const keys::IntKey& supply) {
  for (FreeSuppliesRequester* panel : engine.find_every<FreeSuppliesRequester>(true)) {
    if (!(panel->*flag)) continue;
    panel->*flag = false;
    supply.add(engine.prefs(), 2);
    refresh_supplies_shop(engine);
  }
}

}  // namespace

VideoAdsManager& VideoAdsManager::of(engine::Engine& engine) {
  if (VideoAdsManager* live = Instance.get(); live && !live->is_destroying()) return *live;
  engine::Entity& object = engine.create_entity("VideoAdsManager");
  return object.add<VideoAdsManager>();
}

void VideoAdsManager::on_create() {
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

void VideoAdsManager::ShowRewardedVideo() {
  // One show at a time: a second request while one is on its way is served by that video.
  if (is_show_in_progress()) return;
  show_routine_ = start_routine(ShowRewardedVideoRoutine());
}

engine::Routine VideoAdsManager::ShowRewardedVideoRoutine() {
  auto& service = engine::AdvertisingService::of(engine());
  while (!service.is_ready(kRewardedPlacement)) co_await engine::next_frame{};
  const std::optional<engine::AdContent> content = service.content(kRewardedPlacement);
  if (!content || !content->is_showable_ad) co_return;
  const engine::WeakRef<VideoAdsManager> self = this;
  showing_ = service.show(*content, [self](engine::ShowResult result) {
    if (VideoAdsManager* manager = self.get()) manager->HandleShowResult(result);
  });
  if (showing_ && service.provider_as<engine::HouseAdProvider>()) HouseClipOverlay::create(engine());
}

void VideoAdsManager::HandleShowResult(engine::ShowResult result) {
  showing_ = false;
  if (result != engine::ShowResult::Finished) {
    engine::log::info("the rewarded video ended {}; nothing is granted", engine::show_result_name(result));
    return;
  }
  engine::Engine& e = engine();
  serve_free_supply(e, &FreeSuppliesRequester::freeAdrenaline, keys::kInjection);
  serve_free_supply(e, &FreeSuppliesRequester::freeGrenade, keys::kGrenade);
  serve_free_supply(e, &FreeSuppliesRequester::freeSecondChance, keys::kSecondChance);

  for (SkipTimeRequester* timer : e.find_every<SkipTimeRequester>(true)) {
    if (!timer->skipTime) continue;
    timer->skipTime = false;
    timer->SkipTime();
  }
  for (MissionRewardRequester* offers : e.find_every<MissionRewardRequester>(true)) offers->OnVideoFinished();
}

bool ShowRewardedVideo(engine::Engine& engine, bool& pending, engine::Entity* no_video_panel) {
  VideoAdsManager& manager = VideoAdsManager::of(engine);
  if (!manager.IsRewardedVideoReady()) {
    if (no_video_panel) no_video_panel->set_active(true);
    return false;
  }
  pending = true;
  manager.ShowRewardedVideo();
  return true;
}

}  // namespace rewards
