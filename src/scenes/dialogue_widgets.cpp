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
#include "mission/mission_widgets.hpp"

namespace scenes {
namespace {

namespace ui = mission::ui;
using engine::Entity;
using ui::Place;

engine::Text& line(engine::Engine& e, const char* name, Entity& parent, int size, glm::vec4 color) {
  engine::Text& t = ui::label(e, name, parent, "", Place{}, size, engine::TextAnchor::MiddleLeft, color);
  t.best_fit = true;
  t.min_size = 10;
  t.max_size = size;
  return t;
}

}  // namespace

void build_dialogue_hud(engine::Engine& e, Entity& hud, campaign::DialogueController& dialogue) {
  // The star objectives sit under the objective banner, as wide as it is.
  Entity& stars = e.create_entity(kStarObjectivesName, &hud);
  ui::image(stars, ui::kHudGlass, {}, false);
  auto& stars_group = stars.add<engine::UiGroup>();
  stars_group.blocks_presses = false;
  stars_group.interactable = false;
  engine::UiRect::of(stars).set_layout({0, 1}, {1, 1}, {0.5f, 1}, {0, -176}, {-712, 40});
  auto& stars_place = stars.add<engine::UiAspectSwitch>();
  stars_place.wide = {{0, 1}, {1, 1}, {0.5f, 1}, {0, -176}, {-712, 40}};
  stars_place.tall = {{0, 1}, {1, 1}, {0.5f, 1}, {0, -268}, {-48, 0}};
  engine::Text& star1 = line(e, "Star1Text", stars, ui::kSmallSize, ui::kMuted);
  engine::UiRect::of(star1.entity()).set_layout({0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {-24, -8});
  engine::Text& star2 = line(e, "Star2Text", stars, ui::kSmallSize, ui::kMuted);
  engine::UiRect::of(star2.entity()).set_layout({0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, -8});

  // The intercom box, over the lower middle of the view; a tap on it brings the objective again.
  Entity& box = ui::card(e, kDialogueBoxName, hud, Place{{0, -230}, {640, 92}});
  auto& tap = box.add<engine::Button>();
  tap.on_click.add_listener([&dialogue] { dialogue.OnTap(); });
  ui::label(e, "Caller", box, "INTERCOM", Place{{-250, 28}, {120, 22}}, ui::kSmallSize, engine::TextAnchor::MiddleLeft,
            ui::kAmber, engine::FontStyle::Bold);
  engine::Text& message = ui::label(e, kDialogueMessageName, box, "", Place{{0, -10}, {604, 56}}, 18,
                                    engine::TextAnchor::UpperLeft, ui::kWhite);
  message.best_fit = true;
  message.min_size = 11;
  message.max_size = 18;
  box.set_active(false);

  // The objective-complete banner, just above the crosshair.
  Entity& complete = ui::card(e, kObjectiveCompleteName, hud, Place{{0, 120}, {420, 56}});
  engine::Text& complete_text = ui::label(e, "ObjectiveCText", complete, "OBJECTIVE COMPLETE", Place{{0, 0}, {400, 44}},
                                          ui::kHeadingSize, engine::TextAnchor::MiddleCenter, ui::kAmber,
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
