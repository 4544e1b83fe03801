/*
 * Image files become OpenGL textures on first request and are kept by path, with a white texel
 * standing in for an empty path or a failed load. Callers thus get a texture they can bind in
 * either case. The cache owns the names it returns: clear, a change of content directory and
 * destruction delete them, so they must not be held across those.
 */
#include "engine/render/gl/texture_cache.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/image_file.h"


namespace engine::gl {

TextureCache::TextureCache() {
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const unsigned char texel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  // There are no mipmaps, and the default minifying filter would need them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache::~TextureCache() {
  clear();
  glDeleteTextures(1, &white_);
}

void TextureCache::clear() {
  for (auto& [path, id] : textures_)
    if (id) glDeleteTextures(1, &id);
  textures_.clear();
}

void TextureCache::set_content_dir(const std::string& dir) {
  if (dir == dir_) return;
  // The keys are paths relative to the directory, so old entries would name the wrong files.
  clear();
  dir_ = dir;
}

GLuint TextureCache::get(const std::string& path, const std::string& who) {
  if (path.empty()) return white_;
  if (auto it = textures_.find(path); it != textures_.end()) return it->second ? it->second : white_;
  const GLuint id = load(path, who);
  // A failure is stored too, as 0, so a bad file is tried and logged once until the next clear.
  textures_.emplace(path, id);
  return id ? id : white_;
}

GLuint TextureCache::load(const std::string& path, const std::string& who) {
  // An absolute path replaces dir_ in this join.
  const std::string full = (std::filesystem::path(dir_) / path).string();
  RgbaImage image;
  std::string error;
  if (!read_image(full, image, error)) {
    log::error(who + ": texture '" + path + "' " +
               (error == "not found" ? "not found (" + full + ")" : "cannot be read (" + error + ")") +
               "; drawn in its colour only");
    return 0;
  }
  const int w = image.width, h = image.height;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Reads width × height × 4 bytes from pixels, rows tightly packed.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return id;
}

}  // namespace engine::gl
