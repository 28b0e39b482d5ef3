#include "autoplay/human/mouse_feel.hpp"

#include <algorithm>
#include <cmath>

namespace autoplay {
namespace {

// The feel stays within these (degrees per pixel): anything beyond is a misreading.
constexpr float kSlowest = 0.002f;
constexpr float kFastest = 3.0f;

}  // namespace

void MouseFeel::moved(glm::vec2 pixels, bool sights) {
  last_ = pixels;
  last_sights_ = sights;
}

void MouseFeel::saw_turn(glm::vec2 degrees, bool steady) {
  const glm::vec2 pixels = last_;
  last_ = glm::vec2(0.0f);
  if (!steady || last_sights_ != gathering_sights_) {
    // Start gathering afresh: this frame's answer is not the mouse's alone.
    pixels_ = turned_ = glm::vec2(0.0f);
    gathering_sights_ = last_sights_;
    if (!steady) return;
  }
  pixels_ += pixels;
  turned_ += degrees;
  const float length = glm::length(pixels_);
  if (length < kEnoughPixels) return;
  const float impression = glm::dot(turned_, pixels_) / (length * length);
  pixels_ = turned_ = glm::vec2(0.0f);
  if (!(impression > 0.0f)) return;
  float& feel = gathering_sights_ ? sights_ : hip_;
  feel = std::clamp(feel + kLearning * (impression - feel), kSlowest, kFastest);
}

void MouseFeel::reset() {
  hip_ = sights_ = kFirstGuess;
  last_ = pixels_ = turned_ = glm::vec2(0.0f);
  last_sights_ = gathering_sights_ = false;
}

}  // namespace autoplay
