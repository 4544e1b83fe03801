/*
 * Draws a batch of interface triangles: draw() copies its vertices and indices into two stream
 * buffers, then walks the commands in order, setting the clip rectangle and texture for each.
 * Textures come from font_texture() and sprite_texture(), which upload on first use from the
 * sources given to set_sources() and fall back to one white texel, so a command without a picture
 * still shows its vertex colours. The sources are borrowed pointers and must outlive their use
 * here. Construction, drawing and destruction all need the OpenGL context current.
 */
#include "engine/render/gl/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/font_atlas.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/ui_batch.h"

namespace engine::gl {
namespace {

// Maps pixels to clip space with the origin at the bottom left: in an 800 × 600 target, (400, 300)
// becomes (0, 0) and (800, 600) becomes (1, 1).
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_size;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_size * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

// Leaves the new texture bound, which font_texture() relies on to set its swizzle afterwards.
GLuint make_texture(int width, int height, GLenum internal, GLenum format, const void* pixels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows are tightly packed; with the default alignment of 4, a one-byte-per-pixel atlas whose
  // width is not a multiple of 4 would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  // Only level 0 exists, and the default minifying filter wants mipmaps, without which the texture
  // would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

UiPass::UiPass() : program_("interface", kVertex, kFragment) {
  u_size_ = program_.uniform("u_size");
  u_texture_ = program_.uniform("u_texture");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array remembers this binding, so draw() gets the index buffer back by binding vao_
  // alone; the GL_ARRAY_BUFFER binding is not remembered and is made again there.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glBindVertexArray(0);
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = make_texture(1, 1, GL_RGBA8, GL_RGBA, white);
}

UiPass::~UiPass() {
  // A 0 entry stands for white_, which is deleted once, on its own.
  for (auto& [path, t] : sprite_textures_)
    if (t) glDeleteTextures(1, &t);
  if (font_) glDeleteTextures(1, &font_);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &ebo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void UiPass::set_sources(const FontAtlas* font, SpriteCache* sprites) {
  if (font != font_source_) font_pixels_ = nullptr;  // the new atlas is uploaded on first use
  font_source_ = font;
  // Textures are keyed by path alone, so those of another cache must go; passing the same cache
  // keeps them, remembered failures included.
  if (sprites != sprites_) {
    for (auto& [path, t] : sprite_textures_)
      if (t) glDeleteTextures(1, &t);
    sprite_textures_.clear();
  }
  sprites_ = sprites;
}

GLuint UiPass::font_texture() {
  if (!font_source_ || !font_source_->loaded() || font_source_->pixels().empty()) return white_;
  const auto& pixels = font_source_->pixels();
  // The uploaded atlas is recognised by the address and byte count of its pixels; set_sources()
  // clears the address to force a new upload.
  if (font_ && font_pixels_ == pixels.data() && font_bytes_ == pixels.size()) return font_;
  if (font_) glDeleteTextures(1, &font_);
  font_ = make_texture(font_source_->width(), font_source_->height(), GL_R8, GL_RED, pixels.data());
  // Coverage is alpha over white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  // Sampling now gives (1, 1, 1, coverage), so text and sprites share one fragment shader.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  font_pixels_ = pixels.data();
  font_bytes_ = pixels.size();
  return font_;
}

GLuint UiPass::sprite_texture(const std::string& path) {
  if (!sprites_) return white_;
  if (auto it = sprite_textures_.find(path); it != sprite_textures_.end()) return it->second ? it->second : white_;
  const SpriteImage* image = sprites_->get(path);
  GLuint t = white_;
  // The byte count must match before the upload, since OpenGL reads width × height × 4 bytes
  // unchecked: 1024 for a 16 × 16 picture.
  if (image && image->width > 0 && image->height > 0 &&
      image->rgba.size() == static_cast<std::size_t>(image->width) * image->height * 4)
    t = make_texture(image->width, image->height, GL_RGBA8, GL_RGBA, image->rgba.data());
  // A missing picture is remembered as white so it is not looked up every frame.
  sprite_textures_.emplace(path, t == white_ ? 0 : t);
  return t;
}

int UiPass::draw(const UiBatch& batch, int width, int height) {
  if (batch.vertices.empty() || batch.indices.empty() || width <= 0 || height <= 0) return 0;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target's coverage builds up: 0.5 drawn over 0.5 gives
  // 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width, height);
  program_.use();
  glUniform2f(u_size_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(u_texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(UiVertex)),
               batch.vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices.size() * sizeof(uint32_t)),
               batch.indices.data(), GL_STREAM_DRAW);
  int calls = 0;
  for (const UiDrawCommand& c : batch.commands) {
    if (c.index_count == 0 || c.first_index + c.index_count > batch.indices.size()) continue;
    if (c.scissor) {
      // Rounds outward so partly covered pixels stay visible: x 10.4 with width 5.2 becomes 10 to
      // 16. No flip is needed, as glScissor also counts from the bottom left.
      const int x0 = static_cast<int>(std::floor(c.scissor->x)), y0 = static_cast<int>(std::floor(c.scissor->y));
      const int x1 = static_cast<int>(std::ceil(c.scissor->x + c.scissor->width));
      const int y1 = static_cast<int>(std::ceil(c.scissor->y + c.scissor->height));
      glEnable(GL_SCISSOR_TEST);
      // A negative extent would be an OpenGL error that leaves the previous rectangle in force; 0
      // clips everything.
      glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    GLuint t = white_;
    if (c.texture == UiTexture::Font) t = font_texture();
    if (c.texture == UiTexture::Sprite) t = sprite_texture(c.sprite);
    // Bound after the lookup, because a first-use upload binds its own texture on this unit.
    glBindTexture(GL_TEXTURE_2D, t);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.index_count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(c.first_index) * sizeof(uint32_t)));
    ++calls;
  }
  // Left enabled, the last rectangle would also clip later drawing and clears.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  return calls;
}

}  // namespace engine::gl
