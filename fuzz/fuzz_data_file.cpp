// Fuzzes the data-file loader: the bytes are read as a scene, a template or a data asset,
// the way the scene manager and the asset cache read them. Broken data must end in one
// DataError; any other exception, crash or sanitizer report is a finding. Templates and
// assets named by path come from the game's own content folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/asset.h"
#include "engine/data/data_error.h"
#include "engine/data/object_file.h"

namespace {

const std::string kFile = "fuzz/input.json";

engine::World& fuzz_world() {
  // One World for the whole run: building one per input would dominate the time, and the
  // loader only reads from it (templates and assets stay cached, as in the game).
  static engine::World* world = new engine::World(engine::WorldConfig{VEXO_SOURCE_CONTENT, 1, ":memory:"});
  return *world;
}

void load(const std::string& text) {
  engine::World& world = fuzz_world();
  const nlohmann::json j = engine::parse_json(text, kFile);
  if (j.is_object() && j.contains("objects")) {
    // As the scene manager reads a scene file.
    for (auto& [k, v] : j.items())
      if (k != "scene" && k != "objects") throw engine::DataError(kFile + ": field '" + k + "': unknown scene entry");
    engine::ObjectTree tree = engine::read_objects(j["objects"], kFile, world.assets());
    return;
  }
  if (j.is_object() && j.contains("asset") && j["asset"].is_string()) {
    const engine::AssetTypeInfo* info = engine::find_asset_type(j["asset"].get<std::string>());
    if (!info) return;
    std::unique_ptr<engine::Asset> asset = info->create();
    if (j.contains("fields")) engine::read_asset_fields(*asset, j["fields"], kFile, world.assets());
    return;
  }
  engine::ObjectTree tree = engine::read_object_tree(j, kFile, world.assets());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    load(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const engine::DataError&) {
  }
  return 0;
}
