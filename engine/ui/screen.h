#pragma once
// The size of the window the interface is laid out in, in pixels. The window
// (or a test) sets it whenever it changes; the interface reads it to lay out
// canvases and to find what a pointer touches. Headless runs keep the default
// 1280 x 720. One window per process, so the size is process-wide.

#include "engine/core/math.h"

namespace engine {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  /// Window width in pixels.
  static int width();
  /// Window height in pixels.
  static int height();
  /// Width and height as a vector.
  static Vector2 size() { return Vector2(static_cast<float>(width()), static_cast<float>(height())); }
  /// Sets the window size; both must be at least 1 pixel.
  static void set_size(int width, int height);
  /// Back to 1280 x 720.
  static void reset() { set_size(kDefaultWidth, kDefaultHeight); }
};

}  // namespace engine
