/*
 * Runs one ad show at a time from request to report. The service passes a show to its provider,
 * keeps the caller's callback, and polls the provider in before_frame() until a result comes back.
 * The house provider reaches its result by adding up real seconds or by a skip, while the scripted
 * one takes it from a queue or from finish_show().
 */
#include "engine/advertising.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <algorithm>

namespace engine {

std::string_view show_result_name(ShowResult result) {
  switch (result) {
    case ShowResult::Finished: return "finished";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Failed: return "failed";
  }
  // Reached only by a value outside the enumerators, which reads as a failure.
  return "failed";
}

// ---------------------------------------------------------------------------------------------
// House clip

void HouseAdProvider::initialize(std::string_view, bool) { initialized_ = true; }

bool HouseAdProvider::is_ready(std::string_view placement) const {
  return initialized_ && !showing_ && !placement.empty();
}

std::optional<AdContent> HouseAdProvider::content(std::string_view placement) const {
  if (!is_ready(placement)) return std::nullopt;
  return AdContent{std::string(placement), true};
}

// Resets the clock and the skip flag, so a clip cannot inherit the state of the one before it. A
// refusal leaves the current state untouched.
bool HouseAdProvider::begin_show(const AdContent& content) {
  if (showing_ || !content.is_showable_ad) return false;
  showing_ = true;
  skipped_ = false;
  elapsed_ = 0.0;
  placement_ = content.placement;
  return true;
}

double HouseAdProvider::remaining() const { return showing_ ? std::max(0.0, kClipSeconds - elapsed_) : 0.0; }

// Only marks the clip as skipped. It goes on counting as showing until the next poll() reports
// Skipped, so the result still arrives through the service's frame step.
bool HouseAdProvider::skip() {
  if (!can_skip()) return false;
  skipped_ = true;
  return true;
}

std::optional<ShowResult> HouseAdProvider::poll(double real_seconds) {
  if (!showing_) return std::nullopt;
  // Tested before time is added, so a skip accepted at 4.9 s is reported as Skipped even when this
  // frame would carry the clip past 5 s.
  if (skipped_) {
    showing_ = false;
    elapsed_ = 0.0;
    return ShowResult::Skipped;
  }
  // A negative frame time counts as zero, so the clip never runs backwards.
  elapsed_ += std::max(0.0, real_seconds);
  if (elapsed_ < kClipSeconds) return std::nullopt;
  showing_ = false;
  elapsed_ = 0.0;
  return ShowResult::Finished;
}

// ---------------------------------------------------------------------------------------------
// Scripted

void ScriptedAdProvider::initialize(std::string_view game_id, bool test_mode) {
  initialized_ = true;
  game_id_ = std::string(game_id);
  test_mode_ = test_mode;
}

bool ScriptedAdProvider::is_ready(std::string_view placement) const {
  return supported_ && ready_ && !showing_ && !placement.empty();
}

std::optional<AdContent> ScriptedAdProvider::content(std::string_view placement) const {
  if (!is_ready(placement)) return std::nullopt;
  return AdContent{std::string(placement), showable_};
}

bool ScriptedAdProvider::begin_show(const AdContent& content) {
  if (showing_ || !content.is_showable_ad) return false;
  showing_ = true;
  ++show_count_;
  ended_.reset();
  // A queued result is taken when the show starts but stays in ended_ until the next poll(); with
  // an empty queue, ended_ stays empty and poll() answers nothing until finish_show().
  if (!queued_.empty()) {
    ended_ = queued_.front();
    queued_.pop_front();
  }
  return true;
}

void ScriptedAdProvider::queue_results(std::initializer_list<ShowResult> results) {
  queued_.insert(queued_.end(), results.begin(), results.end());
}

// Ignored when no show runs, so a stray call cannot end the next one. During a show it replaces a
// queued result that has not been polled yet.
void ScriptedAdProvider::finish_show(ShowResult result) {
  if (showing_) ended_ = result;
}

std::optional<ShowResult> ScriptedAdProvider::poll(double) {
  if (!showing_ || !ended_) return std::nullopt;
  showing_ = false;
  const ShowResult result = *ended_;
  ended_.reset();
  return result;
}

// ---------------------------------------------------------------------------------------------
// Service

AdvertisingService::AdvertisingService(Engine& engine)
    : engine_(engine), provider_(std::make_unique<HouseAdProvider>()) {}

AdvertisingService& AdvertisingService::of(Engine& engine) {
  if (auto* service = engine.subsystem<AdvertisingService>()) return *service;
  return engine.add_subsystem<AdvertisingService>(engine);
}

void AdvertisingService::set_provider(std::unique_ptr<AdProvider> provider) {
  if (!provider) return;
  provider_ = std::move(provider);
  // The old callback goes with the old provider; kept, it would be called with the result of a
  // show it was not passed to.
  report_ = nullptr;
  awaiting_report_ = false;
}

void AdvertisingService::initialize(std::string_view game_id, bool test_mode) {
  if (!provider_->is_supported()) {
    log::warn("the advertising provider '{}' is not supported on this platform", provider_->provider_name());
    return;
  }
  provider_->initialize(game_id, test_mode);
}

bool AdvertisingService::is_ready(std::string_view placement) const {
  // A show whose result has not been delivered yet still blocks the next one, whatever the
  // provider says.
  return provider_->is_supported() && !awaiting_report_ && provider_->is_ready(placement);
}

std::optional<AdContent> AdvertisingService::content(std::string_view placement) const {
  if (!is_ready(placement)) return std::nullopt;
  return provider_->content(placement);
}

bool AdvertisingService::show(const AdContent& content, Report report) {
  if (!content.is_showable_ad || awaiting_report_ || provider_->is_showing()) return false;
  // The callback is stored only once the provider has accepted, so a refused show leaves nothing
  // waiting.
  if (!provider_->begin_show(content)) return false;
  report_ = std::move(report);
  awaiting_report_ = true;
  return true;
}

void AdvertisingService::before_frame() {
  if (!awaiting_report_) return;
  // Real time rather than game time, so a show moves on while the game is paused.
  const std::optional<ShowResult> result = provider_->poll(engine_.clock().real_frame_seconds());
  if (!result) return;
  // Cleared before the callback runs, because show() refuses while it is set.
  awaiting_report_ = false;
  // Taken out first: the report may start the next show.
  Report report = std::move(report_);
  report_ = nullptr;
  if (report) report(*result);
}

}  // namespace engine
