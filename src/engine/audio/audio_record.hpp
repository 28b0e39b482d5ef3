#pragma once
// One call that made a sound start or stop, as the headless recorder keeps it.
#include "engine/object.hpp"

#include <glm/glm.hpp>

#include <string>

namespace engine {

struct AudioRecord {
  enum class Kind { Play, OneShot, Stop };

  Kind kind = Kind::Play;
  /// Game seconds of the call.
  double time = 0.0;
  /// Empty for a Stop.
  std::string clip;
  /// Name of the object carrying the source.
  std::string source;
  ObjectId source_id = 0;
  /// The source's volume times the one-shot's volume scale (before the listener volume and mute).
  float volume = 1.0f;
  /// What would be heard: 0 when muted, else `volume` times the listener volume.
  float effective_volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  /// World position of the source at the call.
  glm::vec3 position{0.0f};
};

}  // namespace engine
