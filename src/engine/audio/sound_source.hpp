#pragma once
// A sound emitter on a scene object: one main voice (play(), stop()) and any number of one-shot
// voices layered over it. Its 3D position is its object's. Playing needs the source active and
// enabled; disabling it or deactivating its object silences it.
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class SoundSource : public Component {
 public:
  /// One sound being played by this source.
  struct Voice {
    SoundClipRef clip;
    float volume_scale = 1.0f;  // the one-shot's scale (1 for the main voice)
    double elapsed = 0.0;       // clip seconds played (already multiplied by the pitch)
    bool one_shot = false;
    std::uint64_t id = 0;       // unique per voice, so the device can tell a restart
  };

  /// The clip that play() plays.
  SoundClipRef clip;
  bool loop = false;
  bool mute = false;
  /// Plays `clip` each time the source becomes active and enabled (the scene's music).
  bool play_when_enabled = false;

  float volume() const { return volume_; }
  /// 0 to 1 (clamped).
  void set_volume(float volume);
  float pitch() const { return pitch_; }
  /// -3 to 3 (clamped); the sound lasts its length divided by |pitch| (forever at pitch 0).
  void set_pitch(float pitch);
  /// 0 = flat 2D, 1 = fully 3D.
  float spatial_blend() const { return spatial_blend_; }
  void set_spatial_blend(float blend);
  /// Spread of a 3D sound's channels in degrees, 0 to 360.
  float stereo_spread() const { return stereo_spread_; }
  void set_stereo_spread(float degrees);
  /// -1 (left) to 1 (right).
  float pan_stereo() const { return pan_stereo_; }
  void set_pan_stereo(float pan);
  float min_distance() const { return min_distance_; }
  void set_min_distance(float distance);
  float max_distance() const { return max_distance_; }
  void set_max_distance(float distance);

  /// (Re)starts `clip` from its beginning on the main voice. Without a clip, or while the source
  /// is inactive or disabled, nothing plays.
  void play();
  /// Plays `clip` once over whatever is playing, at volume × `volume_scale` (0 to 1 kept).
  void play_once(const SoundClipRef& clip, float volume_scale = 1.0f);
  /// Stops the main voice and every one-shot.
  void stop();
  /// True while the main voice or any one-shot is playing.
  bool is_playing() const;
  /// Seconds into the main voice's clip (0 when it is not playing).
  float time() const;
  glm::vec3 position() const;
  const std::vector<Voice>& voices() const { return voices_; }

  /// Plays `clip` once at `position` from a temporary object that removes itself afterwards.
  static void play_at(Engine& engine, const SoundClipRef& clip, const glm::vec3& position,
                                 float volume = 1.0f);

  void on_create() override;
  void on_enabled() override;
  void on_disabled() override;

 private:
  friend class Audio;
  void ensure_registered();
  bool can_play(const char* what) const;
  void start_voice(const SoundClipRef& clip, float volume_scale, bool one_shot);
  /// Moves every voice on by `dt` seconds of the clock; ends finished ones.
  void advance(double dt);

  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  float spatial_blend_ = 0.0f;
  float stereo_spread_ = 0.0f;
  float pan_stereo_ = 0.0f;
  float min_distance_ = 1.0f;
  float max_distance_ = 500.0f;
  std::vector<Voice> voices_;
  bool registered_ = false;
};

}  // namespace engine
