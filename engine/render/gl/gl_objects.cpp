/*
 * Each OpenGL object here belongs to one C++ object that makes it, uses it and deletes it. A
 * program compiles two sources behind a version line picked for the running context, links them,
 * and throws with the driver's log on failure. A mesh records its vertex layout once, when built;
 * uploads then touch only the buffer, and draws bind only the vertex array. The offscreen target
 * makes its storage on the first bind and again when the size changes. Draws and binds leave their
 * object bound.
 */
#include "engine/render/gl/gl_objects.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"

namespace engine::gl {
namespace {

const char* version_header() {
  return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

// The version line goes in as the first of two strings because GLSL wants #version ahead of all
// other code, so the sources must not carry one themselves. On failure the shader is deleted
// before the throw, as the caller never learns its name.
GLuint compile(const char* program, GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  const char* parts[2] = {version_header(), source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[2048] = {};
    glGetShaderInfoLog(s, sizeof text, nullptr, text);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader '") + program + "' does not compile: " + text);
  }
  return s;
}

}  // namespace

Program::Program(const char* name, const char* vertex_source, const char* fragment_source) {
  const GLuint vs = compile(name, GL_VERTEX_SHADER, vertex_source);
  const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment_source);
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Deleting an attached shader only marks it; it goes when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[2048] = {};
    glGetProgramInfoLog(id_, sizeof text, nullptr, text);
    // A constructor that throws gets no destructor call, so the program has to be deleted here.
    glDeleteProgram(id_);
    throw std::runtime_error(std::string("shader '") + name + "' does not link: " + text);
  }
}

Program::~Program() { glDeleteProgram(id_); }

MeshBuffer::MeshBuffer() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // glVertexAttribPointer stores the buffer bound at that moment in the vertex array, so vbo_ must
  // be bound before the calls below.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glBindVertexArray(0);
}

MeshBuffer::~MeshBuffer() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void MeshBuffer::upload(std::span<const MeshVertex> vertices, bool stream) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto bytes = static_cast<GLsizeiptr>(vertices.size_bytes());
  // A stream buffer of 1000 bytes that is given 1200 grows to 2000, so a later 1500 needs no new
  // storage. An empty upload sets count_ to 0, and draw then does nothing.
  if (bytes > capacity_ || !stream) {
    // Streamed buffers grow and are then refilled in place; static ones are sized exactly.
    const GLsizeiptr size = stream ? std::max<GLsizeiptr>(bytes, capacity_ * 2) : bytes;
    glBufferData(GL_ARRAY_BUFFER, size, nullptr, stream ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    capacity_ = size;
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
  count_ = static_cast<GLsizei>(vertices.size());
}

void MeshBuffer::draw() const {
  if (count_ == 0) return;
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, count_);
}

void MeshBuffer::draw_range(GLint first, GLsizei count) const {
  // A range reaching outside the uploaded vertices is dropped whole, not clipped.
  if (count <= 0 || first < 0 || first + count > count_) return;
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, first, count);
}

OffscreenTarget::~OffscreenTarget() { release(); }

void OffscreenTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

void OffscreenTarget::bind(int width, int height) {
  if (fbo_ && (width != width_ || height != height_)) release();
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw std::runtime_error("cannot make an offscreen picture of " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels");
    // Stored only after the completeness check: after a throw the size is still 0 × 0, so the next
    // bind at a real size releases the pieces and starts again.
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void report_errors(const char* where) {
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
    log::warning(std::string("OpenGL error ") + std::to_string(e) + " in " + where);
}

}  // namespace engine::gl
