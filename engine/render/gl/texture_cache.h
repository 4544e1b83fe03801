#pragma once
// Private to the renderer: the pictures MeshRenderers and track tags paint
// over shapes, read from the content folder (PNG and the other formats stb
// reads) on first use and kept as OpenGL textures: repeating, mipmapped,
// filtered trilinearly. A picture that cannot be read is reported once, in one
// error line naming who asked for it, and the shape is drawn with the plain
// white texture (its colour only).

#include <epoxy/gl.h>

#include <map>
#include <string>

namespace engine::gl {

class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// Pictures are read from below `dir` from now on (already read ones are kept when it is the same).
  void set_content_dir(const std::string& dir);
  /// The texture of `path` (relative to the content folder); white() when empty or unreadable.
  /// `who` names the asker in the error line ("MeshRenderer on 'Tree_3', field 'texture'").
  GLuint get(const std::string& path, const std::string& who);
  /// One white texel: colour only.
  GLuint white() const { return white_; }
  /// Forgets every texture (and every failure).
  void clear();

 private:
  GLuint load(const std::string& path, const std::string& who);

  std::string dir_;
  GLuint white_ = 0;
  std::map<std::string, GLuint, std::less<>> textures_;  // 0: could not be read
};

}  // namespace engine::gl
