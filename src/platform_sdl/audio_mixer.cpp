/*
 * Turns a sound's place relative to the listener into a gain for each ear, and mixes voices, kept
 * by id, into a float buffer. Updating or stopping a voice only sets targets and flags; the next
 * mix acts on them, gliding the gains, advancing the positions and erasing voices that have ended
 * or faded out. Nothing here locks, so the calls must not overlap.
 */
#include "platform_sdl/audio_mixer.hpp"

#include <algorithm>
#include <cmath>

namespace client {

StereoGain spatialize(float volume, float spatial_blend, float pan, const glm::vec3& source, const glm::vec3& listener,
                      const glm::vec3& right, float min_distance, float max_distance) {
  const float blend = std::clamp(spatial_blend, 0.0f, 1.0f);
  // These floors keep the divisions below away from zero and the maximum beyond the minimum.
  min_distance = std::max(min_distance, 0.01f);
  max_distance = std::max(max_distance, min_distance + 0.01f);
  // Flat part: constant-power pan.
  const float flat_pan = std::clamp(pan, -1.0f, 1.0f);
  // Pan -1 to 1 becomes 0 to 90 degrees. The centre gives cos 45 times 1.414, which is 1 in both
  // ears; a full pan would give 1.41 and is capped at 1.
  const float flat_angle = (flat_pan + 1.0f) * 0.25f * 3.14159265f;
  StereoGain flat{std::cos(flat_angle) * 1.41421356f, std::sin(flat_angle) * 1.41421356f};
  flat.left = std::min(flat.left, 1.0f);
  flat.right = std::min(flat.right, 1.0f);
  // Positioned part: inverse-distance fall-off, silent at the maximum, panned by direction.
  const glm::vec3 to = source - listener;
  const float d = glm::length(to);
  // With a minimum of 2 and a maximum of 20, a source at distance 4 gets 0.5. Beyond 16 a ramp is
  // added: at 18 it is 2/18 times 0.5, about 0.056.
  float attenuation = min_distance / std::max(d, min_distance);
  if (d >= max_distance) attenuation = 0.0f;
  else if (d > max_distance * 0.8f) attenuation *= (max_distance - d) / (max_distance * 0.2f);
  // A source at the listener's own place has no direction, so it is centred instead of divided by
  // zero.
  const float side = d > 1e-4f ? std::clamp(glm::dot(to / d, glm::normalize(right)), -1.0f, 1.0f) : 0.0f;
  // Never wholly in one ear: a sound to the right is still heard a little on the left.
  const float angle = (side * 0.8f + 1.0f) * 0.25f * 3.14159265f;
  // Fully to the right the angle is 81 degrees: 0.22 on the left and 1.40 on the right before
  // attenuation. The cap at 1 comes after it.
  const StereoGain spatial{std::cos(angle) * 1.41421356f * attenuation, std::sin(angle) * 1.41421356f * attenuation};
  const float v = std::max(volume, 0.0f);
  return {v * glm::mix(flat.left, std::min(spatial.left, 1.0f), blend), v * glm::mix(flat.right, std::min(spatial.right, 1.0f), blend)};
}

void AudioMixer::start(std::uint64_t id, Samples samples, double start_seconds, float pitch, bool loop, StereoGain gain) {
  if (!samples || samples->empty() || voices_.count(id)) return;
  Voice v;
  v.samples = std::move(samples);
  const double length = static_cast<double>(v.samples->size());
  // Half a second at 48000 Hz starts at sample 24000, so a voice taken up late joins where it
  // should be.
  v.position = std::max(start_seconds, 0.0) * rate_;
  if (loop) v.position = std::fmod(v.position, length);
  else if (v.position >= length) return;  // already over
  v.pitch = pitch;
  v.loop = loop;
  // Gain and target start equal, so the first block does not glide up from silence.
  v.gain = v.target = gain;
  voices_.emplace(id, std::move(v));
}

void AudioMixer::update(std::uint64_t id, float pitch, StereoGain gain) {
  auto it = voices_.find(id);
  if (it == voices_.end() || it->second.stopping) return;
  it->second.pitch = pitch;
  it->second.target = gain;
}

void AudioMixer::stop(std::uint64_t id) {
  // The voice keeps its id until mix has faded it out; a start with that id is ignored until then.
  if (auto it = voices_.find(id); it != voices_.end()) it->second.stopping = true;
}

bool AudioMixer::playing(std::uint64_t id) const {
  auto it = voices_.find(id);
  return it != voices_.end() && !it->second.stopping;
}

void AudioMixer::mix(float* out, int frames) {
  if (frames <= 0) return;
  // At 48000 Hz a fade of 0.012 s lasts 576 frames.
  const float fade_step = 1.0f / (kFadeSeconds * static_cast<float>(rate_));
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    const std::vector<float>& s = *v.samples;
    const double length = static_cast<double>(s.size());
    const StereoGain from = v.gain, to = v.target;
    bool finished = false;
    // While paused, position, fade and gain all hold still, so a stopping voice finishes its fade
    // afterwards.
    if (!paused_) {
      for (int f = 0; f < frames; ++f) {
        // Reaches 1 on the last frame, so the next block begins exactly at this one's target.
        const float u = static_cast<float>(f + 1) / static_cast<float>(frames);
        if (v.stopping) {
          v.fade -= fade_step;
          if (v.fade <= 0.0f) {
            finished = true;
            break;
          }
        }
        if (v.position >= length) {
          if (!v.loop) {
            finished = true;
            break;
          }
          v.position = std::fmod(v.position, length);
        }
        // Linear interpolation between neighbouring samples (pitched voices fall between them).
        const auto i0 = static_cast<std::size_t>(v.position);
        // A loop blends its last sample into its first; other voices hold the last one.
        const std::size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
        const float t = static_cast<float>(v.position - static_cast<double>(i0));
        const float x = (s[i0] + (s[i1] - s[i0]) * t) * v.fade;
        out[2 * f] += x * (from.left + (to.left - from.left) * u);
        out[2 * f + 1] += x * (from.right + (to.right - from.right) * u);
        v.position += std::abs(v.pitch) * 1.0;
      }
      v.gain = to;
    }
    if (finished) it = voices_.erase(it);
    else ++it;
  }
}

}  // namespace client
