#pragma once
// A countdown bar: "m:ss" and a bar that fills as the time runs out. Each widget keeps its own
// time left, so several of them count down side by side at the right speed.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace economy {

class UpdateTime : public engine::Component {
 public:
  int minutes = 0;
  int seconds = 0;
  engine::WeakRef<engine::Text> text;
  engine::WeakRef<engine::Image> timeBar;
  float initialTimer = 300.0f;
  float timeLeft = 300.0f;
  bool stop = true;

  void on_frame() override;
  /// Counts `from` seconds down, the bar's full length being `initialTime`.
  void startTimer(float from, float initialTime);

 private:
  engine::Routine Display();
  engine::RoutineId display_ = 0;
};

}  // namespace economy
