#include "core/splash_script.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace core {

void SplashScript::SpawnSplash(engine::Engine& engine) {
  // A splash created in the same scene build is not registered yet (its on_create() waits for the batch).
  if (instance || engine.find_first<SplashScript>(true)) {
    engine::log::info("<color=yellow>Splash already created</color>");
    return;
  }
  engine.create_entity("SPLASH").add<SplashScript>();
}

void SplashScript::on_create() {
  if (instance && instance.get() != this) {
    engine().destroy(*this);
    return;
  }
  instance = this;
}

void SplashScript::on_start() {
  playing_film_ = gameOrientation == Orientation::Landscape ? "Splash_Landscape.mp4" : "Splash_Portrait.mp4";
  engine::log::info("splash film {} plays full screen", playing_film_);
}

}  // namespace core
