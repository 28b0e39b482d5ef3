// The pop-up styles' motion on real time: DefultPopup's two ways in and out, closing once, the
// chained pop-up; PausePopup's timings with the game paused and its one-shot buttons.
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/defult_popup.hpp"
#include "frontend/pause_popup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

using frontend::DefultPopup;
using frontend::PausePopup;

/// Counts how often its object is destroyed.
class DestroyCount : public engine::Component {
 public:
  // Has to be set before the object goes: on_destroyed() writes through it without a null check.
  // make_popup() points it at the fixture's destroyed_.
  int* count = nullptr;
  void on_destroyed() override { ++*count; }
};

// Holds a canvas and the helpers for building pop-ups beneath it. root_, fade_ and card_ stay null
// until make_popup() fills them in, so a test calls that first; PauseMotion reuses card_ for its
// own panel.
class PopupMotion : public ::testing::Test {
 protected:
  PopupMotion() {
    engine::UiSystem::of(engine_);
    engine::Tween::of(engine_);
    canvas_ = &engine_.create_entity("Canvas");
    canvas_->add<engine::UiRoot>();
  }
  // Without a parent the object goes directly under the canvas. It gets its UiRect here, so
  // callers can place it straight away.
  engine::Entity& ui_object(const char* name, engine::Entity* parent = nullptr) {
    engine::Entity& o = engine_.create_entity(name, parent ? parent : canvas_);
    engine::UiRect::of(o);
    return o;
  }
  /// A pop-up under `Panels` with a dimming picture and a card 100 units above the centre.
  DefultPopup& make_popup(bool slide) {
    engine::Entity& parent = ui_object("Panels");
    root_ = &ui_object("Popup", &parent);
    fade_ = &ui_object("BackFade", root_);
    fade_->add<engine::Image>();
    card_ = &ui_object("Card", root_);
    engine::UiRect::of(*card_).set_anchor_offset({0.0f, 100.0f});
    // Switched off before DefultPopup is added, so the references and the style below are in place
    // by the time a test switches the root on and the opening begins.
    root_->set_active(false);
    auto& popup = root_->add<DefultPopup>();
    popup.backFade = fade_;
    popup.popupPanel = card_;
    popup._DropAimation = slide;
    // Sits on the same object as the pop-up, so destroyed_ counts how often that root is
    // destroyed, whichever way it was closed.
    root_->add<DestroyCount>().count = &destroyed_;
    return popup;
  }
  float fade_alpha() const { return fade_->find<engine::Image>()->alpha(); }
  void run(double seconds) { runner_.run_real_seconds(seconds); }

  engine::Engine engine_;
  // Declared after engine_ because it is built from it; members are initialised in the order they
  // are declared.
  engine::HeadlessRunner runner_{engine_, 2};
  engine::Entity* canvas_ = nullptr;
  engine::Entity* root_ = nullptr;
  engine::Entity* fade_ = nullptr;
  engine::Entity* card_ = nullptr;
  int destroyed_ = 0;
};

TEST_F(PopupMotion, TheUnfoldingPopupPlaysWithTheGamePaused) {
  // Stops game time only. Any motion tied to the game clock would stand still here, and the last
  // check shows that clock still at zero.
  engine_.clock().set_speed(0.0f);
  make_popup(false);
  root_->set_active(true);
  runner_.step();
  EXPECT_FLOAT_EQ(card_->transform().local_scale.y, 0.0f);
  run(0.25);
  EXPECT_FLOAT_EQ(card_->transform().local_scale.y, 0.0f) << "the card waits 0.3 s";
  EXPECT_GT(fade_alpha(), 0.3f);
  EXPECT_LT(fade_alpha(), 1.0f) << "the dimming takes 0.5 s";
  // About 0.55 s in all: past the 0.5 s of the dimming, and 0.25 s after the card's own wait of
  // 0.3 s ended.
  run(0.3);
  EXPECT_FLOAT_EQ(card_->transform().local_scale.y, 1.0f);
  EXPECT_FLOAT_EQ(fade_alpha(), 1.0f);
  EXPECT_EQ(engine_.clock().game_seconds(), 0.0);
}

TEST_F(PopupMotion, TheSlidingPopupComesBackToItsPlaceWhenOpenedAgainMidSlide) {
  make_popup(true);
  root_->set_active(true);
  runner_.step();
  // The slide starts from an offset added to the card's resting height of 100, so the card's own
  // placement has to survive the motion.
  EXPECT_FLOAT_EQ(card_->transform().local_position.y, 100.0f + DefultPopup::kSlideDistance);
  run(0.4);
  // Off and on again with no frame between, while the card is still away from its place. The
  // second round does the same 0.2 s into the new slide.
  root_->set_active(false);
  root_->set_active(true);
  run(0.2);
  root_->set_active(false);
  root_->set_active(true);
  run(1.0);
  // A pop-up that took the card's mid-slide height as its resting place would end higher after
  // each interruption; two of them make such an error add up.
  EXPECT_NEAR(card_->transform().local_position.y, 100.0f, 1e-3f) << "no drift from the interrupted slides";
}

