// The menu panels' opening and closing motion: on real time (it plays while the game is paused),
// and each open or close cancels what the last one left pending.
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "kit/popup.hpp"

#include <gtest/gtest.h>

namespace {

// The component's enabled state drives the motion: enabling it with the panel shown opens,
// disabling it closes. Each test starts with both off and one frame already run.
class PopupPendingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::UiSystem::of(engine_);
    engine::Tween::of(engine_);
    panel_ = &engine_.create_entity("Panel");
    engine::UiRect::of(*panel_);
    fade_ = &engine_.create_entity("Fade");
    fade_image_ = &fade_->add<engine::Image>();
    popup_ = &panel_->add<kit::Popup>();
    popup_->doScaleY = true;
    popup_->dropAnimation = true;
    popup_->fadeImage = fade_image_;
    panel_->set_active(false);
    popup_->set_enabled(false);
    runner_.step();
  }
  // The component is enabled first, so it is already on when the panel becomes active.
  void open() {
    popup_->set_enabled(true);
    panel_->set_active(true);
  }
  float scale_y() const { return panel_->transform().local_scale.y; }

  engine::Engine engine_;
  engine::HeadlessRunner runner_{engine_, 3};
  engine::Entity* panel_ = nullptr;
  engine::Entity* fade_ = nullptr;
  engine::Image* fade_image_ = nullptr;
  kit::Popup* popup_ = nullptr;
};

TEST_F(PopupPendingTest, TheMotionRunsOnRealTimeWhileTheGameIsPaused) {
  engine_.clock().set_speed(0.0f);
  open();
  runner_.step();
  EXPECT_FLOAT_EQ(scale_y(), 0.0f) << "folded at once";
  runner_.run_real_seconds(0.25);
  EXPECT_FLOAT_EQ(scale_y(), 0.0f) << "still within the delay";
  runner_.run_real_seconds(0.3);
  EXPECT_FLOAT_EQ(scale_y(), 1.0f) << "unfolded on real time with the game paused";
  // Not exactly zero, because SetUp() ran a frame at normal speed before the clock was stopped.
  EXPECT_LT(engine_.clock().game_seconds(), 0.1) << "game time stood still";

  // Only the component is switched off here; the panel must stay active through the folding and
  // then be hidden by the close itself.
  popup_->set_enabled(false);
  runner_.run_real_seconds(0.6);
  EXPECT_FALSE(panel_->active()) << "folded away and hidden on real time";
  EXPECT_FALSE(fade_->active());
}

TEST_F(PopupPendingTest, AReopenedPanelIsNotClosedByTheCloseBeforeIt) {
  open();
  runner_.run_real_seconds(0.6);
  popup_->set_enabled(false);
  // Interrupts the close early. The full second after reopening is longer than the 0.6 s in which
  // a close is known to finish, so a leftover hide would have struck by then.
  runner_.run_real_seconds(0.1);
  open();
  runner_.run_real_seconds(1.0);
  EXPECT_TRUE(panel_->active());
  EXPECT_FLOAT_EQ(scale_y(), 1.0f);
}

TEST_F(PopupPendingTest, AClosedPanelIsNotUnfoldedByTheOpenBeforeIt) {
  popup_->dropAnimation = false;
  open();
  runner_.step();
  popup_->set_enabled(false);
  // Checked before another frame runs, so the cancelling must happen while the component is being
  // disabled.
  EXPECT_FALSE(engine::Tween::is_tweening(*panel_)) << "the pending unfold went with the close";
  EXPECT_FLOAT_EQ(scale_y(), 1.0f) << "a panel closed without its motion stays whole";
  // Waits past the roughly 0.55 s an opening needs, in case anything of it is still pending.
  runner_.run_real_seconds(1.0);
  EXPECT_FLOAT_EQ(scale_y(), 1.0f);
}

}  // namespace
