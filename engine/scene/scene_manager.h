#pragma once
// The scene list and scene changes. The project file (content/project.json)
// lists the scenes the game is built from, in build order:
//   { "scenes": [ { "name": "Start", "file": "scenes/start.json" },
//                 { "name": "Menu",  "file": "scenes/menu.json" }, … ] }
// Index 0 is the start page, index 1 the scene named "Menu", then the tracks.
// Loading a scene replaces every object except those kept across scenes.

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace engine {

/// A scene loading in the background. Progress runs 0…0.9 while the scene is
/// prepared and stays at exactly 0.9 while activation is held back; once
/// activated the load is done and progress is 1.
class SceneLoad {
 public:
  float progress() const { return progress_; }
  bool is_done() const { return done_; }
  /// True when the scene could not be read or built: the error was logged (one line naming the
  /// file, object and field), the current scene stays and this load never completes.
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  /// When false, the prepared scene waits at 0.9 until it is set true.
  bool allow_scene_activation = true;
  const std::string& scene_name() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  std::string file_;
  int stage_ = 0;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
  std::string error_;
  nlohmann::json json_;
  ObjectTree tree_;
};

class SceneManager {
 public:
  explicit SceneManager(World& world) : world_(world) {}

  /// Reads the project file (relative to the content folder). Throws DataError.
  void load_build_list(const std::string& project_file = "project.json");
  int scene_count() const { return static_cast<int>(scenes_.size()); }
  /// Name of the scene at a build index; empty when out of range.
  std::string scene_name(int index) const;
  /// Build index of a scene, or -1.
  int index_of(std::string_view name) const;

  /// Replaces the current scene at once. Throws DataError for an unknown scene or a broken file.
  void load_scene(std::string_view name);
  void load_scene(int build_index);
  /// Starts loading a scene over the next frames (see SceneLoad). A load already under way is dropped.
  std::shared_ptr<SceneLoad> load_scene_async(std::string_view name);
  std::shared_ptr<SceneLoad> load_scene_async(int build_index);

  /// Loads objects of a scene file that is not in the build list (tools and tests).
  void load_scene_file(const std::string& file, std::string_view name);

  const std::string& active_scene_name() const { return active_name_; }
  int active_scene_index() const { return index_of(active_name_); }

  /// Called by the frame loop once per frame: advances a background load. A load that fails is
  /// logged and marked failed; this never throws for it.
  void frame_tick();

 private:
  void fail(SceneLoad& load, const std::exception& e);
  struct Entry {
    std::string name;
    std::string file;
  };
  const Entry& entry(std::string_view name) const;
  void activate(const std::string& name, ObjectTree tree);
  static ObjectTree build(const nlohmann::json& scene, const std::string& file, World& world);

  World& world_;
  std::vector<Entry> scenes_;
  std::string active_name_;
  std::shared_ptr<SceneLoad> pending_;
};

}  // namespace engine
