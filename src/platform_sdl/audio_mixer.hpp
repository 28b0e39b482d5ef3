#pragma once
// The client's small mixer: voices of synthesized samples at a pitch and a stereo gain, mixed into
// interleaved stereo floats. Gains glide over each mixed block and stopped voices fade out, so
// nothing clicks. Pure arithmetic: the device feeds it, tests listen to it.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace client {

using Samples = std::shared_ptr<const std::vector<float>>;

struct StereoGain {
  float left = 0.0f;
  float right = 0.0f;
};

/// What a sound at `source` sounds like to a listener at `listener` whose right is `right`:
/// `volume` spread over the two ears, fading with distance past `min_distance` (to silence at
/// `max_distance`) as far as `spatial_blend` (0 flat, 1 fully positioned) says; `pan` (-1 to 1)
/// places the flat part.
StereoGain spatialize(float volume, float spatial_blend, float pan, const glm::vec3& source, const glm::vec3& listener,
                      const glm::vec3& right, float min_distance, float max_distance);

class AudioMixer {
 public:
  static constexpr float kFadeSeconds = 0.012f;

  explicit AudioMixer(int sample_rate) : rate_(sample_rate) {}

  int sample_rate() const { return rate_; }
  /// Starts voice `id` at `start_seconds` into `samples` (ignored when it plays already).
  void start(std::uint64_t id, Samples samples, double start_seconds, float pitch, bool loop, StereoGain gain);
  /// New pitch and gain for a playing voice (glides there over the next block).
  void update(std::uint64_t id, float pitch, StereoGain gain);
  /// Fades the voice out.
  void stop(std::uint64_t id);
  bool playing(std::uint64_t id) const;
  std::size_t voice_count() const { return voices_.size(); }
  /// Every voice silent but kept where it is (the listener's pause).
  void set_paused(bool paused) { paused_ = paused; }

  /// Adds `frames` frames of interleaved stereo into `out` (which the caller zeroes).
  void mix(float* out, int frames);

 private:
  struct Voice {
    Samples samples;
    double position = 0.0;  // in samples
    float pitch = 1.0f;
    bool loop = false;
    StereoGain gain, target;
    bool stopping = false;
    float fade = 1.0f;
  };
  int rate_;
  bool paused_ = false;
  std::unordered_map<std::uint64_t, Voice> voices_;
};

}  // namespace client
