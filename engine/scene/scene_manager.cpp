/*
 * Keeps the list of scenes and swaps the world's objects from one scene to another, either at once
 * or in steps over several frames. Both ways read and parse the file, build a detached object
 * tree, and only then clear the old scene and hand the tree to the world. The stepped way keeps
 * its state in a shared SceneLoad, which frame_tick() moves on by one stage per call. There is one
 * pending load at a time, and a successful immediate load drops it.
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/data_error.h"
#include "engine/data/object_file.h"

namespace engine {

using nlohmann::json;

void SceneManager::load_build_list(const std::string& project_file) {
  json j = parse_json(world_.assets().read_text(project_file), project_file);
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    throw DataError(project_file + ": field 'scenes': expected a list of scenes");
  // Entries gather in a local list, so an exception at a bad one leaves the previous scene list in
  // place.
  std::vector<Entry> list;
  for (size_t i = 0; i < j["scenes"].size(); ++i) {
    const json& s = j["scenes"][i];
    std::string where = project_file + ": field 'scenes[" + std::to_string(i) + "]'";
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
        !s["file"].is_string())
      throw DataError(where + ": expected { \"name\": …, \"file\": … }");
    for (auto& e : list)
      if (e.name == s["name"].get<std::string>()) throw DataError(where + ": scene name listed twice");
    list.push_back({s["name"].get<std::string>(), s["file"].get<std::string>()});
  }
  scenes_ = std::move(list);
}

std::string SceneManager::scene_name(int index) const {
  return index >= 0 && index < scene_count() ? scenes_[index].name : std::string();
}

int SceneManager::index_of(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

const SceneManager::Entry& SceneManager::entry(std::string_view name) const {
  int i = index_of(name);
  if (i < 0) {
    std::string known;
    for (auto& e : scenes_) known += (known.empty() ? "" : ", ") + e.name;
    throw DataError("no scene named \"" + std::string(name) + "\" in the scene list (" + known + ")");
  }
  return scenes_[i];
}

ObjectTree SceneManager::build(const json& scene, const std::string& file, World& world) {
  if (!scene.is_object() || !scene.contains("objects"))
    throw DataError(file + ": field 'objects': a scene file needs an \"objects\" list");
  // The "scene" key is accepted but not read here; any other extra key is an error, so a misspelt
  // field does not pass silently.
  for (auto& [k, v] : scene.items())
    if (k != "scene" && k != "objects") throw DataError(file + ": field '" + k + "': unknown scene entry");
  return read_objects(scene["objects"], file, world.assets());
}

void SceneManager::activate(const std::string& name, ObjectTree tree) {
  world_.clear_scene_objects();
  // The name changes before adopt(), so creation calls that run there already see the new scene as
  // active.
  active_name_ = name;
  log::debug("scene " + name + " active");
  world_.adopt(std::move(tree));
}

void SceneManager::load_scene(std::string_view name) {
  const Entry& e = entry(name);
  load_scene_file(e.file, e.name);
}

void SceneManager::load_scene(int index) {
  if (index < 0 || index >= scene_count())
    throw DataError("no scene with build index " + std::to_string(index) + " (the list has " +
                    std::to_string(scene_count()) + ")");
  load_scene(scenes_[index].name);
}

void SceneManager::load_scene_file(const std::string& file, std::string_view name) {
  json j = parse_json(world_.assets().read_text(file), file);
  ObjectTree tree = build(j, file, world_);  // build before clearing: a broken file keeps the old scene
  // Dropped only after the build succeeded, so a broken file leaves a background load going. It
  // also comes before activate(), so a load begun by a creation call survives.
  pending_.reset();
  activate(std::string(name), std::move(tree));
}

std::shared_ptr<SceneLoad> SceneManager::load_scene_async(std::string_view name) {
  const Entry& e = entry(name);
  // A load replaced here gets no more ticks: its holder sees neither is_done() nor failed() turn
  // true.
  pending_ = std::make_shared<SceneLoad>();
  pending_->name_ = e.name;
  pending_->file_ = e.file;
  return pending_;
}

std::shared_ptr<SceneLoad> SceneManager::load_scene_async(int index) {
  if (index < 0 || index >= scene_count())
    throw DataError("no scene with build index " + std::to_string(index));
  return load_scene_async(scenes_[index].name);
}

// The caller must hold its own reference to the load, since the reset may drop the manager's.
void SceneManager::fail(SceneLoad& load, const std::exception& e) {
  // A background load that goes wrong is reported once and given up; the game goes on in the
  // current scene, and whoever waits on the load sees failed().
  pending_.reset();
  load.failed_ = true;
  load.error_ = e.what();
  load.json_ = json();
  log::error(load.error_ + "; scene \"" + load.name_ + "\" is not loaded");
}

void SceneManager::frame_tick() {
  if (!pending_) return;
  // Keep the load alive while this tick works on it, even if a creation call starts another.
  std::shared_ptr<SceneLoad> load = pending_;
  // One stage per tick, so a load needs at least three: progress goes to 0.45, to 0.9, then to 1.
  switch (load->stage_) {
    case 0:  // read and parse
      try {
        load->json_ = parse_json(world_.assets().read_text(load->file_), load->file_);
      } catch (const std::exception& e) {
        fail(*load, e);
        return;
      }
      load->progress_ = 0.45f;
      load->stage_ = 1;
      break;
    case 1:  // build the objects, detached
      try {
        load->tree_ = build(load->json_, load->file_, world_);
      } catch (const std::exception& e) {
        fail(*load, e);
        return;
      }
      load->json_ = json();
      load->progress_ = 0.9f;
      load->stage_ = 2;
      break;
    default:
      // pending_ stays set while activation is held back, so the flag is tested again next tick
      // with the tree kept ready.
      if (!load->allow_scene_activation) break;
      pending_.reset();
      load->done_ = true;
      load->progress_ = 1.0f;
      activate(load->name_, std::move(load->tree_));
      break;
  }
}

}  // namespace engine
