#include "scenes/dialogue_widgets.hpp"

#include "campaign/dialogue_controller.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_aspect_switch.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/ui_rect.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"

namespace scenes {
namespace {

namespace ui = kit::widgets;
namespace palette = kit::style;
using engine::Entity;
using ui::Place;

engine::Text& line(engine::Engine& e, const char* name, Entity& parent, int size, glm::vec4 color) {
  engine::Text& t = ui::label(e, parent, name, Place{{0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 40.0f}}, "", size, engine::TextAnchor::MiddleLeft, color);
  t.best_fit = false;
  return t;
}

}  // namespace

void build_dialogue_hud(engine::Engine& e, Entity& hud, campaign::DialogueController& dialogue) {
  // The star objectives sit under the objective banner, as wide as it is.
  Entity& stars = e.create_entity(kStarObjectivesName, &hud);
  ui::image(stars, palette::kHudGlass, false);
  auto& stars_group = stars.add<engine::UiGroup>();
  stars_group.blocks_presses = false;
  stars_group.interactable = false;
  // One line each, one above the other, in one size, so that neither shrinks alone.
  engine::UiRect::of(stars).set_layout({0, 1}, {1, 1}, {0.5f, 1}, {0, -176}, {-712, 48});
  auto& stars_place = stars.add<engine::UiAspectSwitch>();
  stars_place.wide = {{0, 1}, {1, 1}, {0.5f, 1}, {0, -176}, {-712, 48}};
  // Portrait: under the banner, clear of the controls hint on the right.
  stars_place.tall = {{0, 1}, {1, 1}, {0.5f, 1}, {-172, -268}, {-392, 48}};
  engine::Text& star1 = line(e, "Star1Text", stars, palette::kHudSmallSize - 1, palette::kHudTextMuted);
  engine::UiRect::of(star1.entity()).set_layout({0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, -1}, {-28, -4});
  engine::Text& star2 = line(e, "Star2Text", stars, palette::kHudSmallSize - 1, palette::kHudTextMuted);
  engine::UiRect::of(star2.entity()).set_layout({0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 1}, {-28, -4});

  // The intercom box under the star objectives, as wide as they are (clear of the touch buttons
  // below and the controls hint beside); a tap on it brings the objective again.
  Entity& box = ui::framed_card(e, hud, kDialogueBoxName, Place{{0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 40.0f}});
  engine::UiRect::of(box).set_layout({0, 1}, {1, 1}, {0.5f, 1}, {0, -232}, {-712, 84});
  auto& box_place = box.add<engine::UiAspectSwitch>();
  box_place.wide = {{0, 1}, {1, 1}, {0.5f, 1}, {0, -232}, {-712, 84}};
  box_place.tall = {{0, 1}, {1, 1}, {0.5f, 1}, {-172, -324}, {-392, 84}};
  auto& tap = box.add<engine::Button>();
  tap.on_click.add_listener([&dialogue] { dialogue.OnTap(); });
  engine::Text& caller = ui::label(e, box, "Caller", Place{{0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 40.0f}}, "INTERCOM", palette::kHudSmallSize - 2,
                                   engine::TextAnchor::MiddleLeft, palette::kHudAccent, engine::FontStyle::Bold);
  engine::UiRect::of(caller.entity()).set_layout({0, 1}, {1, 1}, {0.5f, 1}, {0, -4}, {-28, 18});
  engine::Text& message = ui::label(e, box, kDialogueMessageName, Place{{0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 40.0f}}, "", 17, engine::TextAnchor::UpperLeft,
                                    palette::kHudText);
  engine::UiRect::of(message.entity()).set_layout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -10}, {-28, -30});
  message.best_fit = true;
  message.min_size = 11;
  message.max_size = 17;
  box.set_active(false);

  // The objective-complete banner, just above the crosshair.
  Entity& complete = ui::framed_card(e, hud, kObjectiveCompleteName, Place{{0.5f, 0.5f}, {0, 120}, {420, 56}});
  engine::Text& complete_text = ui::label(e, complete, "ObjectiveCText", Place{{0.5f, 0.5f}, {0, 0}, {400, 44}}, "OBJECTIVE COMPLETE",
                                          palette::kHudHeadingSize, engine::TextAnchor::MiddleCenter, palette::kHudAccent,
                                          engine::FontStyle::Bold);
  complete.set_active(false);

  dialogue.dialogueBox = &box;
  dialogue.message = &message;
  dialogue.objective = &message;
  dialogue.star1Text = &star1;
  dialogue.star2Text = &star2;
  dialogue.objectiveComplete = &complete;
  dialogue.objectiveCText = &complete_text;
}

}  // namespace scenes
