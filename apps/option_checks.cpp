/*
 * Refuses bad command-line values before the game acts on them. The three CLI11 validators look at
 * the raw text of one value and answer with an empty string to accept it or a message to refuse
 * it. The check functions throw instead, and parse_window returns false and leaves the message to
 * its caller. No state is kept between calls; check_car loads its data from the content folder
 * itself, while check_scene needs a scene manager that already holds its scene list.
 */
#include "apps/option_checks.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/data/assets.h"
#include "engine/data/data_error.h"
#include "engine/scene/scene_manager.h"
#include "game/race/inventory_car.h"

namespace option_checks {

namespace fs = std::filesystem;

namespace {
// The race configuration every track scene names.
constexpr const char* kRaceConfiguration = "assets/inventory_car.json";
}  // namespace

const CLI::Validator NonEmptyPath(
    [](std::string& s) { return s.empty() ? std::string("an empty path names no file or folder") : std::string(); },
    "PATH");

const CLI::Validator FiniteNumber(
    [](std::string& s) {
      char* end = nullptr;
      const double d = std::strtod(s.c_str(), &end);
      // strtod leaves end at the start when it reads nothing, so "abc" passes here, while "nan",
      // "inf" and "1e999", which overflows to infinity, are refused.
      if (end != s.c_str() && !std::isfinite(d)) return "expected a finite number, got " + s;
      return std::string();  // a value that is no number at all is the conversion's to refuse
    },
    "FINITE");

const CLI::Validator NotNegative(
    [](std::string& s) {
      // The minus sign is looked for anywhere in the text, so "-0" and "1e-3" are refused along
      // with "-1".
      return s.find('-') == std::string::npos ? std::string() : "expected a number of 0 or more, got " + s;
    },
    "NON-NEGATIVE");

bool parse_window(const std::string& s, int& width, int& height) {
  const char* const end = s.data() + s.size();
  // The numbers go straight into the caller's variables, so these may change even when the result
  // is false: "800x" sets width to 800 and then fails for want of a height.
  auto [x, e1] = std::from_chars(s.data(), end, width);
  if (e1 != std::errc() || x == end || *x != 'x') return false;
  auto [rest, e2] = std::from_chars(x + 1, end, height);
  return e2 == std::errc() && rest == end && width >= 1 && width <= 16384 && height >= 1 && height <= 16384;
}

void check_output_file(const char* option, const std::string& path) {
  if (path.empty()) return;
  const fs::path p(path);
  std::error_code ec;
  if (fs::is_directory(p, ec)) throw std::runtime_error(std::string(option) + " " + path + ": is a folder, not a file");
  // A bare name such as "out.json" has an empty parent path and belongs to the current folder.
  const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  if (!fs::is_directory(folder, ec))
    throw std::runtime_error(std::string(option) + " " + path + ": no folder " + folder.string());
}

void check_content(const std::string& dir, bool given) {
  const std::string label = given ? "--content " + dir : "content folder " + dir;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw std::runtime_error(label + ": no such folder");
  if (!fs::is_regular_file(fs::path(dir) / "project.json", ec))
    throw std::runtime_error(label + ": not a content folder (no project.json)");
}

void check_car(int car, const std::string& content) {
  if (car < 0) return;
  const std::string option = "--car " + std::to_string(car);
  size_t cars = 0;
  try {
    engine::AssetCache assets(content);
    const auto& inventory =
        static_cast<const InventoryCar&>(assets.load_asset(kRaceConfiguration, InventoryCar::kTypeName));
    // With no grid slot at all the count stays 0 and the check after the block refuses the option.
    if (!inventory.inventoryItem.empty()) cars = inventory.inventoryItem[0].Cars.size();
  } catch (const engine::DataError& e) {
    throw std::runtime_error(option + ": cannot read the race configuration: " + e.what());
  }
  // This has to come before the range check, whose message computes cars - 1: an unsigned 0 would
  // wrap around.
  if (cars == 0) throw std::runtime_error(option + ": " + kRaceConfiguration + " lists no car for the first grid slot");
  if (static_cast<size_t>(car) >= cars)
    throw std::runtime_error(option + ": out of range, the first grid slot has " + std::to_string(cars) +
                             " cars (0 to " + std::to_string(cars - 1) + ")");
}

void check_scene(const engine::SceneManager& scenes, const std::string& name) {
  if (name.empty() || scenes.index_of(name) >= 0) return;
  std::string known;
  for (int i = 0; i < scenes.scene_count(); ++i) known += (i ? ", " : "") + scenes.scene_name(i);
  throw std::runtime_error("--scene: no scene named \"" + name + "\" in the scene list (" + known + ")");
}

}  // namespace option_checks
