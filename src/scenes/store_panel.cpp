/*
 * Builds the store's canvas and panel, puts the store, shop and rental timer on the panel, and
 * fills their pointers with the widgets they drive. The managers are created first and passed by
 * reference in a Context; each builder then hangs its widgets under the panel and registers them.
 * Button presses go back to the managers through callbacks, which hold the managers themselves
 * because the Context ends with the build. The weapons section has to precede the full view placed
 * in it, and the gadgets section has to precede the lookup of its waiting text. Weapon pictures
 * are drawn here too, as flat pieces projected from a gun's model parts.
 */
#include "scenes/store_panel.hpp"

#include "campaign/level_selection.hpp"
#include "economy/main_menu_reward.hpp"
#include "economy/shop.hpp"
#include "economy/store_manager.hpp"
#include "economy/video_time.hpp"
#include "economy/weapon_timer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprites.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/fit_canvas.hpp"
#include "frontend/main_menu_manager.hpp"
#include "kit/popup.hpp"
#include "scenes/store_panel_parts.hpp"
#include "core/gun_set.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace scenes {
namespace {

namespace names = store_names;
using namespace panel_kit;
using store_parts::Context;

// The store draws over the main menu's canvas and under the loading panel.
constexpr int kCanvasOrder = 20;

// `gold_text` is an output: it receives the amount's text, which the caller hands out in its
// result.
void build_top_bar(Context& c, engine::Text*& gold_text) {
  Kit& k = c.kit;
  economy::StoreManager& store = c.store;
  Entity& bar = w::panel(k.engine, c.frame, "StoreBar", top_left(0.0f, 0.0f, store_parts::kFrameWidth, store_parts::kBarHeight),
                         style::kPanel);
  w::line(k.engine, bar, "Rule", {{0.5f, 0.0f}, {0.0f, 0.0f}, {store_parts::kFrameWidth, 2.0f}, {0.5f, 0.0f}}, style::kLine);
  k.bold(bar, "Title", top_left(24.0f, 14.0f, 240.0f, 34.0f), "ARMOURY", style::kHeadingSize);
  k.label(bar, "Subtitle", top_left(24.0f, 48.0f, 280.0f, 22.0f), "Weapons and supplies", style::kSmallSize,
          TextAnchor::MiddleLeft, style::kTextMuted);

  // The two section tabs, each with the underline that marks it pressed.
  const auto tab = [&](const char* name, float x, const char* caption, std::function<void()> on_click) -> Entity& {
    // The helper returns the underline and not the button, because the underline is what the store
    // switches to show the open section. Both start hidden.
    engine::Button& b = k.button(bar, name, top_left(x, 14.0f, 180.0f, 56.0f), caption, ButtonStyle::Ghost,
                                 std::move(on_click), style::kSmallSize + 2);
    Entity& marker = w::line(k.engine, b.entity(), "Pressed", {{0.5f, 0.0f}, {0.0f, 0.0f}, {180.0f, 4.0f}, {0.5f, 0.0f}},
                             style::kAccent);
    marker.set_active(false);
    return marker;
  };
  store.weaponsButtonPressed = &tab(names::kWeaponsTab, 330.0f, "WEAPONS", [&store] { store._WeaponsButton(); });
  store.gadgetsButtonPressed = &tab(names::kGadgetsTab, 522.0f, "GADGETS", [&store] { store._GadgetsButton(); });

  // Placed from the right edge: the box ends at x = 1168 and the close button starts at 1184, so
  // widening either one eats into the gap of 16.
  Entity& box = w::card(k.engine, bar, "GoldBox", {{1.0f, 0.5f}, {-112.0f, 0.0f}, {220.0f, 56.0f}, {1.0f, 0.5f}},
                        style::kPanelSunken);
  w::icon(k.engine, box, "Coin", {{0.0f, 0.5f}, {14.0f, 0.0f}, {26.0f, 26.0f}, {0.0f, 0.5f}}, "icon_coin", style::kAccent);
  k.label(box, "Caption", {{0.0f, 0.5f}, {48.0f, 0.0f}, {60.0f, 30.0f}, {0.0f, 0.5f}}, "GOLD", style::kSmallSize,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  gold_text = &k.bold(box, names::kGold, {{1.0f, 0.5f}, {-16.0f, 0.0f}, {110.0f, 30.0f}, {1.0f, 0.5f}}, "0",
                      style::kBodySize, TextAnchor::MiddleRight, style::kAccent);
  engine::Button& close = k.button(bar, names::kCloseButton, {{1.0f, 0.5f}, {-24.0f, 0.0f}, {72.0f, 56.0f}, {1.0f, 0.5f}},
                                   "", ButtonStyle::Secondary, [&store] { store._CloseStoreButton(); });
  w::icon(k.engine, close.entity(), "Icon", centred(0.0f, 0.0f, 24.0f, 24.0f), "icon_close", style::kText);
}

}  // namespace

namespace store_parts {

// Flattens the model to two dimensions, measures the result, then scales and centres it in `area`.
// This takes two passes, since the scale is not known until every part has been measured.
void gun_silhouette(Context& c, Entity& parent, int gun_id, glm::vec2 area) {
  const weapons::GunProfile* gun = weapons::find_gun_profile(gun_id);
  // An unknown gun or one without parts leaves the picture empty; past this point there is at
  // least one shape, so the bounds are real numbers.
  if (!gun || gun->parts.empty()) return;
  // The side view: forward (z) to the right, up (y) up. Each solid's long axis, projected.
  struct Shape {
    glm::vec2 centre, size;
    float degrees;
    bool round;
  };
  std::vector<Shape> shapes;
  // The bounds start inside out, so the first part replaces both whatever its coordinates.
  glm::vec2 low(1e9f), high(-1e9f);
  for (const weapons::GunModelPart& part : gun->parts) {
    const glm::quat turn(glm::radians(part.euler));
    Shape s{{part.position.z, part.position.y}, {part.size.z, part.size.y}, 0.0f, false};
    if (part.shape == weapons::GunModelPart::Shape::Cylinder) {
      // A cylinder's length runs along its own y axis. Turned by 90 degrees about x, that axis
      // points along z and the angle is 0, a level barrel; unturned, it points up and the angle is
      // 90.
      const glm::vec3 axis = turn * glm::vec3(0.0f, 1.0f, 0.0f);
      // The size is given lying down, length first, because the angle is measured from the
      // horizontal. `size.x` is a radius, hence the doubling.
      s.size = {part.size.y, part.size.x * 2.0f};
      s.degrees = glm::degrees(std::atan2(axis.y, axis.z));
      // The axis points nearly straight at the viewer, so the length cannot be seen and the angle
      // means little; the piece shrinks to the diameter both ways.
      if (std::abs(axis.z) < 0.2f && std::abs(axis.y) < 0.2f) s.size = {part.size.x * 2.0f, part.size.x * 2.0f};
    } else if (part.shape == weapons::GunModelPart::Shape::Sphere) {
      s.size = glm::vec2(part.size.x * 2.0f);
      s.round = true;
    } else {
      // Of a box's turns only the one about x shows in a side view. It is negated because a
      // positive turn about x tips the forward end down, while a positive angle on screen lifts
      // the right end.
      s.degrees = -part.euler.x;
    }
    const glm::vec2 half = s.size * 0.5f;
    low = glm::min(low, s.centre - half);
    high = glm::max(high, s.centre + half);
    shapes.push_back(s);
  }
  // The floor of 0.01 keeps the divisions below from dividing by zero when the shapes have no
  // width or height.
  const glm::vec2 extent = glm::max(high - low, glm::vec2(0.01f));
  // The smaller ratio makes both directions fit, and 0.92 leaves a margin. A model 1.0 by 0.3 in
  // an area of 186 by 48 gives min(186, 160) * 0.92 = 147.2 units per model unit.
  const float scale = std::min(area.x / extent.x, area.y / extent.y) * 0.92f;
  const glm::vec2 middle = (low + high) * 0.5f;
  Entity& view = w::rect(c.kit.engine, parent, "Silhouette", centred(0.0f, 0.0f, area.x, area.y));
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    const glm::vec2 at = (s.centre - middle) * scale;
    // Thin parts are held to at least 2 units so they do not vanish at the size of a tile.
    Entity& piece = w::rect(c.kit.engine, view, "Piece" + std::to_string(i),
                            centred(at.x, at.y, std::max(s.size.x * scale, 2.0f), std::max(s.size.y * scale, 2.0f)));
    // One shape was pushed per part, so index `i` finds the matching colour. It is lightened by
    // 0.18 in red, green and blue, with the alpha left as it is.
    auto& image = w::image(piece, gun->parts[i].color + glm::vec4(0.18f, 0.18f, 0.18f, 0.0f), false);
    if (s.round) image.sprite = std::string(engine::sprites::kCircle);
    piece.transform().set_local_euler_angles({0.0f, 0.0f, s.degrees});
  }
}

void build_store_dialogs(Context& c) {
  Kit& k = c.kit;
  economy::StoreManager& store = c.store;
  frontend::MainMenuManager& menu = c.menu;

  // The dialog hands back its body text through the last argument. The body is empty here because
  // the question depends on the weapon, and the store has the pointer to write it.
  engine::Text* question = nullptr;
  Entity& confirm = k.dialog(c.panel, names::kPermission, {560.0f, 300.0f}, "BUY THIS WEAPON?", "", &question);
  store.permissionText = question;
  store.permissionPanel = &confirm;
  Entity& card = w::modal_card(confirm);
  k.button(card, "NoButton", {{0.0f, 0.0f}, {32.0f, 32.0f}, {230.0f, 60.0f}, {0.0f, 0.0f}}, "CANCEL",
           ButtonStyle::Secondary, [&store] { store._NoPermission(); });
  k.button(card, "YesButton", {{1.0f, 0.0f}, {-32.0f, 32.0f}, {230.0f, 60.0f}, {1.0f, 0.0f}}, "BUY", ButtonStyle::Primary,
           [&store] { store._YesPermission(); });

  // Not enough gold: how much is missing, and the ways to earn it.
  engine::Text* missing = nullptr;
  Entity& poor = k.dialog(c.panel, names::kNotEnoughGold, {700.0f, 330.0f}, "NOT ENOUGH GOLD", "", &missing);
  store.notEnoughGoldPanel = &poor;
  store.notEnoughGoldText = missing;
  // The shop uses the same dialog as the store, so a failed purchase in either section ends in one
  // panel, and its buttons work through the store.
  c.shop.notEnoughGoldPanel = &poor;
  c.shop.notEnoughGoldText = missing;
  Entity& poor_card = w::modal_card(poor);
  k.button(poor_card, "EarnInCampaignButton", {{0.0f, 0.0f}, {32.0f, 32.0f}, {200.0f, 60.0f}, {0.0f, 0.0f}}, "CAMPAIGN",
           ButtonStyle::Primary, [&store, &menu] {
             // The message closes before the store, and both before the campaign opens, so neither
             // is left over the screen that follows.
             store._CloseMessageButton();
             store._CloseStoreButton();
             menu._OfflinePracticeButton();
           }, style::kSmallSize + 2);
  k.button(poor_card, "EarnDailyBonusButton", {{0.5f, 0.0f}, {0.0f, 32.0f}, {180.0f, 60.0f}, {0.5f, 0.0f}}, "DAILY BONUS",
           ButtonStyle::Secondary, [&store, &menu] {
             // Here the store itself is not closed, unlike in the campaign button.
             store._CloseMessageButton();
             menu._DailyRewardButton();
           }, style::kSmallSize + 2);
  k.button(poor_card, "CloseNotEnoughGoldButton", {{1.0f, 0.0f}, {-32.0f, 32.0f}, {180.0f, 60.0f}, {1.0f, 0.0f}}, "CLOSE",
           ButtonStyle::Ghost, [&store] { store._CloseMessageButton(); }, style::kSmallSize + 2);

  engine::Text* why = nullptr;
  Entity& failure = k.dialog(c.panel, "FailurePanel", {560.0f, 280.0f}, "NOT SAVED", "", &why);
  store.failurePanel = &failure;
  store.failureText = why;
  k.button(w::modal_card(failure), "CloseFailureButton", {{1.0f, 0.0f}, {-32.0f, 32.0f}, {200.0f, 60.0f}, {1.0f, 0.0f}},
           "OK", ButtonStyle::Primary, [&store] { store._CloseMessageButton(); });
}

}  // namespace store_parts

