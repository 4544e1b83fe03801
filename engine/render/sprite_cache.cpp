/*
 * Loads pictures on demand and remembers each outcome by path, failures included, so a path
 * touches the disk and the log once until clear().
 */
#include "engine/render/sprite_cache.h"

#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/image_file.h"


namespace engine {

SpriteCache::SpriteCache(std::string content_dir) : dir_(std::move(content_dir)) {}

const SpriteImage* SpriteCache::get(const std::string& path) {
  if (auto it = entries_.find(path); it != entries_.end()) return it->second.ok ? &it->second.image : nullptr;
  // The entry exists before the read, with ok false, so every failing return below leaves a
  // remembered failure behind.
  Entry& e = entries_[path];
  const std::string full = (std::filesystem::path(dir_) / path).string();
  RgbaImage read;
  std::string error;
  if (path.empty() || !read_image(full, read, error)) {
    log::error("SpriteCache: picture file '" + full + "' " + (error == "not found" ? error : "cannot be read (" + error + ")"));
    return nullptr;
  }
  e.image.width = read.width;
  e.image.height = read.height;
  e.image.rgba = std::move(read.pixels);
  e.ok = true;
  return &e.image;
}

}  // namespace engine
