/*
 * Makes sure the widget's entity has a UiRect on creation.
 */
#include "engine/ui/widget.hpp"

#include "engine/entity.hpp"
#include "engine/ui/ui_rect.hpp"

namespace engine {

void Widget::on_create() { UiRect::of(entity()); }

}  // namespace engine
