#include "engine/render/model_cache.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/model_file.h"

namespace engine {

ModelCache::ModelCache(std::string content_dir) : dir_(std::move(content_dir)) {}

const MeshData* ModelCache::get(const std::string& path) {
  if (auto it = entries_.find(path); it != entries_.end()) return it->second.ok ? &it->second.mesh : nullptr;
  // The entry is made before reading, so a bad file is reported once and then stays empty.
  Entry& e = entries_[path];
  if (path.empty()) {
    log::error("ModelCache: a Model shape names no model file");
    return nullptr;
  }
  const std::string full = (std::filesystem::path(dir_) / path).string();
  std::string error;
  if (!load_model_file(full, e.mesh, error)) {
    log::error("ModelCache: " + error);
    return nullptr;
  }
  e.ok = true;
  return &e.mesh;
}

}  // namespace engine
