#pragma once
// What the content checks share while `vexo validate` walks the content
// folder: the build list, the faults found, the picture and sound files
// looked at, and the scene names that content mentions. Scene names are
// settled at the end, once every scene of the build list has been opened and
// it is known which of them are tracks.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/tools/content_faults.h"
#include "game/tools/content_files.h"

namespace content_check {

/// A scene named by content (a menu track, a championship track, a button's target).
struct SceneReference {
  FaultPlace place;
  std::string scene;
  bool track = false;  ///< it must be a track scene (one with a race manager)
};

struct ContentContext {
  explicit ContentContext(std::string dir) : content_dir(std::move(dir)), files(content_dir) {}

  std::string content_dir;
  std::vector<std::string> build_list;  ///< scene names in build order
  ContentFaults faults;
  ContentFiles files;
  std::vector<SceneReference> scene_references;
  std::set<std::string> track_scenes;  ///< scenes of the build list that hold a race manager
  std::set<std::string> broken_scenes; ///< scenes the loader refused (already reported)

  /// Notes that `place` names the scene `scene`; `track` when it must be a track.
  void name_scene(const FaultPlace& place, const std::string& scene, bool track) {
    scene_references.push_back({place, scene, track});
  }
  /// Adds a fault unless `problem` is empty (the ContentFiles answers).
  void add_if(const FaultPlace& place, const std::string& problem) {
    if (!problem.empty()) faults.add(place, problem);
  }
};

}  // namespace content_check
