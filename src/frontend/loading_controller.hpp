#pragma once
// A timed start-up bar: on each physics step its image fills by 0.02 (about one second at the
// default step) with the percentage beside it, then it loads the scene of build index 1, once.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace frontend {

class LoadingController : public engine::Component {
 public:
  static constexpr int kNextBuildIndex = 1;
  static constexpr float kFillPerStep = 0.02f;

  int levelNumber = 0;
  engine::WeakRef<engine::Text> percent;
  /// The image whose fill amount is the progress.
  engine::WeakRef<engine::Image> slider;
  /// Whole percent shown.
  int value = 0;
  bool once = true;

  void on_physics_step() override;
};

}  // namespace frontend
