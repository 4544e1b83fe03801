/*
 * Stores the display choices as a small JSON object and reads them back. Loading starts from the
 * struct's defaults and replaces one field at a time, so a bad field costs only itself. Saving
 * leaves out what was not chosen, and loading then takes the missing field for its default. The
 * new text goes to a neighbouring file first, which is renamed over the real one.
 */
#include "engine/platform/display_settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/quality.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
constexpr int kLargestSize = 16384;

/// The integer field `name` of `j` when it is one within [low, high]; else one warning and `fallback`.
int int_field(const nlohmann::json& j, const std::string& path, const char* name, int low, int high, int fallback) {
  const auto it = j.find(name);
  if (it == j.end()) return fallback;
  if (it->is_number_integer()) {
    const auto v = it->get<int64_t>();
    // Compared in 64 bits before narrowing: 4294967298 is refused here, while a cast to int first
    // could turn it into 2.
    if (v >= low && v <= high) return static_cast<int>(v);
  }
  log::warning(path + ": field '" + name + "' is " + it->dump() + ", not a whole number from " + std::to_string(low) +
               " to " + std::to_string(high) + "; using the default");
  return fallback;
}

}  // namespace

std::string display_settings_path(const std::string& data_dir) { return (fs::path(data_dir) / "display.json").string(); }

DisplaySettings load_display_settings(const std::string& path) {
  DisplaySettings s;
  std::ifstream in(path, std::ios::binary);
  if (!in) return s;
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns parse exceptions off; broken or empty text gives a discarded value,
  // which the next test catches.
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::warning(path + ": not a JSON object of display settings; using the defaults");
    return s;
  }
  s.quality = int_field(j, path, "quality", 0, quality_level_count() - 1, s.quality);
  s.width = int_field(j, path, "width", 1, kLargestSize, s.width);
  s.height = int_field(j, path, "height", 1, kLargestSize, s.height);
  if ((s.width == 0) != (s.height == 0)) s.width = s.height = 0;  // half a resolution is none
  if (const auto it = j.find("fullscreen"); it != j.end()) {
    if (it->is_boolean())
      s.fullscreen = it->get<bool>();
    else
      log::warning(path + ": field 'fullscreen' is " + it->dump() + ", not true or false; using the default");
  }
  return s;
}

bool save_display_settings(const std::string& path, const DisplaySettings& s) {
  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  // An error here is not reported by itself: without the folder the stream below cannot open, and
  // that is logged.
  if (!folder.empty()) fs::create_directories(folder, ec);
  nlohmann::json j = nlohmann::json::object();
  // −1 is left out, since int_field would refuse it with a warning on the next start.
  if (s.quality >= 0) j["quality"] = s.quality;
  if (s.width > 0 && s.height > 0) {
    j["width"] = s.width;
    j["height"] = s.height;
  }
  j["fullscreen"] = s.fullscreen;
  const std::string tmp = path + ".tmp";
  {
    // The inner block closes the file before the rename, because some systems refuse to rename an
    // open one.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << j.dump(2) << '\n';
    if (!out) {
      log::error(path + ": cannot write the display settings");
      return false;
    }
  }
  fs::rename(tmp, path, ec);  // a crash mid-write leaves the old file whole
  if (ec) {
    log::error(path + ": cannot write the display settings: " + ec.message());
    return false;
  }
  return true;
}

}  // namespace engine
