#pragma once
// SpriteCache: the pictures interface images name, read from the content
// folder on first use and kept for the renderer to upload. Pixels are RGBA,
// 8 bits a channel, row by row from the top (v = 0 is the first row). PNG,
// JPEG, BMP, TGA and PNM files are read.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

/// A decoded picture.
struct SpriteImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes
};

class SpriteCache {
 public:
  /// Pictures are read from below `content_dir`.
  explicit SpriteCache(std::string content_dir);

  /// The picture at `path` (relative to the content folder), read on its first request; nullptr
  /// for a missing or unreadable file, reported in one error line naming the file the first
  /// time it is asked for.
  const SpriteImage* get(const std::string& path);
  /// Forgets every picture (and every failure), so files are read again.
  void clear() { entries_.clear(); }
  const std::string& content_dir() const { return dir_; }

 private:
  struct Entry {
    bool ok = false;
    SpriteImage image;
  };
  std::string dir_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