// One way of closing: name becomes the test's suffix, slide picks the motion and closes is how
// many times Close() is called.
struct CloseCase {
  const char* name;
  bool slide;
  int closes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class PopupClosing : public PopupMotion, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PopupClosing, ClosesOnceAndIsDestroyedOnce) {
  DefultPopup& popup = make_popup(GetParam().slide);
  root_->set_active(true);
  run(0.7);
  // The frames between the calls put the later ones inside the closing motion. The component is
  // still read after the loop, so that motion has to outlast it: with three closes that is 9
  // steps.
  for (int i = 0; i < GetParam().closes; ++i) {
    popup.Close();
    runner_.step(3);
  }
  EXPECT_TRUE(popup._isClose);
  run(0.5);
  EXPECT_EQ(destroyed_, 1);
  EXPECT_EQ(engine_.find("Popup"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupClosing,
                         ::testing::Values(CloseCase{"UnfoldOnce", false, 1}, CloseCase{"UnfoldThrice", false, 3},
                                           CloseCase{"SlideTwice", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupMotion, TheStartButtonWithoutAStageMapSaysSo) {
  engine::log::Capture log;
  DefultPopup& popup = make_popup(false);
  root_->set_active(true);
  run(0.7);
  popup._StartButton();
  // The second press lands in the same frame as the first and must not lead to a second
  // destruction.
  popup._StartButton();
  run(0.5);
  EXPECT_TRUE(log.contains("DefultPopup: no object tagged \"StageController\""));
  EXPECT_EQ(destroyed_, 1);
}

TEST_F(PopupMotion, AChainedPopupOpensTheNextOneOnce) {
  DefultPopup& popup = make_popup(false);
  popup.nextPopup = engine::Template(DefultPopup::kRankTemplate, [](engine::Entity& root) { engine::UiRect::of(root); });
  root_->set_active(true);
  run(0.7);
  // Three requests in one frame. The first settles the outcome: the repeat must not open a second
  // copy, and the plain Close() must not cancel the chained one.
  popup.CloseToNext();
  popup.CloseToNext();
  popup.Close();
  run(0.5);
  int copies = 0;
  // Counts by walking the entities, since a lookup by name could not show a duplicate. Those
  // already being destroyed are passed over.
  for (engine::Entity* o : engine_.entities())
    if (o->name == DefultPopup::kRankTemplate && !o->is_destroying()) {
      ++copies;
      // The next pop-up belongs beside the closing one, under the same parent, and not beneath the
      // root that is about to be destroyed.
      EXPECT_EQ(o->parent(), engine_.find("Panels"));
      EXPECT_EQ(o->transform().local_position, glm::vec3(0.0f));
    }
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(destroyed_, 1);
}

TEST_F(PopupMotion, TheScrollViewIsHeldStillWhileThePanelMoves) {
  DefultPopup& popup = make_popup(false);
  auto& view = ui_object("List", card_).add<engine::ScrollView>();
  popup.scroll = &view;
  popup._inScrollPanel = true;
  root_->set_active(true);
  runner_.step();
  EXPECT_FALSE(view.enabled());
  // The card starts at 0.3 s and the view returns 0.2 s later, at 0.5 s. The checks at about 0.4 s
  // and 0.6 s stand on either side of that moment.
  run(0.4);
  EXPECT_FALSE(view.enabled());
  run(0.2);
  EXPECT_TRUE(view.enabled()) << "back 0.2 s after the card began to move";
}

// --- The pause panel's motion ---

class PauseMotion : public PopupMotion {
 protected:
  // Runs after the base constructor, so canvas_ already exists. make_popup() is not called here:
  // root_ and fade_ stay null, and fade_alpha() can't be used in these tests.
  PauseMotion() {
    panel_ = &ui_object("PausePanel");
    parts_["PausePanel"] = panel_;
    panel_->add<engine::Image>();
    card_ = &ui_object("Card", panel_);
    card_->add<engine::UiGroup>();
    for (const char* name : {"Resume", "Settings", "Restart", "Exit", "Title"}) {
      engine::Entity& b = ui_object(name, card_);
      b.add<engine::Image>();
      parts_[name] = &b;
    }
    auto& p = panel_->add<PausePopup>();
    // The panel's own picture is the dimming, which is why the panel is listed in parts_ too and
    // its alpha can be read by name.
    p.fadeImage = panel_;
    p.imagePause = card_;
    p.buttonResum = parts_["Resume"];
    p.buttonSettings = parts_["Settings"];
    p.buttonRestart = parts_["Restart"];
    p.buttonExit = parts_["Exit"];
    p.titleDeco = parts_["Title"];
    panel_->set_active(false);
    pause_ = &p;
  }
  // at() throws on a misspelt name, where operator[] would add a null entry and the call would
  // then go through it.
  float scale(const char* name) { return parts_.at(name)->transform().local_scale.y; }
  float alpha(const char* name) { return parts_.at(name)->find<engine::Image>()->alpha(); }

  std::map<std::string, engine::Entity*> parts_;
  engine::Entity* panel_ = nullptr;
  PausePopup* pause_ = nullptr;
};

/// Where a part is at a moment: a value, or kMoving for strictly between its two ends.
constexpr float kMoving = -1000.0f;

struct Moment {
  double at;  // real seconds after the panel was shown
  float restart, resume, exit;
  float title_alpha;
  float card_y;
};

// The exact comparison with kMoving works because the marker is copied and never calculated, and
// -1000 lies outside both ranges used here, 0 to 1 and -50 to 0. A moving value must clear both
// ends by 1e-4; from and to may come in either order.
void expect_at(float actual, float expected, float from, float to, const char* what) {
  if (expected == kMoving) {
    EXPECT_GT(actual, std::min(from, to) + 1e-4f) << what << " is on its way";
    EXPECT_LT(actual, std::max(from, to) - 1e-4f) << what << " is on its way";
  } else {
    EXPECT_NEAR(actual, expected, 1e-3f) << what;
  }
}

TEST_F(PauseMotion, OpensOnRealTimeWithTheGamePaused) {
  engine_.clock().set_speed(0.0f);
  panel_->set_active(true);
  runner_.step();
  EXPECT_FLOAT_EQ(scale("Restart"), 0.0f);
  // The table and the height check below spell this drop as 50, so changing kPanelDrop means
  // changing them as well.
  EXPECT_FLOAT_EQ(card_->transform().local_position.y, -PausePopup::kPanelDrop);
  EXPECT_FLOAT_EQ(card_->find<engine::UiGroup>()->alpha, 0.0f);
  // The dimming first; 0.3 s in the title (0.2 s) and, 0.1 s later, the panel rising (0.15 s);
  // the buttons unfold from 0.45 s, 0.05 s apart, over 0.15 s each.
  const Moment moments[] = {
      {0.27, 0.0f, 0.0f, 0.0f, 0.0f, -50.0f},
      {0.42, 0.0f, 0.0f, 0.0f, kMoving, kMoving},
      {0.525, kMoving, kMoving, 0.0f, 1.0f, kMoving},
      {0.615, 1.0f, kMoving, kMoving, 1.0f, 0.0f},
      {0.76, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f},
  };
  // Take 0.525 s: Restart runs from 0.45 to 0.60 and Resume from 0.50 to 0.65, so both are moving;
  // Exit waits until 0.55 and is still 0. The title ended at 0.5, while the panel rises until
  // 0.55.
  for (const Moment& m : moments) {
    // The engine's total real time stands in for the time since the panel was shown, which holds
    // because no frame ran before that.
    ASSERT_TRUE(runner_.run_until([&] { return engine_.clock().real_seconds() >= m.at; }, 100));
    SCOPED_TRACE(m.at);
    expect_at(scale("Restart"), m.restart, 0.0f, 1.0f, "restart");
    expect_at(scale("Resume"), m.resume, 0.0f, 1.0f, "resume");
    expect_at(scale("Exit"), m.exit, 0.0f, 1.0f, "exit");
    expect_at(alpha("Title"), m.title_alpha, 0.0f, 1.0f, "the title");
    expect_at(card_->transform().local_position.y, m.card_y, -50.0f, 0.0f, "the panel");
  }
  EXPECT_FLOAT_EQ(alpha("PausePanel"), 1.0f);
  EXPECT_FLOAT_EQ(alpha("Settings"), 1.0f) << "the settings button shows with the panel";
  EXPECT_EQ(engine_.clock().game_seconds(), 0.0);
}

TEST_F(PauseMotion, AButtonActsOnceAndTheCloseFoldsEverythingAway) {
  engine_.clock().set_speed(0.0f);
  panel_->set_active(true);
  run(0.3);  // mid-opening
  int actions = 0;
  pause_->Press([&] { ++actions; });
  pause_->Press([&] { ++actions; });
  run(0.05);
  pause_->Press([&] { ++actions; });
  EXPECT_EQ(actions, 1);
  // Brings the total to about 0.75 s, past the 0.70 s at which the opening would have finished. An
  // opening step left pending by the press would show up here as an unfolded button.
  run(0.4);
  EXPECT_FALSE(pause_->moving());
  for (const char* b : {"Restart", "Resume", "Exit"}) EXPECT_FLOAT_EQ(scale(b), 0.0f) << b;
  EXPECT_FLOAT_EQ(alpha("Title"), 0.0f);
  EXPECT_FLOAT_EQ(card_->find<engine::UiGroup>()->alpha, 0.0f);
  EXPECT_FLOAT_EQ(card_->transform().local_position.y, -PausePopup::kPanelDrop);

  // Shown again, it opens again and its buttons act again.
  panel_->set_active(false);
  panel_->set_active(true);
  run(1.0);
  EXPECT_FLOAT_EQ(scale("Resume"), 1.0f);
  EXPECT_FLOAT_EQ(card_->transform().local_position.y, 0.0f);
  // No frame runs before the check, so the action has to happen inside Press() and not at the end
  // of the close.
  pause_->Press([&] { ++actions; });
  EXPECT_EQ(actions, 2);
}

}  // namespace
