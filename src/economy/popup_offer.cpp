/*
 * Draws two offers when the popup is enabled and shows them in turn. The first close swaps in the
 * second offer, and a tap on either hands its index to openPack before the popup hides itself. The
 * number of closes is kept in the saved preferences, not in the object.
 */
#include "economy/popup_offer.hpp"

#include "core/saved_keys.hpp"
#include "engine/analytics.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"

#include <algorithm>

namespace economy {
namespace {

namespace keys = core::keys;

void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get()) o->set_active(active);
}

}  // namespace

int PopupOffer::drawable() const { return std::min(static_cast<int>(offers.size()), kMappedOffers); }

void PopupOffer::on_enabled() {
  const int count = drawable();
  // With nothing to draw, the popup hides itself before any index is used.
  if (count <= 0) {
    entity().set_active(false);
    return;
  }
  engine::Random& random = engine().random();
  index_1 = random.range(0, count);
  // The second is drawn among the others, so two offers always differ and one offer is shown alone.
  if (count >= 2) {
    const int other = random.range(0, count - 1);
    // Skips over the first draw without drawing again: with four offers and index_1 at 1, the
    // draws 0, 1 and 2 become 0, 2 and 3.
    index_2 = other < index_1 ? other : other + 1;
  } else {
    index_2 = index_1;
  }
  if (engine::Text* t = offerText_1.get()) t->text = offers[static_cast<std::size_t>(index_1)];
  set_active(offerImage_1, true);
  set_active(offerImage_2, false);
}

void PopupOffer::open(int index) {
  engine::Engine& e = engine();
  e.analytics().log_event("OffersClick", {{"count", keys::kOffersClick.read(e.prefs()) + 1}});
  if (openPack) openPack(index);
  entity().set_active(false);
}

void PopupOffer::_OfferButton_1() { open(index_1); }
void PopupOffer::_OfferButton_2() { open(index_2); }

void PopupOffer::_CloseOffer() {
  engine::Prefs& prefs = engine().prefs();
  const int closed = keys::kPopupCount.add(prefs, 1);
  // A lone offer ends the popup at its first close, as there is no second one to show. The count
  // returns to 0 here, so the next popup starts afresh.
  if (closed >= 2 || drawable() < 2) {
    keys::kPopupCount.write(prefs, 0);
    set_active(offerImage_1, false);
    entity().set_active(false);
    return;
  }
  set_active(offerImage_1, false);
  if (engine::Text* t = offerText_2.get()) t->text = offers[static_cast<std::size_t>(index_2)];
  set_active(offerImage_2, true);
}

// Hides the popup at once, without counting as a close.
void PopupOffer::_ClosePanel() { entity().set_active(false); }

void PopupOffer::OnOfferClickGame() {
  engine::Engine& e = engine();
  keys::kWeaponIndex.write(e.prefs(), index_1);
  e.analytics().log_event("OffersClickFail", {{"count", keys::kOffersClickFail.read(e.prefs()) + 1}});
}

}  // namespace economy