StorePanelParts build_store_panel(engine::Engine& engine, frontend::MainMenuManager& menu, engine::SoundSource& effects) {
  Entity& canvas = w::canvas(engine, names::kCanvas, kCanvasOrder);
  canvas.add<frontend::FitCanvas>();
  Entity& panel = w::fill(engine, canvas, names::kPanel, style::kBackground);
  auto& popup = panel.add<kit::Popup>();
  popup.doScaleY = true;
  popup.dropAnimation = true;
  popup.delay = 0.0f;
  Entity& frame = w::rect(engine, panel, "Frame",
                          centred(0.0f, 0.0f, store_parts::kFrameWidth, store_parts::kFrameHeight));

  // The managers must exist before the Context, which holds references to them, and before any
  // button that captures them.
  auto& store = panel.add<economy::StoreManager>();
  auto& shop = panel.add<economy::Shop>();
  auto& timer = panel.add<economy::WeaponTimer>();
  timer._storeManager = &store;

  // The free-supply buttons and their wait live outside the panel, so the wait runs on while the
  // store is closed.
  Entity& rewards = engine.create_entity("MainMenuReward");
  auto& reward = rewards.add<economy::MainMenuReward>();
  auto& wait = rewards.add<economy::VideoTime>();

  // Lives just as long as this function. What is needed after the build has to be stored in the
  // managers or captured from them.
  Context c{Kit{engine}, menu, store, shop, timer, reward, panel, frame};
  engine::Text* gold = nullptr;
  build_top_bar(c, gold);
  Entity& weapons = store_parts::build_weapons_section(c);
  store_parts::build_full_view(c, weapons);
  Entity& gadgets = store_parts::build_gadgets_section(c);
  store_parts::build_store_dialogs(c);
  // Looked up by its path in the finished section. If the names there change, the test fails
  // quietly and the wait has no text to write to.
  if (Entity* clock = gadgets.find_child("FreeVideos/Wait")) wait.Statictext = clock->find<engine::Text>();

  store.audioPlay = &effects;
  shop.audioPlay = &effects;
  store.otherClip = engine::make_sound_clip("ui/click", 0.12f);
  store.backClip = engine::make_sound_clip("ui/back", 0.15f);
  store.weaponClip = engine::make_sound_clip("ui/weapon", 0.3f);
  store.storeButtonClip = engine::make_sound_clip("ui/tab", 0.1f);
  // Comes after `otherClip` is set, since it takes its value.
  shop.clickSound = store.otherClip;
  // A weak reference, because the callback below may run after the level list has been destroyed.
  engine::WeakRef<campaign::LevelSelection> level_list;
  level_list = engine.find_first<campaign::LevelSelection>(true);
  // The saved level counts from 1 and the list from 0, so a stored 3 selects entry 2. Nothing
  // happens when the list is gone or not live.
  store.reopenBriefing = [&engine, level_list] {
    if (campaign::LevelSelection* list = level_list.get(); list && list->is_live())
      list->OnLevelSelect(core::keys::kNextLevel.read(engine.prefs()) - 1);
  };

  menu.store = &store;
  // The panel is hidden last, once all is wired, and stays so until something opens it.
  panel.set_active(false);
  return {&panel, &store, gold};
}

}  // namespace scenes
