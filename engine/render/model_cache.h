#pragma once
// ModelCache: the glTF 2.0 models MeshRenderers name, read from the content
// folder on first use and kept as triangle lists in the model's own frame
// (the renderer uploads each once). A model that cannot be read is reported
// in one error line naming the file and what is wrong, the first time it is
// asked for, and draws nothing.

#include <map>
#include <string>

#include "engine/render/mesh_data.h"

namespace engine {

class ModelCache {
 public:
  /// Models are read from below `content_dir`.
  explicit ModelCache(std::string content_dir);

  /// The triangles of the model at `path` (relative to the content folder, e.g.
  /// "models/car_01.gltf"); nullptr when it cannot be read.
  const MeshData* get(const std::string& path);
  /// Forgets every model (and every failure), so files are read again.
  void clear() { entries_.clear(); }
  const std::string& content_dir() const { return dir_; }

 private:
  struct Entry {
    bool ok = false;
    MeshData mesh;
  };
  std::string dir_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
