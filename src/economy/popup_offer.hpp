#pragma once
// The weapon offers popup of the main menu: two offers drawn at random, shown one after the
// other; tapping one opens the store at the offered weapon. With a single offer that one is shown;
// offers past the eighth are never drawn (the menu maps offers 0 to 7 to store positions).
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"

#include <functional>
#include <string>
#include <vector>


namespace economy {

class PopupOffer : public engine::Component {
 public:
  /// Offers that map to store positions.
  static constexpr int kMappedOffers = 8;

  /// Opens the pack of an offer in the store (the main menu's `_OpenPack`, wired where the popup is
  /// built, since the menus build on the economy).
  std::function<void(int)> openPack;
  engine::WeakRef<engine::Entity> offerImage_1;
  engine::WeakRef<engine::Entity> offerImage_2;
  /// One picture per offer: what the offer's page shows.
  std::vector<std::string> offers;
  /// The texts that show the two drawn offers' pictures.
  engine::WeakRef<engine::Text> offerText_1;
  engine::WeakRef<engine::Text> offerText_2;
  int index_1 = 0;
  int index_2 = 0;

  /// Draws the two offers and shows the first.
  void on_enabled() override;
  void _OfferButton_1();
  void _OfferButton_2();
  /// The first close shows the second offer, the second ends the popup.
  void _CloseOffer();
  void _ClosePanel();
  void OnOfferClickGame();

  /// How many offers can be drawn.
  int drawable() const;

 private:
  void open(int index);
};

}  // namespace economy
