#pragma once
// A World for the championship tests: a build list of "Menu" and the tracks
// "A", "B", "C" and "D" (each scene holds one object named after it), three
// championships, a log capture and the manager on "championshipManager".
//
//   championship 0: tracks A, B, C, D  (unlocked when nothing is stored)
//   championship 1: tracks A, B        (locked)
//   championship 2: track C            (locked)

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/championship/championship_state.h"
#include "support/test_world.h"

namespace championship_test {

/// Every log line written while it lives, diagnostic lines included; printed when the test failed.
class LogLines {
 public:
  LogLines() : level_(engine::log::level()) {
    engine::log::set_level(engine::log::Level::Info);
    engine::log::set_sink([this](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogLines() {
    engine::log::set_sink({});
    engine::log::set_level(level_);
    if (::testing::Test::HasFailure())
      for (const auto& l : lines) std::fprintf(stderr, "  log: %s\n", l.c_str());
  }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  /// Number of lines that contain `part`.
  int count(std::string_view part) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }
  void clear() { lines.clear(); }
  std::vector<std::string> lines;

 private:
  engine::log::Level level_;
};

inline championshipInventory::_Championship MakeChampionship(std::vector<std::string> scenes, bool unlocked) {
  championshipInventory::_Championship c;
  c.championshipName = "Cup " + scenes.front();
  for (const std::string& s : scenes) {
    c.TracksName.push_back("Track " + s);
    c.scenesSprite.push_back("pictures/tracks/" + s + ".png");
    c.AI_Difficulty.push_back(1);
  }
  c.scenesName = std::move(scenes);
  c.UnlockChampionship = unlocked;
  return c;
}

class ChampionshipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    championshipM::instance = nullptr;
    dir_ = testing_support::make_temp_dir("championship");
    std::string list;
    for (const char* scene : {"Menu", "A", "B", "C", "D"}) {
      const std::string file = std::string("scenes/") + scene + ".json";
      testing_support::write_file(dir_ + "/" + file, std::string(R"({ "scene": ")") + scene +
                                                         R"(", "objects": [ { "name": "InScene_)" + scene + R"(" } ] })");
      list += std::string(list.empty() ? "" : ", ") + R"({ "name": ")" + scene + R"(", "file": ")" + file + R"(" })";
    }
    testing_support::write_file(dir_ + "/project.json", R"({ "scenes": [ )" + list + " ] }");
    world = std::make_unique<engine::World>(testing_support::config_for(dir_));
    world->scenes().load_build_list();
    world->scenes().load_scene("Menu");

    inventory.listOfChampionship = {MakeChampionship({"A", "B", "C", "D"}, true), MakeChampionship({"A", "B"}, false),
                                    MakeChampionship({"C"}, false)};
  }
  void TearDown() override {
    world.reset();
    championshipM::instance = nullptr;
    std::filesystem::remove_all(dir_);
  }

  /// The manager on "championshipManager" with the inventory; not started yet.
  championshipM& AddManager() {
    engine::GameObject& o = world->create_object(std::string(championshipM::kObjectName));
    championshipM& m = o.add_component<championshipM>();
    m.champInventory.asset = &inventory;
    return m;
  }
  void Frames(int n) { world->run_frames(n, 1.0 / 60.0); }
  engine::Store& store() { return world->store(); }
  std::string Active() const { return world->scenes().active_scene_name(); }

  LogLines log;  // declared first: it outlives the world
  std::string dir_;
  championshipInventory inventory;
  std::unique_ptr<engine::World> world;
};

}  // namespace championship_test
