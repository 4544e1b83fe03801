#pragma once
// Private to the renderer: small owners of OpenGL objects. Everything here
// uses only what OpenGL 3.3 core and OpenGL ES 3.0 have in common, and needs
// the context current.

#include <epoxy/gl.h>

#include <span>
#include <string>

#include "engine/render/mesh_data.h"

namespace engine::gl {

/// A linked shader program. The sources start after the version line, which is
/// chosen for the context ("330 core" or "300 es" with high float precision).
class Program {
 public:
  Program(const char* name, const char* vertex_source, const char* fragment_source);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void use() const { glUseProgram(id_); }
  /// The location of a uniform (−1 when the shader does not use it).
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

/// Triangles of MeshVertex (attribute 0 position, 1 normal, 2 colour, 3 uv) in a vertex buffer.
class MeshBuffer {
 public:
  MeshBuffer();
  ~MeshBuffer();
  MeshBuffer(const MeshBuffer&) = delete;
  MeshBuffer& operator=(const MeshBuffer&) = delete;

  /// Replaces the contents; `stream` for data that changes every frame.
  void upload(std::span<const MeshVertex> vertices, bool stream);
  void draw() const;
  /// Draws `count` vertices from vertex `first` (whole triangles: both multiples of 3).
  void draw_range(GLint first, GLsizei count) const;
  GLsizei vertex_count() const { return count_; }

 private:
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLsizei count_ = 0;
  GLsizeiptr capacity_ = 0;
};

/// A colour and depth target the size of a picture, for screenshots and tests.
class OffscreenTarget {
 public:
  OffscreenTarget() = default;
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  /// Binds the target for drawing, (re)making it at `width` × `height`.
  void bind(int width, int height);
  GLuint framebuffer() const { return fbo_; }

 private:
  void release();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

/// Writes OpenGL's error flags, if any, to the log under `where` (development aid).
void report_errors(const char* where);

}  // namespace engine::gl
