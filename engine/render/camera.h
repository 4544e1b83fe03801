#pragma once
// Camera: draws the scene as seen from its object into a part of the screen.
// The camera looks along its object's forward (+z) with up along the
// object's up; the object's scale is ignored.
//
// `rect` is the camera's part of the screen as (x, y, width, height) in
// fractions of the screen, origin at the bottom left; the part of the
// rectangle outside the screen is cut off (the bottom half of a split screen
// may be written (0, −0.5, 1, 1)). The picture keeps the proportions of what
// is left. Each camera first fills its part with `backgroundColor` (the sky),
// then draws; cameras draw in order of `depth`, lowest first, so a higher
// camera covers a lower one where their parts overlap. Equal depths keep the
// order the cameras were created in.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// A part of the screen in fractions of it, origin at the bottom left.
struct ViewRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;

  template <class V>
  void fields(V& v) {
    v("x", x);
    v("y", y);
    v("width", width);
    v("height", height);
  }
  friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

/// A rectangle of whole pixels, origin at the bottom-left pixel.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Camera : public Component {
  VEXO_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;    ///< vertical, degrees (more than 0, less than 180)
  float nearClipPlane = 0.05f;  ///< nearest distance drawn (more than 0)
  float farClipPlane = 1000.0f; ///< farthest distance drawn (more than nearClipPlane)
  Color backgroundColor{0.53f, 0.72f, 0.92f, 1.0f};  ///< sky colour the camera's part starts from
  ViewRect rect;                ///< the camera's part of the screen
  float depth = 0.0f;           ///< drawing order: lowest first

  template <class V>
  void fields(V& v) {
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("backgroundColor", backgroundColor);
    v("rect", rect);
    v("depth", depth);
  }
  bool check_fields(std::string& field, std::string& problem) const override;

  /// World to view: the object's pose inverted, into OpenGL's eye space (looking down −z).
  Matrix4 view_matrix() const;
  /// View to clip space for a picture `aspect` (width / height) wide.
  Matrix4 projection_matrix(float aspect) const;
  /// The pixels of a `width` × `height` target that `rect` covers once cut off at the edges;
  /// empty when nothing is left.
  PixelRect pixel_rect(int width, int height) const { return cut_rect(rect, width, height); }

  /// `r` in whole pixels of a `width` × `height` target, cut off at the edges.
  static PixelRect cut_rect(const ViewRect& r, int width, int height);
};

}  // namespace engine
