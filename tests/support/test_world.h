#pragma once
// Shared test helpers: worlds on the game's content folder or on a scratch folder.

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace testing_support {

/// The game's own content folder in the source tree.
std::string content_dir();
/// A fresh empty folder under the system's temp folder, removed by the caller's fixture.
std::string make_temp_dir(const std::string& label);
/// Writes a text file, creating folders.
void write_file(const std::string& path, const std::string& text);
/// A content folder in `dir` whose build list is `scenes`, in order; each scene is
/// "scenes/<name in lower case>.json" and holds one object "Probe" with a TestProbe labelled with
/// the scene's name, so a test sees which scene is open.
void write_probe_scenes(const std::string& dir, const std::vector<std::string>& scenes);
/// A World on `content` with an in-memory store.
engine::WorldConfig config_for(const std::string& content, uint64_t seed = 1);

}  // namespace testing_support
