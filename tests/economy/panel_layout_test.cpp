// The economy's panels on every screen the game meets, from 800x600 to 1920x1080, ultra-wide and
// portrait: every widget the player can reach lies on the screen, and no two of them overlap.
#include "economy/economy_fixture.hpp"

#include "engine/camera/screen.hpp"
#include "engine/ui/ui_system.hpp"
#include "scenes/daily_bonus_panel.hpp"

#include <functional>

namespace economy_test {
namespace {

// Walks the store, its dialogs, the gadget shop and the daily bonus once for each screen size,
// checking the layout at every stop. The test sets the size, opens the store and moves from panel
// to panel by taps and direct handler calls. At each stop the checker lets frames run, gathers the
// reachable widgets of the two economy canvases, and compares them with the screen edges and with
// each other. The order matters, since a dialog left open would still cover the next panel.
struct ScreenCase {
  const char* name;
  glm::vec2 size;
};

class PanelLayout : public EconomyFixture, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  /// The reachable widgets of the economy's canvases, checked against the screen and each other.
  void expect_tidy(const char* what) {
    SCOPED_TRACE(what);
    step(3);
    const glm::vec2 screen = GetParam().size;
    std::vector<engine::InteractiveInfo> seen;
    for (const engine::InteractiveInfo& info : ui().interactives(false)) {
      if (!info.reachable || !info.object) continue;
      if (!is_under(*info.object, scenes::store_names::kCanvas) &&
          !is_under(*info.object, scenes::daily_bonus_names::kCanvas))
        continue;
      const engine::Rect& r = info.screen_rect;
      EXPECT_GE(r.min.x, -0.5f) << info.name;
      EXPECT_GE(r.min.y, -0.5f) << info.name;
      EXPECT_LE(r.max.x, screen.x + 0.5f) << info.name;
      EXPECT_LE(r.max.y, screen.y + 0.5f) << info.name;
      // Comparing with the widgets already accepted covers each pair once. The shared area runs
      // from the larger minimum to the smaller maximum: spans 0 to 100 and 100 to 200 share 0
      // pixels, so touching edges pass. More than half a pixel on both axes counts as overlap,
      // which leaves room for rounding.
      for (const engine::InteractiveInfo& other : seen) {
        const glm::vec2 lo = glm::max(r.min, other.screen_rect.min);
        const glm::vec2 hi = glm::min(r.max, other.screen_rect.max);
        const bool overlap = hi.x - lo.x > 0.5f && hi.y - lo.y > 0.5f;
        EXPECT_FALSE(overlap) << info.name << " overlaps " << other.name;
      }
      seen.push_back(info);
    }
    // With no widgets found, all the checks above would pass without testing anything.
    EXPECT_FALSE(seen.empty());
  }
  // Climbs from the entity itself to the root, so the canvas counts as being under its own name.
  static bool is_under(const engine::Entity& o, std::string_view name) {
    for (const engine::Entity* e = &o; e; e = e->parent())
      if (e->name == name) return true;
    return false;
  }
};

TEST_P(PanelLayout, EveryReachableWidgetIsOnTheScreenAndAlone) {
  const glm::vec2 size = GetParam().size;
  ui().set_screen_size(size);
  // The UI and the engine's screen hold the size separately, so both are set, and before the store
  // is opened.
  engine::Screen::of(engine()).set_resolution(static_cast<int>(size.x), static_cast<int>(size.y), false);
  open_store_with(5000);
  expect_tidy("the weapons");
  for (const char* tab : {"PrimaryTab", "SecondaryTab", "SupportTab"}) {
    ASSERT_TRUE(tap(tab));
    expect_tidy(tab);
  }
  store()._OpenFullSpecsButton(4);
  expect_tidy("the full view");
  store()._PurchaseButton();
  expect_tidy("the purchase question");
  store()._NoPermission();
  store()._OpenFullSpecsButton(7);
  // Emptying the gold makes the same purchase button lead to the shortage message instead of the
  // question.
  keys::kGold.write(prefs(), 0);
  store()._PurchaseButton();
  expect_tidy("not enough gold");
  store()._CloseMessageButton();
  ASSERT_TRUE(tap(scenes::store_names::kGadgetsTab));
  expect_tidy("the gadgets");
  shop()._GernadeButton();
  expect_tidy("the grenade packs");
  shop()._CrossGernadeButton();
  menu()._DailyRewardButton();
  expect_tidy("the daily bonus");
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelLayout,
                         ::testing::Values(ScreenCase{"Small4By3", {800.0f, 600.0f}},
                                           ScreenCase{"Reference", {1280.0f, 720.0f}},
                                           ScreenCase{"FullHd", {1920.0f, 1080.0f}},
                                           ScreenCase{"UltraWide", {2560.0f, 1080.0f}},
                                           ScreenCase{"Portrait", {1080.0f, 1920.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace economy_test
