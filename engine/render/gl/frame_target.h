#pragma once
// Private to the renderer: the 3D scene's own picture, for quality levels that
// draw it smaller than the window or multisampled. Drawn into, then copied
// (resolved and stretched) over the window's picture, where the interface is
// drawn at full resolution. glRenderbufferStorageMultisample and
// glBlitFramebuffer are in both OpenGL 3.3 core and OpenGL ES 3.0.

#include <epoxy/gl.h>

namespace engine::gl {

class FrameTarget {
 public:
  FrameTarget() = default;
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  /// Binds a colour and depth picture of `width` × `height` with `samples` per pixel (0: one),
  /// (re)making it when the size or the samples changed. More samples than the driver offers
  /// are cut to its most.
  void bind(int width, int height, int samples);
  /// Copies the picture over the whole of `destination` (a framebuffer of `width` × `height`),
  /// stretched with linear filtering, and leaves `destination` bound.
  void present_to(GLuint destination, int width, int height);
  /// Samples per pixel of the picture bound last (after the driver's limit).
  int samples() const { return drawn_.samples; }

 private:
  struct Buffers {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
  };
  static void make(Buffers& b, int width, int height, int samples, bool depth);
  static void release(Buffers& b);
  Buffers drawn_, resolved_;
};

}  // namespace engine::gl
