// The title screen set's title, elements and completion screens and the parts its screens share.
#include "scenes/stage_screens.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/template.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/defult_popup.hpp"
#include "frontend/play_manager.hpp"
#include "frontend/title_controller.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"

#include <memory>

namespace scenes {
namespace {

namespace style = kit::style;
namespace w = kit::widgets;
namespace names = stage_names;
using engine::Entity;
using frontend::GlobalDefines;
using w::ButtonStyle;
using w::Place;

// Offsets are taken from the middle of the parent with y upwards, so a title at y = 200 is above
// the centre and a button at -180 below it.
Place centred(float x, float y, float width, float height) { return {{0.5f, 0.5f}, {x, y}, {width, height}}; }

// Adds to the button's listeners without removing others, and returns the same button so that
// creating and wiring fit in one expression.
engine::Button& bound(engine::Button& button, std::function<void()> on_click) {
  button.on_click.add_listener(std::move(on_click));
  return button;
}

/// A screen's backdrop: the dark background with a lighter band across the middle.
void backdrop(engine::Engine& engine, Entity& canvas) {
  // Call this before adding anything else to the canvas: the background covers all of it, and what
  // is added later is drawn on top. The band is 4000 units wide so that its ends stay off even a
  // very wide screen.
  w::fill(engine, canvas, "Background", style::kBackground);
  w::panel(engine, canvas, "Band", {{0.5f, 0.5f}, {0.0f, 0.0f}, {4000.0f, 260.0f}}, style::kBackgroundBand);
}

Entity& title_text(engine::Engine& engine, Entity& parent, const char* text, float y) {
  return w::label(engine, parent, "Title", centred(0.0f, y, 760.0f, 64.0f), text, style::kTitleSize,
                  engine::TextAnchor::MiddleCenter, style::kAccent, engine::FontStyle::Bold)
      .entity();
}

}  // namespace

// Stage 7 becomes "Stage7". Builders and lookups should both go through here so that the names
// agree.
std::string stage_names::stage_button(int number) { return "Stage" + std::to_string(number); }

namespace stage_parts {

// Each scene builder in this set starts with this call, so every scene gets its own manager
// object.
void add_play_manager(engine::Engine& engine) { engine.create_entity("PlayManager").add<frontend::PlayManager>(); }

// Builds nothing yet: the recipe is stored and runs on the root of each copy made from the
// template. The strings are therefore captured by value, as the arguments are long gone when a
// popup is first opened. `fill` is a plain function pointer, so it cannot carry state of its own.
engine::Template popup_template(std::string name, std::string title, std::string body, bool slide,
                                void (*fill)(Entity& card)) {
  return engine::Template(name, [title, body, slide, fill](Entity& root) {
    engine::Engine& e = root.engine();
    // Anchors at opposite corners with zero offsets stretch the root over its whole parent,
    // whatever the size of the screen.
    engine::UiRect::of(root).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Larger than the screen: the copy may sit a little off the centre and must still dim it all.
    Entity& fade = w::stretch(e, root, names::kBackFade, -200.0f);
    w::image(fade, style::kScrim);
    Entity& card = w::card(e, root, names::kPopupCard, centred(0.0f, 0.0f, 600.0f, 330.0f), style::kPanelOpaque);
    w::label(e, card, "Title", centred(0.0f, 118.0f, 540.0f, 48.0f), title, style::kHeadingSize,
             engine::TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
    w::label(e, card, "Body", centred(0.0f, 56.0f, 540.0f, 52.0f), body, style::kBodySize,
             engine::TextAnchor::MiddleCenter, style::kTextMuted);
    auto& popup = root.add<frontend::DefultPopup>();
    // The popup is given the fade and the card separately, so that it can treat the dimming and
    // the moving card differently.
    popup.backFade = &fade;
    popup.popupPanel = &card;
    // The one switch between the two ways of appearing; of the title screen's five popups, the
    // shop alone sets it.
    popup._DropAimation = slide;
    // The button keeps a weak reference, so a press that arrives after the popup is destroyed
    // finds null and does nothing.
    const engine::WeakRef<frontend::DefultPopup> ref = &popup;
    bound(w::button(e, card, names::kPopupCloseButton, centred(0.0f, -118.0f, 220.0f, style::kButtonHeight), "CLOSE"),
          [ref] {
            if (auto* p = ref.get()) p->Close();
          });
    // Runs last, when the title, body and close button are in place, so extra content is added
    // over a complete card. A null `fill` leaves the plain message popup.
    if (fill) fill(card);
  });
}

void scene_button(engine::Engine& engine, Entity& parent, const char* name, const char* caption, const char* scene,
                  float x, float y, bool primary) {
  engine::Button& b = w::button(engine, parent, name, centred(x, y, 260.0f, style::kButtonHeight), caption,
                                primary ? ButtonStyle::Primary : ButtonStyle::Secondary);
  // One press leaves; a second press while the next scene loads would load it again.
  auto pressed = std::make_shared<bool>(false);
  // The callback outlives this call, so it takes a pointer to the engine and its own copy of the
  // scene name instead of the caller's `scene` pointer.
  engine::Engine* e = &engine;
  const std::string target = scene;
  // The flag is shared and not captured as a plain bool because a std::function may be copied: all
  // copies then see the same press. It is not reset, so the button works once for each time its
  // scene is built.
  bound(b, [e, pressed, target] {
    if (*pressed) return;
    *pressed = true;
    frontend::PlayManager::Load(*e, target);
  });
}

}  // namespace stage_parts

// Builds the widgets from back to front, hands them to the controller, and connects the buttons
// last, since their callbacks need the controller. The controller has the pointers to move and
// fade the pieces; here they are merely placed where they belong.
void build_title_scene(engine::Engine& engine) {
  stage_parts::add_play_manager(engine);
  Entity& canvas = w::canvas(engine, names::kTitleCanvas);
  backdrop(engine, canvas);

  Entity& title = w::rect(engine, canvas, names::kImageTitle, centred(0.0f, 110.0f, 820.0f, 150.0f));
  // The group makes the name and the tagline one unit for fading.
  title.add<engine::UiGroup>();
  w::label(engine, title, "Name", centred(0.0f, 24.0f, 800.0f, 72.0f), "GRAYLOCK OPERATIVE", 56,
           engine::TextAnchor::MiddleCenter, style::kAccent, engine::FontStyle::Bold);
  w::label(engine, title, "Tagline", centred(0.0f, -42.0f, 800.0f, 36.0f), "Twenty missions. One operative.",
           style::kBodySize, engine::TextAnchor::MiddleCenter, style::kTextMuted);

  // The top bar: the four panel buttons, fading in once the bar is down.
  Entity& top = w::rect(engine, canvas, names::kTopButtonGroup, {{0.5f, 1.0f}, {0.0f, -20.0f}, {928.0f, 64.0f}, {0.5f, 1.0f}});
  // `x` is the distance of the button's right edge from the right end of the bar. Buttons are 170
  // wide and step by 186, which leaves 16 between them and 200 units free at the left end.
  auto top_button = [&](const char* name, const char* caption, float x) -> Entity& {
    Entity& b = w::button(engine, top, name, {{1.0f, 0.5f}, {x, 0.0f}, {170.0f, 56.0f}, {1.0f, 0.5f}}, caption,
                          ButtonStyle::Ghost, style::kBodySize)
                    .entity();
    // Each button has a group of its own, so that they can fade separately.
    b.add<engine::UiGroup>();
    return b;
  };
  Entity& messages = top_button(names::kMessageButton, "MESSAGES", -558.0f);
  Entity& quests = top_button(names::kQuestsButton, "QUESTS", -372.0f);
  Entity& login = top_button(names::kLoginButton, "LOGIN", -186.0f);
  Entity& settings = top_button(names::kSettingsButton, "SETTINGS", 0.0f);

  // The bottom bar with the shop and the elements screen; the start button rises above it.
  Entity& bar = w::panel(engine, canvas, names::kImgButtom, {{0.5f, 0.0f}, {0.0f, 0.0f}, {4000.0f, 96.0f}, {0.5f, 0.0f}},
                         style::kPanel);
  // The bar is 4000 units wide to reach past both sides of the screen, so its buttons are anchored
  // to this row instead. It is 928 wide like the top bar, which keeps the outer edges of both in
  // line.
  Entity& bar_row = w::rect(engine, bar, "Row", {{0.5f, 0.5f}, {0.0f, 0.0f}, {928.0f, 96.0f}});
  engine::Button& shop = w::button(engine, bar_row, names::kShopButton, {{0.0f, 0.5f}, {0.0f, 0.0f}, {200.0f, 60.0f}, {0.0f, 0.5f}},
                                   "SHOP");
  engine::Button& elements = w::button(engine, bar_row, names::kElementsButton,
                                       {{1.0f, 0.5f}, {0.0f, 0.0f}, {200.0f, 60.0f}, {1.0f, 0.5f}}, "ELEMENTS");
  // The start button's lower edge is 150 units up, 54 above the top of the bar, which is 96 high.
  engine::Button& start = w::button(engine, canvas, names::kStartButton,
                                    {{0.5f, 0.0f}, {0.0f, 150.0f}, {340.0f, 76.0f}, {0.5f, 0.0f}}, "START",
                                    ButtonStyle::Primary, style::kHeadingSize);

  // An empty layer over the whole canvas for the popups to open in. It is created after the title
  // and the buttons so that a popup covers them.
  Entity& panels = w::stretch(engine, canvas, names::kPanelTransform);
  // The controller sits on a child of the canvas, so it goes away together with the buttons whose
  // callbacks refer to it.
  Entity& screen = engine.create_entity("TitleScreen", &canvas);
  auto& c = screen.add<frontend::TitleController>();
  c.imgButtom = &bar;
  c.startButton = &start.entity();
  c.textStart = w::caption_of(start.entity());
  // The field names do not match the captions: `buttonCamera` is MESSAGES, `buttonGoogle` is
  // QUESTS, `buttonTwitter` is LOGIN and `buttonFaceBook` is SETTINGS. Follow the assignments
  // here, not the names, when working on the controller.
  c.buttonCamera = &messages;
  c.buttonGoogle = &quests;
  c.buttonTwitter = &login;
  c.buttonFaceBook = &settings;
  c.imageTitle = &title;
  c.topButtonGroup = &top;
  c.panelTransform = &panels;
  // These are recipes and not entities: no popup is on the canvas until the controller makes a
  // copy of one.
  c.panelMessage = stage_parts::popup_template(names::kPanelMessage, "MESSAGES", "No new messages.", false);
  c.panleShop = stage_parts::popup_template(names::kPanelShop, "SHOP", "Supplies arrive with the next drop.", true);
  c.panleQuests = stage_parts::popup_template(names::kPanelQuests, "QUESTS", "Clear a stage to open new quests.", false);
  c.panleSettings = stage_parts::popup_template(names::kPanelSettings, "SETTINGS", "Sound and controls are in the main menu.", false);
  c.panelLogin = stage_parts::popup_template(names::kPanelLogin, "LOGIN", "Playing offline.", false);
  // `c` is a reference to the component, so capturing it by reference reaches the controller
  // itself and not a local of this function.
  bound(start, [&c] { c._StartButton(); });
  bound(elements, [&c] { c._ElementsButton(); });
  bound(shop, [&c] { c._ShopButton(); });
  // `top_button` returned entities, so the button is looked up again. The result is used unchecked
  // because the helper has just made each of them with a button.
  bound(*messages.find<engine::Button>(), [&c] { c._MessageButton(); });
  bound(*quests.find<engine::Button>(), [&c] { c._QuestsButton(); });
  bound(*login.find<engine::Button>(), [&c] { c._LoginButton(); });
  bound(*settings.find<engine::Button>(), [&c] { c._SettingsButton(); });
}

// A static sheet of samples: none of them has a listener, and BACK is the one button that does
// something.
void build_elements_scene(engine::Engine& engine) {
  stage_parts::add_play_manager(engine);
  Entity& canvas = w::canvas(engine, names::kElementsCanvas);
  backdrop(engine, canvas);
  title_text(engine, canvas, "ELEMENTS", 270.0f);
  // The screen set's parts side by side: the four button looks and the three type sizes.
  const ButtonStyle looks[] = {ButtonStyle::Primary, ButtonStyle::Secondary, ButtonStyle::Ghost, ButtonStyle::Danger};
  const char* captions[] = {"PRIMARY", "SECONDARY", "GHOST", "DANGER"};
  // Centres at -330, -110, 110 and 330 with buttons 200 wide leave gaps of 20 and keep the row
  // symmetrical.
  for (int i = 0; i < 4; ++i)
    w::button(engine, canvas, std::string("Sample") + captions[i], centred(-330.0f + 220.0f * static_cast<float>(i), 130.0f, 200.0f, 60.0f),
              captions[i], looks[i]);
  w::label(engine, canvas, "Heading", centred(0.0f, 40.0f, 760.0f, 44.0f), "Heading type", style::kHeadingSize,
           engine::TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  w::label(engine, canvas, "Body", centred(0.0f, -10.0f, 760.0f, 36.0f), "Body type for every line of text",
           style::kBodySize, engine::TextAnchor::MiddleCenter, style::kText);
  w::label(engine, canvas, "Small", centred(0.0f, -50.0f, 760.0f, 28.0f), "Small type for notes", style::kSmallSize,
           engine::TextAnchor::MiddleCenter, style::kTextMuted);
  const char* icons[] = {"icon_star", "icon_coin", "icon_heart", "icon_trophy"};
  // Four icons, 120 apart and centred on the screen, from x = -180 to 180.
  for (int i = 0; i < 4; ++i)
    w::icon(engine, canvas, std::string("Icon") + std::to_string(i), centred(-180.0f + 120.0f * static_cast<float>(i), -130.0f, 64.0f, 64.0f),
            icons[i], style::kAccent);
  stage_parts::scene_button(engine, canvas, names::kToTitleButton, "BACK", GlobalDefines::kTitle, 0.0f, -260.0f, true);
}

// Shows a fixed result: three lit stars and one line of praise, with no score or stage number read
// from anywhere.
void build_complete_scene(engine::Engine& engine) {
  stage_parts::add_play_manager(engine);
  Entity& canvas = w::canvas(engine, names::kCompleteCanvas);
  backdrop(engine, canvas);
  title_text(engine, canvas, "STAGE COMPLETE", 200.0f);
  // The stars are named from 1, so index 0 becomes "Star1", and their centres are at -110, 0 and
  // 110.
  for (int i = 0; i < 3; ++i)
    w::icon(engine, canvas, "Star" + std::to_string(i + 1), centred(-110.0f + 110.0f * static_cast<float>(i), 60.0f, 96.0f, 96.0f),
            "icon_star", style::kAccent);
  w::label(engine, canvas, "Summary", centred(0.0f, -50.0f, 760.0f, 40.0f), "Every target down. Well done.",
           style::kBodySize, engine::TextAnchor::MiddleCenter, style::kText);
  // With centres 300 apart and a width of 260, the two buttons leave a gap of 40. STAGES has the
  // primary look as the usual way on, and TITLE the secondary one.
  stage_parts::scene_button(engine, canvas, names::kToStagesButton, "STAGES", GlobalDefines::kStage, -150.0f, -180.0f, true);
  stage_parts::scene_button(engine, canvas, names::kToTitleButton, "TITLE", GlobalDefines::kTitle, 150.0f, -180.0f, false);
}

}  // namespace scenes
