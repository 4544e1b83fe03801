/*
 * Prepares the folders and the config that tests open worlds on. For a scratch world,
 * make_temp_dir gives the folder, write_probe_scenes fills it through write_file, and config_for
 * then points a WorldConfig at it.
 */
#include "support/test_world.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>

namespace testing_support {

std::string content_dir() { return VEXO_SOURCE_CONTENT; }

std::string make_temp_dir(const std::string& label) {
  // Static, so the sequence runs on between calls and a repeated label still gets a new folder
  // name.
  static std::mt19937_64 rng(std::random_device{}());
  auto dir = std::filesystem::temp_directory_path() / ("vexo-" + label + "-" + std::to_string(rng()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

void write_file(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

engine::WorldConfig config_for(const std::string& content, uint64_t seed) {
  engine::WorldConfig c;
  c.content_dir = content;
  c.seed = seed;
  return c;
}

void write_probe_scenes(const std::string& dir, const std::vector<std::string>& scenes) {
  std::string list;
  for (const std::string& name : scenes) {
    // A scene "Menu" becomes "scenes/menu.json", so names must differ by more than case.
    std::string file = name;
    for (auto& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    file = "scenes/" + file + ".json";
    // The comma goes before each entry but the first, as JSON allows none after the last.
    list += std::string(list.empty() ? "" : ",\n") + "  { \"name\": \"" + name + "\", \"file\": \"" + file + "\" }";
    write_file(dir + "/" + file, R"({ "scene": ")" + name + R"(", "objects": [ { "name": "Probe", )" +
                                     R"("components": [ { "type": "TestProbe", "fields": { "label": ")" + name +
                                     R"(" } } ] } ] })");
  }
  write_file(dir + "/project.json", "{ \"scenes\": [\n" + list + " ] }");
}

}  // namespace testing_support
