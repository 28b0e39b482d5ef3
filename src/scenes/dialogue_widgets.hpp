#pragma once
// The mission dialogue's widgets on the HUD: the intercom box (tapped through), the labels of the
// two star objectives under the objective banner, and the objective-complete banner.
namespace campaign {
class DialogueController;
}
namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace scenes {

inline constexpr const char* kDialogueBoxName = "DialogueBox";
inline constexpr const char* kDialogueMessageName = "DialogueMessage";
inline constexpr const char* kStarObjectivesName = "StarObjectives";
inline constexpr const char* kObjectiveCompleteName = "ObjectiveComplete";

void build_dialogue_hud(engine::Engine& engine, engine::Entity& hud, campaign::DialogueController& dialogue);

}  // namespace scenes
