/*
 * Provides an offscreen framebuffer to draw a frame into, multisampled if asked, and copies the
 * picture to another framebuffer, stretched when the sizes differ. bind() comes before the drawing
 * and remakes the buffers when the size or sample count changes; present_to() comes after it and
 * relies on the buffers bind() left. The OpenGL context that owns the buffers must be current in
 * all of these calls, the destructor included.
 */
#include "engine/render/gl/frame_target.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine::gl {

FrameTarget::~FrameTarget() {
  release(drawn_);
  release(resolved_);
}

void FrameTarget::release(Buffers& b) {
  if (b.fbo) glDeleteFramebuffers(1, &b.fbo);
  if (b.color) glDeleteRenderbuffers(1, &b.color);
  if (b.depth) glDeleteRenderbuffers(1, &b.depth);
  b = Buffers{};
}

void FrameTarget::make(Buffers& b, int width, int height, int samples, bool depth) {
  release(b);
  glGenFramebuffers(1, &b.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
  glGenRenderbuffers(1, &b.color);
  glBindRenderbuffer(GL_RENDERBUFFER, b.color);
  // A sample count of 0 gives plain storage, so one path serves both kinds of buffer.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.color);
  if (depth) {
    glGenRenderbuffers(1, &b.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // This also resets b, so a later bind() finds no framebuffer and tries again.
    release(b);
    throw std::runtime_error("cannot make a scene picture of " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels with " + std::to_string(samples) + " samples");
  }
  b.width = width;
  b.height = height;
  b.samples = samples;
}

void FrameTarget::bind(int width, int height, int samples) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // Clamped before the comparison, so asking for 16 where the limit is 8 does not remake the
  // buffers at each call.
  samples = std::clamp(samples, 0, std::max(most, 0));
  if (!drawn_.fbo || drawn_.width != width || drawn_.height != height || drawn_.samples != samples)
    make(drawn_, width, height, samples, true);
  // Only a multisampled picture needs this second, depthless buffer.
  if (samples > 0 && (!resolved_.fbo || resolved_.width != width || resolved_.height != height))
    make(resolved_, width, height, 0, false);
  glBindFramebuffer(GL_FRAMEBUFFER, drawn_.fbo);
}

void FrameTarget::present_to(GLuint destination, int width, int height) {
  glDisable(GL_SCISSOR_TEST);  // blits are cut by the scissor box
  const Buffers* source = &drawn_;
  if (drawn_.samples > 0) {
    // A multisampled picture is resolved at its own size first: a blit that resolves may not stretch.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.fbo);
    glBlitFramebuffer(0, 0, drawn_.width, drawn_.height, 0, 0, drawn_.width, drawn_.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    source = &resolved_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source->fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
  const bool same = source->width == width && source->height == height;
  glBlitFramebuffer(0, 0, source->width, source->height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  // Leaves the destination bound for reading and drawing, with the scissor test still off.
  glBindFramebuffer(GL_FRAMEBUFFER, destination);
}

}  // namespace engine::gl
