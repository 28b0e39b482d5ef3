#pragma once
// The scene names of the title screen set: the title, the stage map, the elements screen and the
// completion screen. Every screen of the set loads the others by these names only.
namespace frontend {

struct GlobalDefines {
  static constexpr const char* kTitle = "01_Title";
  static constexpr const char* kStage = "02_StageMap";
  static constexpr const char* kElement = "03_Elements";
  static constexpr const char* kComplete = "05_Complete";
  /// The tag of the stage map's screen object, by which its buttons and pop-ups find it.
  static constexpr const char* kStageControllerTag = "StageController";
};

}  // namespace frontend
