/*
 * Plays the engine's voices through an SDL queue that the main loop fills. On each update the
 * engine's voices are matched by id with the mixer's, then started, adjusted or stopped, and the
 * queue is topped up to the lead time. Samples are cached by clip name and shared with the mixer,
 * so a clip is synthesized once.
 */
#include "platform_sdl/audio_device.hpp"

#include "engine/audio/audio.hpp"
#include "engine/audio/listener.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "platform_sdl/sound_synth.hpp"

#include <algorithm>
#include <cmath>

namespace client {

AudioDevice::AudioDevice() = default;

// The device is closed before its subsystem is quit, and the subsystem is quit only if open() left
// it initialized.
AudioDevice::~AudioDevice() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (own_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::open() {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = nullptr;  // sound is queued from the main loop
  // Runs at most twice, first with the default driver and then with the dummy one. A failed device
  // open quits the subsystem again, so the second initialization chooses its driver afresh and
  // sees the hint.
  auto try_open = [&]() -> bool {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    own_subsystem_ = true;
    SDL_AudioSpec have{};
    // With no changes allowed (the last 0), SDL converts for the card, so the mix stays 48000 Hz
    // stereo float.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      own_subsystem_ = false;
      return false;
    }
    return true;
  };
  if (!try_open()) {
    engine::log::info("audio: no sound device ({}); playing into the dummy driver", SDL_GetError());
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (!try_open()) {
      engine::log::warn("audio: not even the dummy driver opens ({}); the game is silent", SDL_GetError());
      return false;
    }
  }
  driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
  // SDL opens a device paused; queued sound is not played until this call.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

Samples AudioDevice::samples_for(const std::string& name, float length) {
  auto it = cache_.find(name);
  if (it != cache_.end()) return it->second;
  auto samples = std::make_shared<const std::vector<float>>(synthesize_clip(name, length, kSampleRate));
  cache_.emplace(name, samples);
  return samples;
}

void AudioDevice::prepare_known_clips() {
  for (std::string_view name : known_clip_names()) samples_for(std::string(name), 0.0f);
}

void AudioDevice::update(engine::Engine& engine) {
  engine::Audio* audio = engine.subsystem<engine::Audio>();
  // Ids the engine has this frame. Without an audio subsystem the set stays empty, so the loop at
  // the end stops every live voice.
  std::unordered_set<std::uint64_t> seen;
  if (audio) {
    // The ears: the active listener, else the main camera, else the origin.
    glm::vec3 ear{0.0f}, right{1.0f, 0.0f, 0.0f};
    if (const engine::Listener* l = engine::Listener::active(engine)) {
      ear = l->transform().position();
      right = l->transform().right();
    } else if (const engine::Camera* cam = engine::Camera::main(engine)) {
      ear = cam->transform().position();
      right = cam->transform().right();
    }
    const float listener = audio->listener_volume();
    mixer_.set_paused(audio->paused());
    for (engine::SoundSource* source : audio->sources()) {
      // A muted source gets zero gain but its voices keep advancing, so unmuting does not restart
      // them.
      const float base = source->mute ? 0.0f : source->volume() * listener;
      for (const auto& voice : source->voices()) {
        if (!voice.clip) continue;
        seen.insert(voice.id);
        const StereoGain gain = spatialize(base * voice.volume_scale, source->spatial_blend(), source->pan_stereo(),
                                           source->position(), ear, right, source->min_distance(), source->max_distance());
        // The mixer uses only the size of the pitch; the floor keeps a voice from standing still
        // at pitch 0.
        const float pitch = std::max(std::abs(source->pitch()), 0.01f);
        if (mixer_.playing(voice.id)) {
          mixer_.update(voice.id, pitch, gain);
        } else if (!live_.count(voice.id)) {
          // Only ids new since the last update get here: one that is in live_ but no longer in the
          // mixer has run out and must not start again.
          const bool loop = !voice.one_shot && source->loop;
          mixer_.start(voice.id, samples_for(voice.clip->name(), voice.clip->length()), voice.elapsed, pitch, loop, gain);
        }
      }
    }
  }
  // Voices the engine no longer plays fade out.
  for (std::uint64_t id : live_)
    if (!seen.count(id)) mixer_.stop(id);
  live_ = std::move(seen);
  queue_mix();
}

void AudioDevice::queue_mix() {
  if (!device_) {
    // No card: keep the voices moving as if one were listening (one frame's worth).
    buffer_.assign(static_cast<std::size_t>(kSampleRate / 60) * 2, 0.0f);
    mixer_.mix(buffer_.data(), kSampleRate / 60);
    return;
  }
  // A stereo frame is 8 bytes, so 15360 queued bytes are 1920 frames or 0.04 s, and about 960 more
  // frames are mixed to reach 0.06 s.
  const double queued = static_cast<double>(SDL_GetQueuedAudioSize(device_)) / (sizeof(float) * 2.0) / kSampleRate;
  if (queued >= kLeadSeconds) return;
  const int frames = static_cast<int>(std::ceil((kLeadSeconds - queued) * kSampleRate));
  buffer_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  mixer_.mix(buffer_.data(), frames);
  // Voices are summed without a limit, so loud moments can pass 1 and are cut here.
  for (float& s : buffer_) s = std::clamp(s, -1.0f, 1.0f);
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace client
