#pragma once
// The content folder: templates and data assets, each loaded once per run and
// shared by every scene that names it by path.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/data/asset.h"

namespace engine {

class AssetCache {
 public:
  explicit AssetCache(std::string content_dir);
  ~AssetCache();

  /// The template at `path` (relative to the content folder), loaded on first use.
  /// Throws DataError naming the file for a missing or broken file.
  const GameObject& load_template(const std::string& path);
  /// The data asset at `path`, which must be of type `type_name`.
  Asset& load_asset(const std::string& path, std::string_view type_name);
  /// The text of a content file; throws DataError naming the file when it cannot be read.
  std::string read_text(const std::string& path) const;
  /// The file's place on disk.
  std::string full_path(const std::string& path) const;
  const std::string& content_dir() const { return dir_; }

 private:
  std::string dir_;
  std::map<std::string, ObjectTree, std::less<>> templates_;
  std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets_;
};

}  // namespace engine
