#pragma once
// Private to the renderer: draws a UiBatch (see engine/render/ui_batch.h) in
// window pixels with alpha blending: the font atlas as a red-channel texture
// read as alpha, sprites as RGBA textures uploaded on first use.

#include <map>
#include <memory>
#include <string>

#include "engine/render/gl/gl_objects.h"

namespace engine {
class FontAtlas;
class SpriteCache;
struct UiBatch;
}  // namespace engine

namespace engine::gl {

class UiPass {
 public:
  UiPass();
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  /// The font atlas and pictures textures come from (either may be null).
  void set_sources(const FontAtlas* font, SpriteCache* sprites);
  /// Draws the batch over the bound target of `width` × `height` pixels. Returns the draw calls made.
  int draw(const UiBatch& batch, int width, int height);

 private:
  GLuint font_texture();
  GLuint sprite_texture(const std::string& path);

  Program program_;
  GLint u_size_ = -1, u_texture_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  GLuint white_ = 0;
  GLuint font_ = 0;
  const FontAtlas* font_source_ = nullptr;
  const void* font_pixels_ = nullptr;  // what was uploaded, to notice a reloaded atlas
  std::size_t font_bytes_ = 0;
  SpriteCache* sprites_ = nullptr;
  std::map<std::string, GLuint, std::less<>> sprite_textures_;
};

}  // namespace engine::gl
