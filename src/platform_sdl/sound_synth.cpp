/*
 * Computes the game's sounds instead of loading them: a clip name goes in, mono float samples come
 * out. classify_clip finds a role from words in the name, and synthesize_clip settles length and
 * rate and runs that role's recipe. The recipe adds layers (noise bursts, clicks, sweeps,
 * swooshes, tones) into one shared Clip, then normalize sets the level and fade_edges closes the
 * end. A single Noise, seeded from the name, runs through all layers, so a name gives the same
 * sound each time, but reordering layers that draw noise changes it.
 */
#include "platform_sdl/sound_synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace client {
namespace {

constexpr float kPi = 3.14159265358979f;

bool has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

// The FNV-1a hash, which unlike std::hash gives the same number with every library. The cast keeps
// bytes above 127 the same whether char is signed or not.
std::uint32_t hash_name(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

class Noise {
 public:
  // A xorshift generator that starts at zero stays at zero, so a zero seed is replaced.
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  float white() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The low 24 bits are scaled to about -1 to 1: 0 gives -1 and 0xFFFFFF gives 2 - 1 = 1.
    return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
  }
  float uniform() { return white() * 0.5f + 0.5f; }

 private:
  std::uint32_t state_;
};

/// One-pole low-pass filter.
struct LowPass {
  float a = 0.0f, y = 0.0f;
  LowPass(float cutoff, int rate) { set(cutoff, rate); }
  // a is the share of the gap between output and input closed on each sample: a cutoff of 700 at a
  // rate of 44100 gives about 0.095. Nearer to 1, the sound passes almost unchanged. y is left
  // alone, so the cutoff can move in mid-sound without a jump.
  void set(float cutoff, int rate) { a = 1.0f - std::exp(-2.0f * kPi * cutoff / static_cast<float>(rate)); }
  float operator()(float x) { return y += a * (x - y); }
};

/// Two-pole resonant band-pass (a ringing metal part).
struct Resonator {
  float b0 = 0, a1 = 0, a2 = 0, y1 = 0, y2 = 0;
  Resonator(float freq, float q, int rate) {
    const float w = 2.0f * kPi * freq / static_cast<float>(rate);
    // r is how much of the ring survives each sample. It stays below 1 for a positive frequency,
    // so the ring dies away; a larger q brings it nearer to 1 and the ring lasts longer. b0
    // shrinks as r grows, to hold the level down.
    const float r = std::exp(-w / (2.0f * q));
    a1 = 2.0f * r * std::cos(w);
    a2 = -r * r;
    b0 = (1.0f - r);
  }
  float operator()(float x) {
    const float y = b0 * x + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

struct Clip {
  std::vector<float> s;
  int rate;
  float seconds(std::size_t i) const { return static_cast<float>(i) / static_cast<float>(rate); }
  // Negative times become sample 0, but a time past the end is not cut, so callers limit the index
  // to the buffer or wrap it.
  std::size_t at(float t) const { return static_cast<std::size_t>(std::max(t, 0.0f) * static_cast<float>(rate)); }
};

// Rises in a straight line to 1 over `attack`, then falls to about 0.37 of its level with every
// `decay` seconds. An attack of 0 never reaches the division, because t is not below 0 by then.
float env(float t, float attack, float decay) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

/// A burst of filtered noise with an exponential decay starting at `start`.
void noise_burst(Clip& c, Noise& n, float start, float attack, float decay, float cutoff, float gain) {
  LowPass lp(cutoff, c.rate);
  // After seven decays the level is e^-7, under a thousandth, so the rest can be left out. A start
  // beyond the clip gives an empty loop.
  const std::size_t end = std::min(c.s.size(), c.at(start + attack + decay * 7.0f));
  for (std::size_t i = c.at(start); i < end; ++i) c.s[i] += lp(n.white()) * gain * env(c.seconds(i) - start, attack, decay);
}

/// A metallic click: a short noise tap ringing at `freq`.
void click(Clip& c, Noise& n, float start, float freq, float decay, float gain) {
  Resonator r(freq, 18.0f, c.rate);
  // The second ring is no whole multiple of the first, which makes the click sound like metal
  // rather than a note.
  Resonator r2(freq * 2.37f, 14.0f, c.rate);
  const std::size_t end = std::min(c.s.size(), c.at(start + decay * 8.0f));
  for (std::size_t i = c.at(start); i < end; ++i) {
    const float t = c.seconds(i) - start;
    // Three milliseconds of full noise strike the resonators; after that a twentieth of it keeps
    // them faintly excited.
    const float tap = t < 0.003f ? n.white() : n.white() * 0.05f;
    c.s[i] += (r(tap) * 3.0f + r2(tap) * 1.5f) * gain * env(t, 0.0005f, decay);
  }
}

/// A sine swept from `f0` to `f1` (a thump, a tone).
void sweep(Clip& c, float start, float duration, float f0, float f1, float attack, float decay, float gain) {
  // The phase is summed sample by sample because the frequency moves. Taking sin(2 * pi * f * t)
  // with a changing f would slide the pitch twice as fast as meant.
  float phase = 0.0f;
  const std::size_t end = std::min(c.s.size(), c.at(start + duration));
  for (std::size_t i = c.at(start); i < end; ++i) {
    const float t = c.seconds(i) - start;
    const float f = f0 + (f1 - f0) * std::min(t / std::max(duration, 1e-4f), 1.0f);
    phase += 2.0f * kPi * f / static_cast<float>(c.rate);
    c.s[i] += std::sin(phase) * gain * env(t, attack, decay);
  }
}

/// Band-limited-ish noise whose centre moves from `f0` to `f1` (a slide, a swing).
void swoosh(Clip& c, Noise& n, float start, float duration, float f0, float f1, float gain) {
  const std::size_t begin = c.at(start), end = std::min(c.s.size(), c.at(start + duration));
  LowPass lo(f0, c.rate), hi(f0 * 0.5f, c.rate);
  for (std::size_t i = begin; i < end; ++i) {
    // u covers the part that fits in the clip, so a swoosh cut short by the end still runs through
    // its whole range of frequencies, only faster.
    const float u = static_cast<float>(i - begin) / static_cast<float>(std::max<std::size_t>(end - begin, 1));
    const float f = f0 + (f1 - f0) * u;
    lo.set(f * 1.5f, c.rate);
    hi.set(f * 0.6f, c.rate);
    const float x = n.white();
    // The difference of two low-passes leaves a band: around 1000 Hz it is roughly 600 to 1500 Hz.
    const float band = lo(x) - hi(x);
    // The half sine starts at zero, peaks midway and returns towards zero, so neither end clicks.
    c.s[i] += band * gain * std::sin(u * kPi);
  }
}

/// A note of a soft triangle-ish tone with a decay.
void tone(Clip& c, float start, float duration, float freq, float gain, float decay, bool wrap = false) {
  const std::size_t n = c.at(duration);
  const std::size_t s0 = c.at(start);
  for (std::size_t k = 0; k < n; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(c.rate);
    const float ph = std::fmod(t * freq, 1.0f);
    // The triangle runs from 1 at the start of a cycle to -1 in the middle and back; the envelope
    // starts at 0 and hides the jump at the first sample.
    const float tri = 4.0f * std::abs(ph - 0.5f) - 1.0f;
    const float sine = std::sin(2.0f * kPi * freq * t);
    // The last 20 ms fall to zero, because the decay alone may still be loud where the note is
    // cut.
    const float fade_out = std::min(1.0f, (duration - t) / 0.02f);
    const float v = (0.6f * sine + 0.4f * tri) * gain * env(t, 0.006f, decay) * std::max(fade_out, 0.0f);
    std::size_t i = s0 + k;
    if (i >= c.s.size()) {
      if (!wrap) break;
      i %= c.s.size();
    }
    c.s[i] += v;
  }
}

// Scales the loudest sample to `peak`, then bends everything through tanh, which rounds off the
// loud parts and lifts the quiet ones. The final maximum is thus higher than `peak`: 0.9 ends near
// 0.95 and 0.3 near 0.41. A silent clip is left alone, which avoids dividing by zero.
void normalize(std::vector<float>& s, float peak) {
  float max = 0.0f;
  for (float v : s) max = std::max(max, std::abs(v));
  if (max <= 1e-6f) return;
  const float g = peak / max;
  for (float& v : s) v = std::tanh(v * g * 1.2f) / std::tanh(1.2f);
}

// Fades the end only, so the attack stays as it was made. It takes 5 ms (220 samples at 44100) or
// a quarter of a shorter clip, and the last sample becomes 0.
void fade_edges(std::vector<float>& s, int rate) {
  const std::size_t n = std::min(s.size() / 4, static_cast<std::size_t>(rate / 200));
  for (std::size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

// Seconds, used when the caller gives no usable length. The value for Music does not last:
// synthesize_clip replaces it with the length of the loop.
float default_length(SoundRole role) {
  switch (role) {
    case SoundRole::Fire: return 0.5f;
    case SoundRole::DryFire: return 0.15f;
    case SoundRole::Reload: return 0.5f;
    case SoundRole::Draw: return 0.35f;
    case SoundRole::Pump: return 0.45f;
    case SoundRole::Bolt: return 0.6f;
    case SoundRole::SwitchMode: return 0.15f;
    case SoundRole::Whoosh: return 0.3f;
    case SoundRole::Explosion: return 2.5f;
    case SoundRole::Hit: return 0.4f;
    case SoundRole::Footstep: return 0.25f;
    case SoundRole::Click: return 0.12f;
    case SoundRole::Sting: return 2.0f;
    case SoundRole::Fail: return 1.6f;
    case SoundRole::Alert: return 0.6f;
    case SoundRole::Music: return 32.0f;
    case SoundRole::Generic: return 0.25f;
  }
  return 0.25f;
}

// --- The roles ---

void gunshot(Clip& c, Noise& n, std::string_view name) {
  struct Gun {
    std::string_view word;
    float cutoff, decay, thump_hz, thump_decay, tail;
  };
  static constexpr Gun kGuns[] = {
      {"pistol", 3800.0f, 0.045f, 150.0f, 0.05f, 0.12f},   {"minigun", 3200.0f, 0.035f, 120.0f, 0.04f, 0.08f},
      {"shotgun", 1600.0f, 0.14f, 70.0f, 0.16f, 0.45f},    {"sniper", 2000.0f, 0.11f, 55.0f, 0.22f, 0.8f},
      {"rifle", 2700.0f, 0.06f, 95.0f, 0.08f, 0.25f},
  };
  // A shot that names none of these guns sounds like the rifle. Should two words match, the later
  // row wins.
  Gun g = kGuns[4];
  for (const auto& candidate : kGuns)
    if (has(name, candidate.word)) g = candidate;
  // The "b" model of each gun is a little heavier.
  const float weight = has(name, "_b") ? 0.85f : 1.0f;
  noise_burst(c, n, 0.0f, 0.0004f, 0.004f, 9000.0f, 1.2f);  // the crack
  noise_burst(c, n, 0.0f, 0.001f, g.decay / weight, g.cutoff * weight, 1.0f);
  sweep(c, 0.0f, g.thump_decay * 5.0f, g.thump_hz * 1.8f * weight, g.thump_hz * weight, 0.001f, g.thump_decay, 0.9f);
  noise_burst(c, n, 0.02f, 0.02f, g.tail, 700.0f, 0.22f);  // the room answering
  if (has(name, "sniper")) click(c, n, 0.0f, 1800.0f, 0.03f, 0.3f);
}

void reload(Clip& c, Noise& n, std::string_view name) {
  const std::uint32_t h = hash_name(name);
  // From 2200 to 3099 Hz, fixed by the name, so each reload clip keeps a pitch of its own.
  const float f = 2200.0f + static_cast<float>(h % 900);
  // Tested before the numbers, so a numbered shell clip still gets the shell sound.
  if (has(name, "shell") || has(name, "insert")) {
    swoosh(c, n, 0.0f, 0.12f, 1500.0f, 3000.0f, 0.25f);
    click(c, n, 0.1f, 1300.0f, 0.03f, 0.9f);
    sweep(c, 0.1f, 0.08f, 180.0f, 110.0f, 0.001f, 0.03f, 0.4f);
  } else if (has(name, "_1")) {  // the magazine out
    click(c, n, 0.02f, f, 0.02f, 0.8f);
    swoosh(c, n, 0.05f, 0.25f, 900.0f, 2500.0f, 0.3f);
  } else if (has(name, "_2")) {  // the magazine in
    swoosh(c, n, 0.0f, 0.18f, 2500.0f, 900.0f, 0.25f);
    // The thump and the click start together as the slide is about to end at 0.18 s, so the three
    // are heard as one movement.
    sweep(c, 0.17f, 0.1f, 160.0f, 90.0f, 0.001f, 0.03f, 0.7f);
    click(c, n, 0.17f, f * 0.8f, 0.025f, 1.0f);
  } else {  // the charging handle
    click(c, n, 0.02f, f, 0.02f, 0.8f);
    swoosh(c, n, 0.04f, 0.12f, 1200.0f, 3000.0f, 0.3f);
    click(c, n, 0.16f, f * 1.2f, 0.025f, 1.0f);
  }
}

void footstep(Clip& c, Noise& n, std::string_view name) {
  const std::uint32_t h = hash_name(name);
  // A factor from 0.85 to about 1.15 taken from the name, so numbered steps on one surface differ
  // slightly.
  const float vary = 0.85f + 0.3f * static_cast<float>(h % 100) / 100.0f;
  if (has(name, "metal")) {
    noise_burst(c, n, 0.0f, 0.002f, 0.025f, 2500.0f * vary, 0.6f);
    click(c, n, 0.0f, 900.0f * vary, 0.06f, 0.35f);
    click(c, n, 0.0f, 2300.0f * vary, 0.04f, 0.2f);
  } else if (has(name, "wood")) {
    sweep(c, 0.0f, 0.12f, 180.0f * vary, 110.0f, 0.002f, 0.03f, 0.8f);
    noise_burst(c, n, 0.0f, 0.002f, 0.02f, 1200.0f * vary, 0.4f);
  } else if (has(name, "water")) {
    swoosh(c, n, 0.0f, 0.2f, 1800.0f * vary, 600.0f, 0.8f);
  } else if (has(name, "dirt") || has(name, "sand")) {
    noise_burst(c, n, 0.0f, 0.006f, 0.04f, 900.0f * vary, 0.8f);
    noise_burst(c, n, 0.03f, 0.01f, 0.03f, 2500.0f, 0.2f);
  } else {  // concrete and anything else hard
    noise_burst(c, n, 0.0f, 0.001f, 0.02f, 1800.0f * vary, 0.8f);
    sweep(c, 0.0f, 0.08f, 140.0f * vary, 90.0f, 0.001f, 0.02f, 0.4f);
  }
}

void music(Clip& c, Noise& n, std::string_view name) {
  // A calm minor loop: a chord pad, a walking bass, soft kick and hats. Everything is placed on a
  // grid that divides the loop exactly and tails wrap round its end, so it repeats without a seam.
  const std::uint32_t h = hash_name(name);
  const bool menu = has(name, "menu");
  const float length = static_cast<float>(c.s.size()) / static_cast<float>(c.rate);
  const float target_bpm = menu ? 84.0f : 100.0f;
  // The length is rounded to whole bars: 9.6 s at 100 beats a minute is 16 beats, or 4 bars.
  const int bars = std::max(1, static_cast<int>(std::lround(length * target_bpm / 60.0f / 4.0f)));
  (void)menu;
  // Taken from the real buffer rather than the tempo, so the bars fill the loop even after
  // rounding.
  const float bar = length / static_cast<float>(bars);
  const float beat = bar / 4.0f;
  // Chord roots (semitones above A2) of a few progressions; the name picks one.
  static constexpr std::array<std::array<int, 4>, 3> kProgressions{{{0, 8, 3, 10}, {0, 5, 8, 7}, {0, 3, 8, 10}}};
  const auto& prog = kProgressions[h % kProgressions.size()];
  const float base = 110.0f;  // A2
  auto hz = [&](int semitone) { return base * std::pow(2.0f, static_cast<float>(semitone) / 12.0f); };
  for (int b = 0; b < bars; ++b) {
    const int root = prog[static_cast<std::size_t>(b % 4)];
    // These three roots carry a minor chord and the others a major one, which keeps all chords in
    // the scale of A minor. It sets the pad's third below to 15 or 16 semitones.
    const bool minor = root == 0 || root == 5 || root == 7;
    const float t0 = static_cast<float>(b) * bar;
    // Pad: root, third and fifth an octave up, held through the bar.
    for (int k : {12, minor ? 15 : 16, 19}) tone(c, t0, bar * 1.1f, hz(root + k), 0.07f, bar * 0.9f, true);
    // Bass on the beats, the fifth on the last one.
    for (int q = 0; q < 4; ++q) tone(c, t0 + beat * static_cast<float>(q), beat * 0.9f, hz(root + (q == 3 ? 7 : 0)) * 0.5f, 0.22f, beat * 0.5f, true);
    // Kick on 1 and 3, hats on the off-beats.
    for (int q : {0, 2}) {
      // sweep stops at the end of its clip, so the kick is made in a small clip of its own and
      // then added with the index wrapped round the loop.
      Clip kick{std::vector<float>(c.at(0.25f), 0.0f), c.rate};
      sweep(kick, 0.0f, 0.25f, 120.0f, 45.0f, 0.001f, 0.08f, 0.35f);
      const std::size_t at = c.at(t0 + beat * static_cast<float>(q));
      for (std::size_t i = 0; i < kick.s.size(); ++i) c.s[(at + i) % c.s.size()] += kick.s[i];
    }
    for (int q = 0; q < 4; ++q) {
      const std::size_t at = c.at(t0 + beat * (static_cast<float>(q) + 0.5f));
      LowPass lp(9000.0f, c.rate);
      for (std::size_t i = 0; i < c.at(0.05f); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(c.rate);
        const float x = n.white();
        // Subtracting the low-passed noise leaves only the treble, and the 12 ms decay makes it a
        // short tick.
        c.s[(at + i) % c.s.size()] += (x - lp(x)) * 0.05f * std::exp(-t / 0.012f);
      }
    }
  }
}

}  // namespace

// The first match wins and the words are found anywhere in the name, so the order of the tests is
// part of the result. Moving a line can change the role of names that hold several of these words.
SoundRole classify_clip(std::string_view name) {
  if (has(name, "music") || has(name, "theme") || has(name, "bgm")) return SoundRole::Music;
  if (has(name, "explo") || has(name, "blast")) return SoundRole::Explosion;
  if (has(name, "dry")) return SoundRole::DryFire;
  // "switch_fire_mode" also contains "fire_", so this must come before the test for shots.
  if (has(name, "fire_mode") || has(name, "switch")) return SoundRole::SwitchMode;
  if (has(name, "fire_") || has(name, "shot")) return SoundRole::Fire;
  if (has(name, "reload") || has(name, "shell") || has(name, "insert")) return SoundRole::Reload;
  if (has(name, "pump")) return SoundRole::Pump;
  if (has(name, "bolt")) return SoundRole::Bolt;
  // "equip" contains "ui" and would become a click if the interface words were tested first.
  if (has(name, "draw") || has(name, "equip")) return SoundRole::Draw;
  // "swing" contains "win", so this has to stay above the test for stings.
  if (has(name, "knife") || has(name, "swing") || has(name, "throw") || has(name, "whoosh")) return SoundRole::Whoosh;
  if (has(name, "footstep") || has(name, "step")) return SoundRole::Footstep;
  if (has(name, "hit") || has(name, "hurt") || has(name, "impact")) return SoundRole::Hit;
  if (has(name, "fail") || has(name, "lose") || has(name, "over")) return SoundRole::Fail;
  if (has(name, "complete") || has(name, "win") || has(name, "levelup") || has(name, "level_up") ||
      has(name, "medal") || has(name, "reward") || has(name, "sting") || has(name, "mission_start"))
    return SoundRole::Sting;
  if (has(name, "alert") || has(name, "dialog") || has(name, "radio") || has(name, "intercom") || has(name, "alarm"))
    return SoundRole::Alert;
  if (has(name, "ui") || has(name, "click") || has(name, "button") || has(name, "back") || has(name, "setting") ||
      has(name, "select") || has(name, "tap"))
    return SoundRole::Click;
  return SoundRole::Generic;
}

std::vector<float> synthesize_clip(std::string_view name, float length_seconds, int sample_rate) {
  const SoundRole role = classify_clip(name);
  // Written as a negation so that NaN is caught along with zero and negative lengths.
  if (!(length_seconds > 0.0f) || !std::isfinite(length_seconds)) length_seconds = default_length(role);
  // Music is one turn of its four-bar progression, played in a loop; other long clips are made
  // at most a minute long (nothing in the game needs more).
  if (role == SoundRole::Music) length_seconds = 16.0f * 60.0f / (has(name, "menu") ? 84.0f : 100.0f);
  length_seconds = std::min(length_seconds, 60.0f);
  // The floor also keeps a zero or negative rate out of the divisions by the rate.
  sample_rate = std::max(sample_rate, 8000);
  // At least one sample, so taking an index modulo the size is defined.
  Clip c{std::vector<float>(std::max<std::size_t>(1, static_cast<std::size_t>(length_seconds * static_cast<float>(sample_rate))), 0.0f),
         sample_rate};
  Noise n(hash_name(name));
  const std::uint32_t h = hash_name(name);
  // Sets how loud the roles are against each other. Shots and explosions keep this highest value;
  // the other roles lower it.
  float peak = 0.9f;
  switch (role) {
    case SoundRole::Fire: gunshot(c, n, name); break;
    case SoundRole::DryFire: click(c, n, 0.0f, 3200.0f, 0.012f, 1.0f); peak = 0.5f; break;
    case SoundRole::Reload: reload(c, n, name); peak = 0.6f; break;
    case SoundRole::Draw:
      swoosh(c, n, 0.0f, 0.22f, 800.0f, 2600.0f, 0.5f);
      click(c, n, 0.2f, 2600.0f, 0.02f, 0.8f);
      peak = 0.5f;
      break;
    case SoundRole::Pump:
      // Two strokes that mirror each other, each closed by a click just before its slide ends.
      swoosh(c, n, 0.0f, 0.15f, 1400.0f, 700.0f, 0.5f);
      click(c, n, 0.13f, 1500.0f, 0.03f, 1.0f);
      swoosh(c, n, 0.2f, 0.15f, 700.0f, 1400.0f, 0.5f);
      click(c, n, 0.33f, 1900.0f, 0.03f, 1.0f);
      peak = 0.7f;
      break;
    case SoundRole::Bolt:
      click(c, n, 0.0f, 2100.0f, 0.02f, 0.8f);
      swoosh(c, n, 0.03f, 0.2f, 1000.0f, 2400.0f, 0.4f);
      swoosh(c, n, 0.3f, 0.18f, 2400.0f, 1000.0f, 0.4f);
      click(c, n, 0.47f, 1700.0f, 0.03f, 1.0f);
      peak = 0.6f;
      break;
    case SoundRole::SwitchMode: click(c, n, 0.0f, 2800.0f, 0.015f, 1.0f); peak = 0.4f; break;
    // The swing stretches with the clip, filling nine tenths of it, where most other recipes keep
    // fixed times.
    case SoundRole::Whoosh: swoosh(c, n, 0.0f, length_seconds * 0.9f, 400.0f, 2200.0f, 1.0f); peak = 0.5f; break;
    case SoundRole::Explosion:
      noise_burst(c, n, 0.0f, 0.001f, 0.03f, 6000.0f, 1.0f);
      // Under the short crack lie two darker layers: the body, and a rumble that swells for 0.1 s
      // and fades the slowest.
      noise_burst(c, n, 0.0f, 0.01f, 0.5f, 500.0f, 1.6f);
      noise_burst(c, n, 0.05f, 0.1f, 0.9f, 180.0f, 1.4f);
      sweep(c, 0.0f, 1.2f, 70.0f, 28.0f, 0.004f, 0.35f, 1.0f);
      break;
    case SoundRole::Hit:
      sweep(c, 0.0f, 0.25f, 110.0f + static_cast<float>(h % 40), 55.0f, 0.002f, 0.06f, 1.0f);
      noise_burst(c, n, 0.0f, 0.001f, 0.02f, 2200.0f, 0.6f);
      peak = 0.7f;
      break;
    case SoundRole::Footstep: footstep(c, n, name); peak = 0.35f; break;
    case SoundRole::Click: {
      // A "back" sound has one fixed low pitch; the others lie between 2400 and 2899 Hz by name.
      const float f = has(name, "back") || has(name, "close") ? 1600.0f : 2400.0f + static_cast<float>(h % 500);
      sweep(c, 0.0f, 0.05f, f, f * 0.8f, 0.001f, 0.012f, 0.8f);
      noise_burst(c, n, 0.0f, 0.0005f, 0.004f, 6000.0f, 0.3f);
      peak = 0.3f;
      break;
    }
    case SoundRole::Sting: {
      // A rising major arpeggio; longer clips hold the last chord.
      const float base = 523.25f * (has(name, "previous") ? 0.75f : 1.0f);
      const float ratios[] = {1.0f, 1.25f, 1.5f, 2.0f};
      // A short clip squeezes the steps: at 0.3 s they are 0.05 s apart, so the fourth note starts
      // at 0.15 s and still has half the clip.
      const float step = std::min(0.11f, length_seconds / 6.0f);
      for (int i = 0; i < 4; ++i)
        tone(c, step * static_cast<float>(i), length_seconds - step * static_cast<float>(i), base * ratios[i], 0.5f,
             i == 3 ? length_seconds * 0.4f : 0.25f);
      peak = 0.55f;
      break;
    }
    case SoundRole::Fail: {
      // Three falling notes, about 392, 329 and 278 Hz. In a clip shorter than 0.44 s the last one
      // has a negative duration and adds nothing.
      const float ratios[] = {1.0f, 0.84f, 0.71f};
      for (int i = 0; i < 3; ++i)
        tone(c, 0.22f * static_cast<float>(i), length_seconds - 0.22f * static_cast<float>(i), 392.0f * ratios[i], 0.5f, 0.4f);
      peak = 0.5f;
      break;
    }
    case SoundRole::Alert:
      tone(c, 0.0f, 0.16f, 880.0f, 0.6f, 0.1f);
      tone(c, 0.18f, 0.2f, 660.0f, 0.6f, 0.12f);
      peak = 0.45f;
      break;
    case SoundRole::Music: music(c, n, name); peak = 0.4f; break;
    case SoundRole::Generic:
      tone(c, 0.0f, std::min(length_seconds, 0.2f), 660.0f + static_cast<float>(h % 200), 0.5f, 0.05f);
      peak = 0.3f;
      break;
  }
  normalize(c.s, peak);
  // Music runs from its end straight into its start, and a fade would leave a gap at each turn.
  if (role != SoundRole::Music) fade_edges(c.s, sample_rate);
  // A member of a local object is not moved on return by itself; without std::move the whole
  // buffer would be copied.
  return std::move(c.s);
}

const std::vector<std::string_view>& known_clip_names() {
  // The views point at string literals and the list is static, so both stay valid for the whole
  // run. synthesize_clip does not consult it and accepts other names too.
  static const std::vector<std::string_view> kNames = {
      "fire_rifle_a", "fire_rifle_b", "fire_minigun_a", "fire_minigun_b", "fire_shotgun_a", "fire_shotgun_b",
      "fire_sniper_a", "fire_sniper_b", "fire_pistol_a", "fire_pistol_b", "knife_swing", "grenade_throw",
      "dry_fire", "reload_1", "reload_2", "reload_3", "shell_insert", "draw", "pump", "bolt", "explosion",
      "switch_fire_mode", "player_hit_1", "player_hit_2", "player_hit_3", "ui_click", "ui_setting_open",
      "ui_setting_close", "mission_complete", "levelup_medal", "levelup_previous", "levelup_next",
  };
  return kNames;
}

}  // namespace client
