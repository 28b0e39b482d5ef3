#pragma once
// A picture (a sprite by name, or a plain colour when there is none), optionally filled in part:
// progress bars, cool-down rings.
#include "engine/ui/visual.hpp"

#include <string>

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Visual {
 public:
  Kind visual_kind() const override { return Kind::Image; }

  /// Sprite name for the renderer; empty draws the plain colour.
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fill_method = FillMethod::Horizontal;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
  /// 2 top, 3 left (where the fill starts).
  int fill_origin = 0;
  bool fill_clockwise = true;
  bool preserve_aspect = false;

  float fill_amount() const { return fill_amount_; }
  /// Clamped to 0..1 (not-a-number gives 0).
  void set_fill_amount(float amount);

 private:
  float fill_amount_ = 1.0f;
};

}  // namespace engine
