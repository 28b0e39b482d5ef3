#pragma once
// The main menu's settings (panel 3) and the list of controls it opens: audio, look and aim,
// fire mode, invert look, field of view, graphics quality and render scale. Every change applies
// at once and is saved by the main menu's handlers.
#include "scenes/main_menu_parts.hpp"

namespace scenes::menu_parts {

namespace settings_names {
inline constexpr const char* kPanel = "SettingsPanel";
inline constexpr const char* kClose = "CloseSettingsButton";
inline constexpr const char* kControls = "ControlsButton";
inline constexpr const char* kControlsPanel = "ControlsPanel";
inline constexpr const char* kCloseControls = "CloseControlsButton";
}  // namespace settings_names

/// Builds both panels (hidden) and wires them to the main menu.
Entity& build_settings_panel(Menu& m);

}  // namespace scenes::menu_parts
