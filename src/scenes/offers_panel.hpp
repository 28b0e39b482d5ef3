#pragma once
// The main menu's weapon offers popup and rating prompt, on their own canvas over the store.
namespace engine {
class Engine;
class Entity;
}  // namespace engine
namespace frontend {
class MainMenuManager;
}

namespace scenes {

namespace offers_names {
inline constexpr const char* kCanvas = "OffersCanvas";
inline constexpr const char* kPopup = "OffersPopup";
inline constexpr const char* kRatePrompt = "RateUsPrompt";
}  // namespace offers_names

struct OffersParts {
  engine::Entity* popup = nullptr;
  engine::Entity* ratePrompt = nullptr;
};

/// Builds the offers popup and the rating prompt (both inactive) and wires them to the menu.
OffersParts build_offers_panel(engine::Engine& engine, frontend::MainMenuManager& menu);

}  // namespace scenes
