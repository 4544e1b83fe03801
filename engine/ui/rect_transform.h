#pragma once
// RectTransform: where an interface element sits inside its parent's
// rectangle. Units are canvas units (see canvas.h); x grows to the right and
// y grows upwards, with (0, 0) the bottom-left corner of the canvas.
//
// The anchors are two points in the parent's rectangle, as fractions of its
// size: anchorMin (0, 0) is the parent's bottom-left corner, anchorMax (1, 1)
// its top-right. Equal anchors pin the element to one point; different anchors
// stretch it with the parent. The element's size is the distance between the
// anchors plus sizeDelta; its pivot (fractions of its own size) sits at the
// anchors' reference point — the point `pivot` of the way from anchorMin to
// anchorMax — moved by anchoredPosition. The object's local scale (x and y)
// scales the element about its pivot, children included; rotation is ignored.
//
// An object without a RectTransform below a canvas covers its parent's
// rectangle exactly. The canvas object's own rectangle is always the whole
// canvas.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;

/// An axis-aligned rectangle: the corner with the smallest coordinates and the size.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// True for points with min <= p < max on both axes.
  bool contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

/// A laid-out element: its rectangle in its own units (origin at its pivot, or
/// the canvas corner for a canvas) and how those units map to canvas units.
struct RectFrame {
  Rect rect;
  Vector2 offset{0.0f, 0.0f};  ///< canvas position of the local origin
  Vector2 scale{1.0f, 1.0f};   ///< canvas units per local unit
  /// The rectangle in canvas units.
  Rect to_canvas() const;
};

class RectTransform : public Component {
  VEXO_COMPONENT(RectTransform)
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0.0f, 0.0f};
  Vector2 sizeDelta{100.0f, 100.0f};

  template <class V>
  void fields(V& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
  }

  /// The element's rectangle in the coordinates of the parent's rectangle `parent` (scale ignored).
  Rect rect_in_parent(const Rect& parent) const;
  /// The element's frame inside its parent's frame (its own local scale applied about its pivot).
  RectFrame frame_in(const RectFrame& parent) const;
  /// The element's rectangle in canvas units, for a window of `screen_size` pixels.
  Rect canvas_rect(Vector2 screen_size) const;
  /// The element's rectangle in window pixels (origin bottom-left, y up) for a window of
  /// `screen_size` pixels. An element under no canvas is laid out in the window itself.
  Rect screen_rect(Vector2 screen_size) const;
};

/// The frame of `object` (with or without a RectTransform) inside its parent's frame.
RectFrame ui_frame_in(const GameObject& object, const RectFrame& parent);

}  // namespace engine
