// The store's full view of a weapon: the gun turning in its preview, its name and description,
// the five statistic bars worked out from its real figures, and its price with the purchase (or
// "owned") button.
#include "economy/store_manager.hpp"
#include "engine/ui/image.hpp"
#include "frontend/main_menu_manager.hpp"
#include "frontend/weapon_preview.hpp"
#include "scenes/store_panel_parts.hpp"
#include "core/gun_set.hpp"

#include <string>

namespace scenes::store_parts {
namespace {

using namespace panel_kit;
using economy::StoreManager;

constexpr float kViewWidth = 1232.0f;
constexpr float kViewHeight = 604.0f;
// Left edge of the right-hand column, shared by the statistics, the price and the buttons. The
// left column ends at 24 + 628 = 652, so moving this below that makes the two overlap.
constexpr float kStatsX = 690.0f;

// What the view says about each gun, by store position.
constexpr std::array<const char*, 11> kDescriptions = {
    "A six-barrel minigun that buries a position in fire. Heavy to carry and wide from the first second.",
    "The steady service rifle: tight first shots that open up over a long burst.",
    "A heavier rifle that hits harder and drifts less. The campaign's workhorse.",
    "The Tempest spins faster and carries further than the Squall. Slow on its feet.",
    "A pump shotgun: ten pellets that end a fight at five metres and do little at twenty.",
    "Eight shells and a quicker pump. The room-clearer of choice.",
    "A bolt-action rifle that kills with a headshot at any range.",
    "The Meridian hits hardest of all and lines up faster through its scope.",
    "The sidearm every operative carries: light, reliable and quick to draw.",
    "A heavier pistol with three-round bursts for the moment the rifle runs dry.",
    "Silent and always ready. Two metres of reach, and the enemy never hears it coming.",
};

// Builds one bar and points the caller's two references at its fill and its number, which is how
// StoreManager can update them later. The caption is also the prefix of the row's object names, so
// two rows need different captions.
void stat_row(Context& c, Entity& view, int row, const char* caption, engine::WeakRef<engine::Image>& fill,
              engine::WeakRef<engine::Text>& amount) {
  Kit& k = c.kit;
  // Rows are measured downwards in steps of 60. Row 4 starts at 84 + 240 = 324 and its number ends
  // at 376, clear of the price at 404; a sixth row would run into it.
  const float y = 84.0f + static_cast<float>(row) * 60.0f;
  k.bold(view, std::string(caption) + "Caption", top_left(kStatsX, y, 140.0f, 24.0f), caption, style::kSmallSize - 2,
         TextAnchor::MiddleLeft, style::kTextMuted);
  Entity& track = w::panel(k.engine, view, std::string(caption) + "Track", top_left(kStatsX, y + 30.0f, 400.0f, 12.0f),
                           style::kPanelSunken);
  track.find<engine::Image>()->catches_presses = false;
  Entity& bar = w::stretch(k.engine, track, "Fill");
  auto& image = w::image(bar, style::kAccent, false);
  // A filled image keeps its full rectangle and draws a share of it from one side, so the bar's
  // length is set by the fill amount and not by resizing. It starts at zero until a gun is shown.
  image.type = engine::ImageType::Filled;
  image.fill_method = engine::FillMethod::Horizontal;
  image.set_fill_amount(0.0f);
  fill = &image;
  amount = &k.bold(view, std::string(caption) + "Amount", top_left(kStatsX + 420.0f, y + 18.0f, 100.0f, 34.0f), "0",
                   style::kBodySize, TextAnchor::MiddleRight, style::kText);
}

}  // namespace

// Builds the view with empty texts and empty bars and stores its parts in StoreManager, which has
// to fill them in. The handlers capture the store and the menu by reference, so both must outlive
// these buttons. The section passed in decides where the view lives.
void build_full_view(Context& c, Entity& section) {
  Kit& k = c.kit;
  StoreManager& store = c.store;
  frontend::MainMenuManager& menu = c.menu;
  Entity& view = w::card(k.engine, section, "FullSpecification", top_left(24.0f, 16.0f, kViewWidth, kViewHeight),
                         style::kPanelOpaque);
  store.fullSpecificationPanel = &view;

  // The preview's hole: nothing drawn, presses caught, the 3-D view on top.
  Entity& hole = w::rect(k.engine, view, "Preview", top_left(88.0f, 24.0f, 500.0f, 360.0f));
  engine::Image& clear = w::image(hole, glm::vec4(0.0f), true);
  clear.color.a = 0.0f;
  auto& preview = hole.add<frontend::WeaponPreview>();
  // The models are all built on this one turntable, in the same place, so the view depends on
  // showing one of them at a time.
  Entity& turntable = frontend::WeaponPreview::build_stage(k.engine, preview);
  // The index is the store position, shared by the gun ids, the models and the descriptions. An id
  // without a profile leaves its model slot untouched but still gets its description.
  // kDescriptions needs an entry for each id, since indexing it is not checked.
  for (std::size_t i = 0; i < kPositionGunIds.size(); ++i) {
    if (const weapons::GunProfile* gun = weapons::find_gun_profile(kPositionGunIds[i]))
      store.weaponModels[i] = &frontend::WeaponPreview::build_model(turntable, *gun);
    store.descriptions[i] = kDescriptions[i];
  }
  k.button(view, "LeftButton", top_left(24.0f, 174.0f, 56.0f, 60.0f), "<", ButtonStyle::Secondary,
           [&store] { store._LeftButton(); }, style::kHeadingSize);
  k.button(view, "RightButton", top_left(596.0f, 174.0f, 56.0f, 60.0f), ">", ButtonStyle::Secondary,
           [&store] { store._RightButton(); }, style::kHeadingSize);

  store.weaponName = &k.bold(view, "WeaponName", top_left(24.0f, 404.0f, 628.0f, 40.0f), "", style::kHeadingSize + 4);
  store.descriptionText = &k.label(view, "Description", top_left(24.0f, 452.0f, 628.0f, 120.0f), "", style::kSmallSize + 1,
                                   TextAnchor::UpperLeft, style::kTextMuted);

  k.bold(view, "StatsCaption", top_left(kStatsX, 28.0f, 400.0f, 30.0f), "FIGURES", style::kSmallSize,
         TextAnchor::MiddleLeft, style::kAccent);
  // The row number sets only the height on screen; the pairing with the store's fields is made
  // here by hand, so keep each caption beside its own bar and amount. MAGAZINE goes to the ammo
  // fields.
  stat_row(c, view, 0, "DAMAGE", store.damageFillBar, store.damageAmount);
  stat_row(c, view, 1, "RANGE", store.rangeFillBar, store.rangeAmount);
  stat_row(c, view, 2, "MOBILITY", store.mobilityFillBar, store.mobilityAmount);
  stat_row(c, view, 3, "ACCURACY", store.accuracyFillBar, store.accuracyAmount);
  stat_row(c, view, 4, "MAGAZINE", store.ammoFillBar, store.ammoAmount);

  // Shifted right by 34 to make room for the coin, which hangs 34 to the left of the text: 690 +
  // 34 - 34 puts the coin back on the column's edge. As a child of the price, it moves and hides
  // with it.
  engine::Text& price = k.bold(view, "Price", top_left(kStatsX + 34.0f, 404.0f, 200.0f, 40.0f), "", style::kHeadingSize,
                               TextAnchor::MiddleLeft, style::kAccent);
  w::icon(k.engine, price.entity(), "Coin", {{0.0f, 0.5f}, {-34.0f, 0.0f}, {26.0f, 26.0f}, {0.0f, 0.5f}}, "icon_coin",
          style::kAccent);
  store._priceText = &price;
  // The purchase button and the "owned" card share this exact place, so one has to be hidden
  // whenever the other shows. Both are handed to the store for that, and neither is hidden here.
  const Place action = top_left(kStatsX, 460.0f, 250.0f, 64.0f);
  store.purchaseButton = &k.button(view, "PurchaseButton", action, "PURCHASE", ButtonStyle::Primary,
                                   [&store] { store._PurchaseButton(); }, style::kBodySize)
                              .entity();
  Entity& owned = w::card(k.engine, view, "OwnedButton", action, style::kPanelSunken);
  // This is a plain card that looks like a button, so it lets presses through.
  owned.find<engine::Image>()->catches_presses = false;
  k.bold(owned, "Label", centred(0.0f, 0.0f, 240.0f, 40.0f), "OWNED", style::kBodySize, TextAnchor::MiddleCenter,
         style::kSuccess);
  store.ownedButton = &owned;
  // Begins 16 to the right of the 250-wide purchase button and ends at 1210, in line with the
  // numbers above. It starts hidden, and its press goes to the main menu instead of the store.
  Entity& daily = k.button(view, "CollectDailyRewardButton", top_left(kStatsX + 266.0f, 460.0f, 254.0f, 64.0f),
                           "FREE IN THE DAILY BONUS", ButtonStyle::Secondary, [&menu] { menu._DailyRewardButton(); },
                           style::kSmallSize - 2)
                      .entity();
  daily.set_active(false);
  store.collectDailyRewardButton = &daily;

  engine::Button& close = k.button(view, "CloseFullSpecsButton", {{1.0f, 1.0f}, {-20.0f, -20.0f}, {56.0f, 56.0f}, {1.0f, 1.0f}},
                                   "", ButtonStyle::Ghost, [&store] { store._CloseFullSpecificationPanelButton(); });
  w::icon(k.engine, close.entity(), "Icon", centred(0.0f, 0.0f, 24.0f, 24.0f), "icon_close", style::kText);
  // Hidden once everything is in place, so the empty name, price and bars are not seen before the
  // store opens the view.
  view.set_active(false);
}

}  // namespace scenes::store_parts
