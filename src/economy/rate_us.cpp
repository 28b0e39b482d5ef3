/*
 * Runs a star-rating prompt, from the idle animation through the chosen score to the store page or
 * a mail draft. Enabling it resets the panels and starts the animation; choosing a score stops
 * that and reveals the buttons that fit. Both outgoing actions check the network first, then close
 * the prompt, write ISRATED and only then call the device.
 */
#include "economy/rate_us.hpp"

#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace economy {
namespace {

void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get()) o->set_active(active);
}

}  // namespace

void RateUs::on_create() {
  const core::LinkSettings& links = core::GameServices::of(engine()).links();
  storePageAddress = links.ratePage;
  feedbackAddress = links.feedback;
}

void RateUs::on_enabled() {
  for (const auto& star : filledStars) set_active(star, false);
  for (const auto* part : {&good, &bad, &rateUsButton, &feedbackButton, &laterButton}) set_active(*part, false);
  set_active(rateUsPanel, true);
  set_active(noInternetPanel, false);
  number = 0;
  // Stopping the routine left from an earlier showing keeps two of them from switching the same
  // stars.
  stop_routine(animation_);
  animation_ = start_routine(StarAnimation());
}

// One round lasts 1.65 seconds: five stars at 0.3 each, then 0.15 dark. The loop has no end of its
// own, so it relies on stop_routine.
engine::Routine RateUs::StarAnimation() {
  while (true) {
    for (const auto& star : filledStars) {
      set_active(star, true);
      co_await engine::wait_real_seconds(0.3);
    }
    for (const auto& star : filledStars) set_active(star, false);
    co_await engine::wait_real_seconds(0.15);
  }
}

void RateUs::_StarButton(int amount) {
  if (amount < 1 || amount > 5) return;
  stop_routine(animation_);
  number = amount;
  // The index is zero-based: for 4, stars 0 to 3 light up and star 4 goes dark, whatever the
  // animation left lit.
  for (int i = 0; i < 5; ++i) set_active(filledStars[static_cast<std::size_t>(i)], i < amount);
  set_active(good, amount > 3);
  set_active(rateUsButton, amount > 3);
  set_active(bad, amount < 4);
  set_active(feedbackButton, amount < 4);
  set_active(laterButton, true);
}

bool RateUs::online() const {
  return engine().device().network_reachability() != engine::NetworkReachability::NotReachable;
}

void RateUs::hide_prompt() { entity().set_active(false); }

void RateUs::_NowButton() {
  if (!online()) {
    set_active(rateUsPanel, false);
    set_active(noInternetPanel, true);
    return;
  }
  hide_prompt();
  // Written before the page is opened, so a failed opening still counts as rated; the offline
  // branch above leaves the key alone.
  core::keys::kISRATED.write(engine().prefs(), 1);
  if (!engine().device().open_url(storePageAddress)) engine::log::warn("the rating page could not be opened");
}

void RateUs::_FeedbackButton() {
  if (!online()) {
    set_active(rateUsPanel, false);
    set_active(noInternetPanel, true);
    return;
  }
  hide_prompt();
  core::keys::kISRATED.write(engine().prefs(), 1);
  // The setting is a mailto: address; the draft gets the game's name for its subject.
  std::string_view to = feedbackAddress;
  if (to.rfind("mailto:", 0) == 0) to.remove_prefix(7);
  if (to.empty() || !engine().device().open_mail_draft(to, kTitle, ""))
    engine::log::warn("the feedback e-mail could not be opened");
}

void RateUs::_LaterButton() { hide_prompt(); }

}  // namespace economy
