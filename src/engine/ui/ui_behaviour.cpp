/*
 * Fetches the object's RectTransform on awake, adding one if needed.
 */
#include "engine/ui/ui_behaviour.hpp"

#include "engine/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

void UiBehaviour::awake() { RectTransform::of(game_object()); }

}  // namespace engine
