#include "game/tools/content_validator.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/data_error.h"
#include "engine/data/object_file.h"
#include "engine/scene/scene_manager.h"
#include "game/championship/championship_check.h"
#include "game/frontend/menu_scene_check.h"
#include "game/race/race_config_check.h"
#include "game/race/race_scene_check.h"
#include "game/tools/content_context.h"
#include "game/tools/content_references.h"
#include "game/tools/log_capture.h"

namespace content_check {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectFile = "project.json";
/// The start page opens this build index, and the race pages go back to the menu by this name.
constexpr int kMenuIndex = 1;
constexpr const char* kMenuScene = "Menu";

struct BuildEntry {
  std::string name;
  std::string file;
};

engine::WorldConfig config_for(const ContentContext& context) {
  engine::WorldConfig cfg;
  cfg.content_dir = context.content_dir;
  return cfg;  // an in-memory store: opening scenes writes nothing the player keeps
}

/// The build list, as the scene manager reads it (its own line when it cannot).
std::vector<BuildEntry> read_build_list(ContentContext& context) {
  engine::World world(config_for(context));
  try {
    world.scenes().load_build_list(kProjectFile);
  } catch (const engine::DataError& e) {
    context.faults.add_line(e.what());
    return {};
  }
  // The scene manager keeps the files to itself; the list it accepted is read again for them.
  const nlohmann::json j = engine::parse_json(world.assets().read_text(kProjectFile), kProjectFile);
  std::vector<BuildEntry> list;
  for (const auto& s : j["scenes"]) list.push_back({s["name"].get<std::string>(), s["file"].get<std::string>()});
  for (const BuildEntry& e : list) context.build_list.push_back(e.name);

  const FaultPlace menu{kProjectFile, "", "", "scenes[" + std::to_string(kMenuIndex) + "]"};
  if (static_cast<int>(list.size()) <= kMenuIndex)
    context.faults.add(menu, "the start page opens build index 1, the menu scene \"Menu\"; the list has " +
                                 std::to_string(list.size()) + " scene(s)");
  else if (list[kMenuIndex].name != kMenuScene)
    context.faults.add(menu, "the start page opens build index 1 and the race pages go back to the scene \"Menu\"; "
                             "index 1 is \"" + list[kMenuIndex].name + "\"");
  return list;
}

/// Reads the scene file's objects into `tree`, detached, as the scene manager builds them;
/// false (with the loader's line) when the loader refuses the file.
bool read_scene_tree(engine::World& world, const BuildEntry& scene, engine::ObjectTree& tree, ContentContext& context) {
  try {
    const nlohmann::json j = engine::parse_json(world.assets().read_text(scene.file), scene.file);
    if (!j.is_object() || !j.contains("objects"))
      throw engine::DataError(scene.file + ": field 'objects': a scene file needs an \"objects\" list");
    for (const auto& [k, v] : j.items())
      if (k != "scene" && k != "objects") throw engine::DataError(scene.file + ": field '" + k + "': unknown scene entry");
    tree = engine::read_objects(j["objects"], scene.file, world.assets());
    return true;
  } catch (const engine::DataError& e) {
    context.faults.add_line(e.what());
    return false;
  }
}

void check_scene(const BuildEntry& scene, ContentContext& context) {
  // Whatever the scene's objects say while they go away is not the content's fault.
  LogCapture quiet_teardown;
  engine::World world(config_for(context));
  world.scenes().load_build_list(kProjectFile);

  // The data as written: files and scene names, before creation calls change anything.
  {
    engine::ObjectTree tree;
    if (!read_scene_tree(world, scene, tree, context)) {
      context.broken_scenes.insert(scene.name);
      return;
    }
    check_references(tree, scene.file, context);
  }

  // Opened as the game opens it; what the creation calls report is the scene's fault.
  bool opened = true;
  {
    LogCapture capture;
    try {
      world.scenes().load_scene(scene.name);
    } catch (const std::exception& e) {
      context.faults.add_line(scene.file + ": opening the scene failed: " + e.what());
      opened = false;
    }
    for (const std::string& line : capture.lines()) context.faults.add_line(scene.file + ": " + line);
  }
  if (!opened) {
    context.broken_scenes.insert(scene.name);
    return;
  }
  if (check_race_scene(world, scene.file, context)) context.track_scenes.insert(scene.name);
  check_menu_scene(world, scene.file, context);
  check_championship_managers(world, scene.file, context);
}

/// The .json files below `folder` of the content folder, as content paths, in name order.
std::vector<std::string> files_under(const ContentContext& context, const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  const fs::path root = fs::path(context.content_dir);
  for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json")
      out.push_back(it->path().lexically_relative(root).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

int check_templates(engine::AssetCache& assets, ContentContext& context) {
  const std::vector<std::string> files = files_under(context, "templates");
  for (const std::string& file : files) {
    try {
      const engine::ObjectTree tree = engine::read_object_tree(engine::parse_json(assets.read_text(file), file), file, assets);
      check_references(tree, file, context);
    } catch (const engine::DataError& e) {
      context.faults.add_line(e.what());
    }
  }
  return static_cast<int>(files.size());
}

int check_assets(engine::AssetCache& assets, ContentContext& context) {
  const std::vector<std::string> files = files_under(context, "assets");
  for (const std::string& file : files) {
    try {
      // The file names its own type; the cache refuses a file without one in its own words.
      const nlohmann::json j = engine::parse_json(assets.read_text(file), file);
      const std::string type = j.is_object() && j.contains("asset") && j["asset"].is_string() ? j["asset"].get<std::string>() : "";
      engine::Asset& asset = assets.load_asset(file, type);
      const FaultPlace where{file, "", std::string(asset.type_name()), ""};
      check_references(asset, where, context);
      check_race_config(asset, where, context);
      check_championships(asset, where, context);
    } catch (const engine::DataError& e) {
      context.faults.add_line(e.what());
    }
  }
  return static_cast<int>(files.size());
}

std::string listed(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

void settle_scene_references(ContentContext& context) {
  for (const SceneReference& r : context.scene_references) {
    const auto& list = context.build_list;
    if (std::find(list.begin(), list.end(), r.scene) == list.end())
      context.faults.add(r.place, "the scene \"" + r.scene + "\" is not in the build list (" + listed(list) + ")");
    else if (r.track && !context.track_scenes.count(r.scene) && !context.broken_scenes.count(r.scene))
      context.faults.add(r.place, "the scene \"" + r.scene + "\" is not a track (it has no Game_Manager)");
  }
}

}  // namespace

ValidationResult validate_content(const std::string& content_dir) {
  ContentContext context(content_dir);
  ValidationResult result;
  const std::vector<BuildEntry> scenes = read_build_list(context);
  for (const BuildEntry& scene : scenes) check_scene(scene, context);
  {
    LogCapture quiet_teardown;
    engine::AssetCache assets(content_dir);
    result.templates = check_templates(assets, context);
    result.assets = check_assets(assets, context);
  }
  settle_scene_references(context);
  result.scenes = static_cast<int>(scenes.size());
  result.faults = context.faults.lines();
  return result;
}

}  // namespace content_check
