/*
 * Turns content files into shared templates and data assets, and keeps the registry of asset types
 * that load_asset creates from. Both loaders look in their cache by path first, then read and
 * parse the file and throw DataError on bad data. A loaded entry is not dropped while the cache
 * lives, so the returned references stay valid that long.
 */
#include "engine/data/assets.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/data/data_error.h"
#include "engine/data/object_file.h"

namespace engine {

namespace {
// A function-local static, because VEXO_REGISTER_ASSET runs in other files' static initialisers,
// whose order is not fixed.
std::map<std::string, AssetTypeInfo, std::less<>>& asset_types() {
  static std::map<std::string, AssetTypeInfo, std::less<>> t;
  return t;
}
}  // namespace

// The first registration of a name wins; a second one returns false and changes nothing.
bool register_asset_type(const AssetTypeInfo& info) {
  return asset_types().emplace(std::string(info.name), info).second;
}

const AssetTypeInfo* find_asset_type(std::string_view name) {
  auto it = asset_types().find(name);
  return it == asset_types().end() ? nullptr : &it->second;
}

AssetCache::AssetCache(std::string content_dir) : dir_(std::move(content_dir)) {}
AssetCache::~AssetCache() = default;

std::string AssetCache::full_path(const std::string& path) const {
  if (dir_.empty() || (!path.empty() && path[0] == '/')) return path;
  return dir_ + "/" + path;
}

std::string AssetCache::read_text(const std::string& path) const {
  if (path.empty()) throw DataError("(empty path): no file named");
  // Matches two dots anywhere, so a name like "a..b.json" is refused too.
  if (path.find("..") != std::string::npos)
    throw DataError(path + ": content paths may not climb out of the content folder");
  std::ifstream in(full_path(path), std::ios::binary);
  if (!in) throw DataError(path + ": cannot read the file (looked in " + full_path(path) + ")");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const GameObject& AssetCache::load_template(const std::string& path) {
  if (auto it = templates_.find(path); it != templates_.end()) {
    // An empty tree is the loading mark set below, so meeting one means this path is still being
    // read further up the call stack.
    if (it->second.empty()) throw DataError(path + ": the template refers to itself (directly or through another template)");
    return *it->second.front();
  }
  // Mark the path as loading so a template that names itself fails instead of looping.
  auto [slot, inserted] = templates_.emplace(path, ObjectTree{});
  (void)inserted;
  try {
    nlohmann::json j = parse_json(read_text(path), path);
    // Reading may load other templates into the same map; slot stays valid because std::map
    // insertions do not move entries.
    slot->second = read_object_tree(j, path, *this);
  } catch (...) {
    // Without this the mark would stay, and the next try would report a self-reference instead of
    // the real problem.
    templates_.erase(path);
    throw;
  }
  return *slot->second.front();
}

Asset& AssetCache::load_asset(const std::string& path, std::string_view type_name) {
  if (auto it = assets_.find(path); it != assets_.end()) {
    if (it->second->type_name() != type_name)
      throw DataError(path + ": is a " + std::string(it->second->type_name()) + " asset, expected " +
                      std::string(type_name));
    return *it->second;
  }
  nlohmann::json j = parse_json(read_text(path), path);
  if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string())
    throw DataError(path + ": field 'asset': an asset file needs an \"asset\" type name");
  std::string type = j["asset"].get<std::string>();
  if (type != type_name)
    throw DataError(path + ": field 'asset': is a " + type + " asset, expected " + std::string(type_name));
  const AssetTypeInfo* info = find_asset_type(type);
  if (!info) throw DataError(path + ": field 'asset': unknown asset type " + type);
  // Refuses unknown entries, so a misspelt "fields" is reported rather than ignored.
  for (auto& [k, v] : j.items())
    if (k != "asset" && k != "fields") throw DataError(path + ": field '" + k + "': unknown entry");
  std::unique_ptr<Asset> a = info->create();
  if (j.contains("fields")) read_asset_fields(*a, j["fields"], path, *this);
  Asset& ref = *a;
  // Cached only once the fields are read, so a failed load leaves nothing behind.
  assets_.emplace(path, std::move(a));
  return ref;
}

}  // namespace engine
