#pragma once
// ContentFiles: whether the pictures and sounds that content names are there
// and readable, as the renderer and the sound device will read them. Each file
// is looked at once per run however many objects name it.

#include <map>
#include <string>
#include <utility>

namespace content_check {

class ContentFiles {
 public:
  explicit ContentFiles(std::string content_dir) : dir_(std::move(content_dir)) {}

  /// Empty when `path` (relative to the content folder) is a picture the game can show;
  /// otherwise what is wrong with it, as a phrase for a fault line.
  const std::string& picture_problem(const std::string& path);
  /// Empty when `path` is a sound clip the game can play; otherwise what is wrong with it.
  const std::string& sound_problem(const std::string& path);
  /// Empty when `path` is a file of the content folder (a font); otherwise what is wrong.
  const std::string& file_problem(const std::string& path);

 private:
  /// What keeps `path` from being read at all (outside the folder, no such file), or empty.
  std::string missing(const std::string& path, const char* kind) const;
  std::string full(const std::string& path) const;

  std::string dir_;
  std::map<std::string, std::string> pictures_;
  std::map<std::string, std::string> sounds_;
  std::map<std::string, std::string> others_;
};

}  // namespace content_check
