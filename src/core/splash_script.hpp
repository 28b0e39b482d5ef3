#pragma once
// An optional full-screen intro film.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <string>

namespace engine {
class Engine;
}

namespace core {

enum class Orientation { Portrait = 0, Landscape = 1 };
enum class FilmControlMode { CancelOnInput, Full, Minimal, Hidden };
enum class FilmScalingMode { None, AspectFit, AspectFill, Fill };

class SplashScript : public engine::Component {
 public:
  static inline engine::WeakRef<SplashScript> instance;

  std::string splashName;
  FilmControlMode videoControlMode = FilmControlMode::CancelOnInput;
  FilmScalingMode videoScalingMode = FilmScalingMode::AspectFill;
  Orientation gameOrientation = Orientation::Landscape;

  /// Creates the "SPLASH" object unless a splash exists already.
  static void SpawnSplash(engine::Engine& engine);

  void on_create() override;
  void on_start() override;

  /// The film being shown, full screen on black; empty when none.
  const std::string& playing_film() const { return playing_film_; }

 private:
  std::string playing_film_;
};

}  // namespace core
