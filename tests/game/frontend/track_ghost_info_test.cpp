// The track page's ghost line and the options page's ghost switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/toggle.h"
#include "game/frontend/track_ghost_info.h"
#include "game/presentation/ghosts_switch.h"
#include "game/progress/ghost_file.h"
#include "game/progress/ghost_race.h"
#include "support/test_world.h"

namespace {

// Writes small ghost files into a temporary folder and checks the line the track page shows for a
// track, then the switch that turns ghosts off. The line depends on a file under ghosts/ whose
// recorded track matches the one asked for, and on a stored flag that GhostsSwitch writes and
// TrackGhostInfo obeys.
class TrackGhostInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("ghost-info");
    engine::WorldConfig cfg = testing_support::config_for(dir_);
    cfg.store_path = dir_ + "/prefs.sqlite";
    world_ = std::make_unique<engine::World>(cfg);
  }
  void TearDown() override {
    // The world goes first because its store is a file inside the folder removed next.
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  void KeepGhost(const std::string& track, int ms) {
    GhostRun run;
    run.track = track;
    run.car = "Car_01";
    run.step = 0.02f;
    run.timeMs = ms;
    run.poses.resize(3);
    std::string problem;
    ASSERT_TRUE(SaveGhost(dir_ + "/ghosts/" + track + ".ghost", run, problem)) << problem;
  }
  std::string dir_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(TrackGhostInfoTest, SaysWhetherTheShownTrackHasAGhost) {
  TrackGhostInfo& info = world_->create_object("Info").add_component<TrackGhostInfo>();
  KeepGhost("Track_01", 83457);
  // 83457 ms is 1 minute (60000), 23 seconds (23000) and 457 ms.
  EXPECT_EQ(info.GhostLine("Track_01"), "Ghost to beat: 01:23:457");
  EXPECT_EQ(info.GhostLine("Track_02"), "No ghost yet: set a time");
  KeepGhost("Track_03", 1000);
  std::filesystem::rename(dir_ + "/ghosts/Track_03.ghost", dir_ + "/ghosts/Track_04.ghost");
  EXPECT_EQ(info.GhostLine("Track_04"), "No ghost yet: set a time")
      << "a ghost driven on another track does not count";

  engine::GameObject& row = world_->create_object("Ghosts");
  engine::Toggle& toggle = row.add_component<engine::Toggle>();
  GhostsSwitch& sw = row.add_component<GhostsSwitch>();
  sw.toggle = &toggle;
  // Starts opposite to the expected value, so the first frame has to set it from the store, where
  // no choice has been written yet.
  toggle.isOn = false;
  world_->step_frame(1.0 / 60.0);
  EXPECT_TRUE(toggle.isOn) << "ghosts are on until a player turns them off";
  sw.SetGhostsOn(false);
  EXPECT_EQ(world_->store().get_int(GhostRace::kGhostsOnKey), 0);
  // Track_01 still has its ghost file; the switch takes precedence over it.
  EXPECT_EQ(info.GhostLine("Track_01"), "Ghosts off (Options)");
}

}  // namespace
