/*
 * Answers whether a content file can be used, with an empty string for yes and a phrase for no.
 * Pictures and sounds first go through the shared lookup on disk and are decoded only if that
 * finds nothing wrong; other files get the lookup alone. Each kind has its own map of answers, so
 * one path may be judged separately as a picture and as a plain file.
 */
#include "game/tools/content_files.h"

#include <filesystem>

#include "engine/audio/synth.h"
#include "engine/audio/wav_file.h"
#include "engine/data/data_error.h"
#include "engine/render/sprite_cache.h"
#include "game/tools/log_capture.h"

namespace content_check {

namespace fs = std::filesystem;

std::string ContentFiles::full(const std::string& path) const { return (fs::path(dir_) / path).string(); }

std::string ContentFiles::missing(const std::string& path, const char* kind) const {
  if (path.find("..") != std::string::npos) return std::string(kind) + " '" + path + "' lies outside the content folder";
  std::error_code ec;
  // With the error_code overload a failed lookup does not throw; it counts as a missing file.
  if (!fs::is_regular_file(full(path), ec)) return "no " + std::string(kind) + " file '" + path + "' in the content folder";
  return {};
}

const std::string& ContentFiles::picture_problem(const std::string& path) {
  if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
  std::string problem = missing(path, "picture");
  if (problem.empty()) {
    // The sprite cache reads pictures exactly as the renderer does; its own line names the reason.
    LogCapture capture;
    // The capture above must already be in place here: get() shows failure only by its result, and
    // the reason goes to the log.
    engine::SpriteCache reader(dir_);
    if (!reader.get(path)) {
      problem = "picture '" + path + "' cannot be read";
      // The reader's line ends with the decoder's reason in brackets; the reason is what helps.
      const std::string line = capture.lines().empty() ? "" : capture.lines().front();
      // Searching from the end picks the last bracket: a line ending in "x.png (bad header)" adds
      // " (bad header)" to the problem.
      const size_t open = line.rfind(" (");
      if (open != std::string::npos && line.back() == ')') problem += line.substr(open);
    }
  }
  // Good files are remembered too, as empty strings, so they are not decoded again. The returned
  // reference stays valid because std::map does not move its elements on later insertions.
  return pictures_[path] = problem;
}

const std::string& ContentFiles::sound_problem(const std::string& path) {
  if (auto it = sounds_.find(path); it != sounds_.end()) return it->second;
  std::string problem = missing(path, "sound");
  // This runs before decoding, so the hint is added only to a sound that failed the lookup, not to
  // one that is there but cannot be read.
  for (const char* made : {engine::synth::kEngineLoop, engine::synth::kSkidLoop, engine::synth::kImpact,
                           engine::synth::kCountdownBeep, engine::synth::kCountdownGo, engine::synth::kMenuClick})
    if (!problem.empty() && path == std::string("sounds/") + made)
      problem += " (one of the game's synthesised sounds: vexo_make_sounds writes it again)";
  if (problem.empty()) {
    try {
      engine::read_wav(full(path));
    } catch (const engine::DataError& e) {
      problem = "sound '" + path + "' cannot be played (" + e.what() + ")";
    }
  }
  return sounds_[path] = problem;
}

const std::string& ContentFiles::file_problem(const std::string& path) {
  if (auto it = others_.find(path); it != others_.end()) return it->second;
  return others_[path] = missing(path, "content");
}

}  // namespace content_check
