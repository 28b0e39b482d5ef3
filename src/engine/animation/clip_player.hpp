#pragma once
// The simple clip player for objects without a state machine (targets, props): named clips with
// lengths and wrap modes, played one at a time or cross-faded.
//
// play(name) stops the other clips; a clip that is already playing goes on without rewinding, so
// calling play() every frame keeps one clip running. A clip that plays Once stops at its end and
// goes back to its start; ClampForever holds its end and keeps "playing".
#include "engine/component.hpp"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

class ClipPlayer : public Component {
 public:
  struct ClipState {
    std::string name;
    float length = 1.0f;
    WrapMode wrap = WrapMode::Once;
    float speed = 1.0f;
    double time = 0.0;    // seconds into the clip (grows for Loop/PingPong: the client wraps)
    float weight = 0.0f;  // 0 to 1 while blending
    float target_weight = 0.0f;
    float fade_speed = 0.0f;  // weight per second while fading
    bool playing = false;
  };

  /// Played when the component becomes active with `play_automatically`.
  std::string default_clip;
  bool play_automatically = false;

  /// Adds (or replaces) a clip; lengths under 0.0001 s are raised to it.
  void add_clip(std::string name, float length, WrapMode wrap = WrapMode::Once);
  bool has_clip(std::string_view name) const { return find(name) != nullptr; }
  const std::vector<ClipState>& clips() const { return clips_; }

  /// Plays `default_clip` (or the first clip). Answers false when there is none.
  bool play();
  /// Answers false (logged once) for an unknown clip.
  bool play(std::string_view name);
  /// Fades `name` in and every other playing clip out over `fade_length` seconds.
  bool cross_fade(std::string_view name, float fade_length = 0.3f);
  void stop();
  void stop(std::string_view name);
  void rewind(std::string_view name);
  void set_speed(std::string_view name, float speed);

  bool is_playing() const;
  bool is_playing(std::string_view name) const;
  float time(std::string_view name) const;
  /// Time over length (0 for an unknown clip).
  float normalized_time(std::string_view name) const;
  float weight(std::string_view name) const;

  /// Advances by `dt` seconds (the AnimationSystem calls this).
  void update(float dt);

  void on_create() override;
  void on_enabled() override;

 private:
  ClipState* find(std::string_view name);
  const ClipState* find(std::string_view name) const;
  ClipState* find_or_warn(std::string_view name);

  std::vector<ClipState> clips_;
  bool registered_ = false;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
