#include "engine/render/sprite_cache.h"

#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

// The image reader is compiled into this file only, with internal linkage.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_FAILURE_USERMSG
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PNM
#include <stb/stb_image.h>

namespace engine {

SpriteCache::SpriteCache(std::string content_dir) : dir_(std::move(content_dir)) {}

const SpriteImage* SpriteCache::get(const std::string& path) {
  if (auto it = entries_.find(path); it != entries_.end()) return it->second.ok ? &it->second.image : nullptr;
  Entry& e = entries_[path];
  const std::string full = (std::filesystem::path(dir_) / path).string();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(full, ec)) {
    log::error("SpriteCache: picture file '" + full + "' not found");
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(full.c_str(), &w, &h, &channels, 4);
  if (!data) {
    log::error("SpriteCache: picture file '" + full + "' cannot be read (" + stbi_failure_reason() + ")");
    return nullptr;
  }
  e.image.width = w;
  e.image.height = h;
  e.image.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  std::memcpy(e.image.rgba.data(), data, e.image.rgba.size());
  stbi_image_free(data);
  e.ok = true;
  return &e.image;
}

}  // namespace engine
