#pragma once
// Canvas: the root of an interface layer that covers the whole window. Every
// object below it is laid out in canvas units. With ConstantPixelSize a canvas
// unit is `scaleFactor` pixels; with ScaleWithScreenSize the layout is authored
// for `referenceResolution` and scaled to the window: matchWidthOrHeight 0
// follows the window's width, 1 its height, values between blend the two
// (geometrically, so 0.5 on a window twice as wide and as tall as the
// reference scales by 2). Canvases draw in ascending `sortOrder` (equal orders
// in creation order); a higher order is in front and is touched first. A
// canvas below another canvas is part of that canvas's layer.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/named_enum.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class GameObject;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
inline constexpr std::array<std::string_view, 2> kCanvasScaleModeNames = {"ConstantPixelSize", "ScaleWithScreenSize"};
inline std::string_view enum_name(CanvasScaleMode m) { return detail::enum_name_in(kCanvasScaleModeNames, m); }
inline bool enum_from_name(std::string_view s, CanvasScaleMode& m) { return detail::enum_from_name_in(kCanvasScaleModeNames, s, m); }

class Canvas : public Component {
  VEXO_COMPONENT(Canvas)
 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1.0f;                      ///< pixels per canvas unit (ConstantPixelSize)
  Vector2 referenceResolution{1280.0f, 720.0f};  ///< authored size (ScaleWithScreenSize)
  float matchWidthOrHeight = 0.0f;               ///< 0 width … 1 height (ScaleWithScreenSize)
  int sortOrder = 0;

  template <class V>
  void fields(V& v) {
    v("scaleMode", scaleMode);
    v("scaleFactor", scaleFactor);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("sortOrder", sortOrder);
  }

  /// Pixels per canvas unit for a window of `screen_size` pixels (1 for an unusable setting).
  float scale_for(Vector2 screen_size) const;
  /// The canvas's size in canvas units for a window of `screen_size` pixels.
  Vector2 size_for(Vector2 screen_size) const { return screen_size / scale_for(screen_size); }
  /// The canvas's own frame (the whole canvas, origin at its bottom-left corner).
  RectFrame root_frame(Vector2 screen_size) const;

  /// The outermost enabled canvas at or above `object`, or nullptr.
  static Canvas* root_of(const GameObject& object);
};

}  // namespace engine
