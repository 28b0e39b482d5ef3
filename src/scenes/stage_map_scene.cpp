// The title screen set's stage map: the top bar with the way back and the shop's counters, a grid
// of stages, the arrows and the navigation icons, and the stage pop-ups and shop they open.
#include "scenes/stage_screens.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/template.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/radio_group.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "frontend/defult_popup.hpp"
#include "frontend/stage.hpp"
#include "frontend/stage_controller.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"

namespace scenes {
namespace {

namespace style = kit::style;
namespace w = kit::widgets;
namespace names = stage_names;
using engine::Entity;
using w::ButtonStyle;
using w::Place;

// The anchor is the middle of the parent, so x and y are offsets from its centre, with y growing
// upwards: in the grid below, the top row sits at 87 and the bottom row at -87.
Place centred(float x, float y, float width, float height) { return {{0.5f, 0.5f}, {x, y}, {width, height}}; }

// Adds the handler to the button's listeners and hands the same button back, so a button can be
// made and wired in one expression.
engine::Button& bound(engine::Button& button, std::function<void()> on_click) {
  button.on_click.add_listener(std::move(on_click));
  return button;
}

/// How far the player has come on each stage of the map.
enum class Progress { Cleared, Played, Next, Locked };
// Indexed by stage number minus one: stages 1 and 2 are cleared, 3 is played, 4 is next and 5 to 8
// are locked. Keep one entry per stage. If kStageCount grows and the table does not, the extra
// entries become zero, which is Cleared, and those stages would look finished.
constexpr Progress kProgress[names::kStageCount] = {Progress::Cleared, Progress::Cleared, Progress::Played,
                                                    Progress::Next,    Progress::Locked,  Progress::Locked,
                                                    Progress::Locked,  Progress::Locked};

/// The first-play pop-up's start button: it sends the stage map to the completion screen.
void add_play_button(Entity& card) {
  engine::Engine& e = card.engine();
  // The pop-up is looked up from the card towards its ancestors, so the card must already hang
  // below the DefultPopup when this fill function runs.
  auto* popup = card.find_above<frontend::DefultPopup>();
  engine::Button& play = w::button(e, card, names::kPopupStartButton, centred(0.0f, -38.0f, 260.0f, style::kButtonHeight),
                                   "PLAY", ButtonStyle::Primary);
  // The handler holds a weak reference, so a press that arrives after the pop-up has been
  // destroyed does nothing.
  const engine::WeakRef<frontend::DefultPopup> ref = popup;
  bound(play, [ref] {
    if (auto* p = ref.get()) p->_StartButton();
  });
}

/// The shop's three tabs, one shown at a time.
void add_shop_tabs(Entity& card) {
  engine::Engine& e = card.engine();
  // One group on the card is shared by the three toggles; it is what ties them into a single
  // choice.
  auto& group = card.add<engine::RadioGroup>();
  // Starts empty. The toggles share this one label, and the tab that is switched on writes its
  // offer into it.
  engine::Text& shown = w::label(e, card, names::kShopTabLabel, centred(0.0f, -62.0f, 540.0f, 40.0f), "",
                                 style::kBodySize, engine::TextAnchor::MiddleCenter, style::kAccent, engine::FontStyle::Bold);
  struct Tab {
    const char* name;
    const char* caption;
    const char* offer;
  };
  // The tab names come from StageController's own constants, so the objects built here and the
  // names the controller uses cannot drift apart.
  const Tab tabs[] = {{frontend::StageController::kLifeTab, "LIVES", "5 lives for 200 coins"},
                      {frontend::StageController::kCoinTab, "COINS", "1000 coins for 10 gems"},
                      {frontend::StageController::kGemTab, "GEMS", "25 gems for one video"}};
  // The tabs are centred on -180, 0 and 180; at 160 wide that leaves a gap of 20 between
  // neighbours.
  float x = -180.0f;
  for (const Tab& tab : tabs) {
    Entity& object = w::rect(e, card, tab.name, centred(x, -4.0f, 160.0f, 52.0f));
    engine::Image& back = w::image(object, style::kPanelRaised);
    back.sprite = "pill";
    auto& toggle = object.add<engine::Toggle>();
    w::label(e, object, "Label", centred(0.0f, 0.0f, 150.0f, 44.0f), tab.caption, style::kBodySize,
             engine::TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
    // The listener outlives this function, so it captures weak references and its own copy of the
    // offer, not the locals themselves.
    const engine::WeakRef<engine::Text> label = &shown;
    const engine::WeakRef<engine::Image> look = &back;
    const std::string offer = tab.offer;
    // A tab going off restores its colour and stops there. Without that return, the tab being left
    // could overwrite the offer of the tab just chosen, depending on which of the two is notified
    // last.
    toggle.on_value_changed.add_listener([label, look, offer](bool on) {
      if (auto* l = look.get()) l->color = on ? style::kAccentDim : style::kPanelRaised;
      if (!on) return;
      if (auto* t = label.get()) t->text = offer;
    });
    // The toggle joins the group after its listener is attached, so a change of value caused by
    // joining would still reach the colour and the label.
    toggle.set_group(&group);
    x += 180.0f;
  }
}

}  // namespace

void build_stage_map_scene(engine::Engine& engine) {
  stage_parts::add_play_manager(engine);
  Entity& canvas = w::canvas(engine, names::kStageCanvas);
  w::fill(engine, canvas, "Background", style::kBackground);
  Entity& screen = w::stretch(engine, canvas, names::kStageScreen);
  screen.tag = frontend::GlobalDefines::kStageControllerTag;
  // The bar's handlers capture this controller by plain reference. They belong to buttons below
  // the same screen entity that holds it, so keep them there, or switch to a weak reference as the
  // stages do.
  auto& c = screen.add<frontend::StageController>();

  // The top bar: back, the screen's name and the three counters that open the shop.
  Entity& bar = w::panel(engine, screen, names::kTopBar, {{0.5f, 1.0f}, {0.0f, 0.0f}, {4000.0f, style::kBarHeight}, {0.5f, 1.0f}},
                         style::kPanel);
  // The bar is 4000 wide so that it spans wide screens, while this centred row of fixed width
  // keeps the controls together in the middle.
  Entity& row = w::rect(engine, bar, "Row", centred(0.0f, 0.0f, 928.0f, style::kBarHeight));
  bound(w::button(engine, row, names::kBackButton, {{0.0f, 0.5f}, {0.0f, 0.0f}, {140.0f, 56.0f}, {0.0f, 0.5f}}, "BACK"),
        [&c] { c.BackTtitle(); });
  w::label(engine, row, "Title", {{0.0f, 0.5f}, {156.0f, 0.0f}, {250.0f, 56.0f}, {0.0f, 0.5f}}, "SELECT STAGE",
           style::kHeadingSize, engine::TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  // Builds one counter, anchored to the row's right edge, with x as the offset from it. The inner
  // handler copies `buy`, because that parameter is gone by the time the button is pressed.
  auto counter = [&](const char* name, const char* caption, float x, void (frontend::StageController::*buy)()) {
    bound(w::button(engine, row, name, {{1.0f, 0.5f}, {x, 0.0f}, {160.0f, 56.0f}, {1.0f, 0.5f}}, caption,
                    ButtonStyle::Ghost, style::kBodySize),
          [&c, buy] { (c.*buy)(); });
  };
  // The offsets step by 176, the button width of 160 plus a gap of 16. The amounts in the captions
  // are fixed text.
  counter(names::kLifeButton, "LIVES 5", -352.0f, &frontend::StageController::BuyLife);
  counter(names::kCoinButton, "COINS 1200", -176.0f, &frontend::StageController::BuyCoin);
  counter(names::kGemButton, "GEMS 30", 0.0f, &frontend::StageController::BuyGem);

  // The grid of stages: four across, two down.
  Entity& grid = w::rect(engine, screen, names::kStageGrid, centred(0.0f, -10.0f, 672.0f, 324.0f));
  for (int i = 0; i < names::kStageCount; ++i) {
    const Progress progress = kProgress[i];
    // The column is i % 4 and the row is i / 4. For i = 5 that is column 1, row 1, so x = -261 +
    // 174 = -87 and y = 87 - 174 = -87. The step of 174 is a 150 card plus a gap of 24, which
    // makes four cards exactly 672 wide, the width of the grid.
    const float x = -261.0f + 174.0f * static_cast<float>(i % 4);
    const float y = 87.0f - 174.0f * static_cast<float>(i / 4);
    Entity& object = w::card(engine, grid, names::stage_button(i + 1), centred(x, y, 150.0f, 150.0f),
                             progress == Progress::Locked ? style::kPanelSunken : style::kPanelRaised);
    // The button's own tint is turned off because Stage is given the backgrounds to switch
    // between, and a tint would mix with their colours.
    object.add<engine::Button>().transition = engine::TintMode::None;
    auto& stage = object.add<frontend::Stage>();
    // Repeats the sprite colour the card was built with, so returning to the default background
    // gives the look it started with. Change both together.
    stage.defultBg = {"rounded", progress == Progress::Locked ? style::kPanelSunken : style::kPanelRaised};
    stage.activeBg = {"rounded", style::kAccent};
    stage.myText = &w::label(engine, object, "Number", centred(0.0f, 18.0f, 120.0f, 64.0f), std::to_string(i + 1), 48,
                             engine::TextAnchor::MiddleCenter, frontend::Stage::kNormalNumber, engine::FontStyle::Bold);
    // A cleared stage gets a bright star, a played one a muted star, a locked one a padlock and
    // the next one nothing. starImage therefore stays unset on next and locked stages, and code
    // that uses it must allow for that.
    if (progress == Progress::Cleared || progress == Progress::Played) {
      engine::Entity& star = w::icon(engine, object, "Star", centred(0.0f, -40.0f, 40.0f, 40.0f), "icon_star",
                                     progress == Progress::Cleared ? style::kAccent : style::kTextMuted);
      stage.starImage = star.find<engine::Image>();
    } else if (progress == Progress::Locked) {
      w::icon(engine, object, "Lock", centred(0.0f, -40.0f, 36.0f, 36.0f), "icon_lock", style::kTextMuted);
    }
    const engine::WeakRef<frontend::StageController> ref = &c;
    if (progress != Progress::Locked) {
      // The handler is chosen once, while building: stage 3 is Played and gets StageReplay, stage
      // 4 is Next and gets StageFirst. These methods take no stage number, so stages 1 and 2 open
      // the same pop-up. A locked stage gets no onChosen at all.
      void (frontend::StageController::*open)() = progress == Progress::Cleared  ? &frontend::StageController::StageComplete
                                                  : progress == Progress::Played ? &frontend::StageController::StageReplay
                                                                                 : &frontend::StageController::StageFirst;
      stage.onChosen = [ref, open] {
        if (auto* controller = ref.get()) (controller->*open)();
      };
    }
    // Both lists grow together and include the locked stages, so index i means stage i + 1 in
    // each.
    c._Stage.push_back(&stage);
    c.allStages.push_back(&object);
  }

  // The arrows either side of the grid and the page dots below it.
  Entity& left = w::button(engine, screen, names::kLeftArrow, centred(-420.0f, -10.0f, 64.0f, 96.0f), "<").entity();
  Entity& right = w::button(engine, screen, names::kRightArrow, centred(420.0f, -10.0f, 64.0f, 96.0f), ">").entity();
  // One page of stages so far: the arrows show where more would be, and are not pressable yet.
  for (Entity* arrow : {&left, &right}) arrow->find<engine::Button>()->interactable = false;
  Entity& dots = w::rect(engine, screen, names::kNaviIcons, centred(0.0f, -250.0f, 200.0f, 40.0f));
  for (int i = 0; i < 3; ++i) {
    // The dots sit at -60, 0 and 60, and the first is coloured as the page being shown.
    Entity& dot = w::icon(engine, dots, "Page" + std::to_string(i + 1), centred(-60.0f + 60.0f * static_cast<float>(i), 0.0f, 28.0f, 28.0f),
                          "circle", i == 0 ? style::kAccent : style::kLine);
    c.naviIcons.push_back(&dot);
  }
  c.topBar = &bar;
  c.leftArrow = &left;
  c.rightArrow = &right;

  c.panelTransform = &w::stretch(engine, canvas, names::kPanelTransform);
  // The pop-ups are handed over as templates, with titles fixed here. "STAGE 4" and "STAGE 3"
  // match the Next and Played entries of kProgress, so a change to that table needs a change here
  // too.
  c.stagePopup_First = stage_parts::popup_template(names::kStagePopupFirst, "STAGE 4", "A new stage. Ready?", false, add_play_button);
  c.stagePopup_Replay = stage_parts::popup_template(names::kStagePopupReplay, "STAGE 3", "Play it again for more stars.", false, add_play_button);
  // No fill function is passed, so this pop-up has only the title, text and close button that
  // popup_template supplies, and no way to start the stage.
  c.stagePopup_Complete = stage_parts::popup_template(names::kStagePopupComplete, "STAGE CLEARED", "All three stars taken.", false);
  // The shop is the one pop-up here that slides in; the three stage pop-ups pass false and unfold.
  c.panelShop = stage_parts::popup_template(names::kStageShop, "SHOP", "Choose what to stock up on.", true, add_shop_tabs);
}

}  // namespace scenes
