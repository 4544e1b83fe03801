#pragma once
// Checks of the game's command line. CLI11 runs the validators as it parses each value; the
// functions below need several options or the disk, and the game runs them before it writes
// anything (missing sounds, the store, a recording), so that a refused command line leaves the
// player's store and the content folder as they were. Each refusal is one line naming the option.

#include <string>

#include <CLI/CLI.hpp>

namespace engine {
class SceneManager;
}

namespace option_checks {

/// An empty path would fall back to a default place (for --data-dir, the player's own store).
extern const CLI::Validator NonEmptyPath;
/// CLI::Range lets "nan" through, as every comparison with it is false: chain this one first.
extern const CLI::Validator FiniteNumber;
/// CLI11 converts "-1" to an unsigned type by wrapping it around.
extern const CLI::Validator NotNegative;

/// "WIDTHxHEIGHT", each a whole number of pixels from 1 to 16384 with nothing after it.
bool parse_window(const std::string& text, int& width, int& height);

/// A file written after the run (`path` given to `option`; empty: none): its folder must exist
/// and the path must not be a folder, so that a long run is not wasted. Throws std::runtime_error.
void check_output_file(const char* option, const std::string& path);

/// The content folder must exist and hold its build list (project.json). `given`: named by
/// --content rather than found next to the game. Throws std::runtime_error naming the folder.
void check_content(const std::string& dir, bool given);

/// --car (`car`; negative: not given) indexes the cars of the first grid slot of the race
/// configuration, assets/inventory_car.json of `content`. Throws std::runtime_error with the range.
void check_car(int car, const std::string& content);

/// --scene (`name`; empty: the first scene) must be in the loaded build list. Throws
/// std::runtime_error naming the scenes there are.
void check_scene(const engine::SceneManager& scenes, const std::string& name);

}  // namespace option_checks
