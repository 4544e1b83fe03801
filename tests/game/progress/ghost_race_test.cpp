// Ghosts: the file format and its refusals, and time trials on Track_01 driven by the
// autopilot — the first run keeps its ghost, the second races against it step for step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/game_modes.h"
#include "game/common/pref_keys.h"
#include "game/progress/ghost_file.h"
#include "game/progress/ghost_race.h"
#include "game/progress/lap_counter.h"
#include "game/race/game_manager.h"
#include "support/test_world.h"

namespace {

// A hand-made run of five poses for the file tests. The rotation has unit length, as 0.8² + 0.6² =
// 1, and the numbers differ from field to field so that two swapped fields would show.
GhostRun SmallRun() {
  GhostRun run;
  run.track = "Track_01";
  run.car = "Car_01";
  run.step = 0.02f;
  run.timeMs = 61234;
  run.splits = {10.5f, 21.25f, 33.0f};
  for (int i = 0; i < 5; ++i)
    run.poses.push_back({engine::Vector3(i * 1.5f, 0.25f, -i * 0.5f), engine::Quaternion(0.8f, 0.0f, 0.6f, 0.0f)});
  return run;
}

TEST(GhostFile, ReadsBackWhatItWrote) {
  const GhostRun run = SmallRun();
  GhostRun back;
  std::string problem;
  ASSERT_TRUE(DecodeGhost(EncodeGhost(run), back, problem)) << problem;
  EXPECT_EQ(back.track, run.track);
  EXPECT_EQ(back.car, run.car);
  // Floats are compared exactly: the file has to keep them bit for bit, or a replayed ghost would
  // drift from its recording.
  EXPECT_EQ(back.step, run.step);
  EXPECT_EQ(back.timeMs, run.timeMs);
  EXPECT_EQ(back.splits, run.splits);
  EXPECT_EQ(back.poses, run.poses);
}

TEST(GhostFile, RefusesDamagedFilesAsAWhole) {
  const std::string good = EncodeGhost(SmallRun());
  std::string flipped = good;
  // One bit in the middle changes while the length and both ends stay right, so looking at the
  // size or the opening mark alone would not catch it.
  flipped[good.size() / 2] ^= 0x10;
  std::string longer = good;
  // The extra bytes go in ahead of the last four, so the file still ends as the good one does.
  longer.insert(good.size() - 4, "xxxx");
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"cut by one byte", good.substr(0, good.size() - 1)},
      {"garbage", std::string(good.size(), '\x5a')},
      {"garbage after the mark", "VXGH" + std::string(200, '\xff')},
      {"one bit changed", flipped},
      {"bytes added", longer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GhostRun out;
    // A value set beforehand shows whether a refused file has written into the caller's run before
    // the damage was found.
    out.track = "untouched";
    std::string problem;
    EXPECT_FALSE(DecodeGhost(c.bytes, out, problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(out.track, "untouched") << "nothing of a refused file is kept";
  }
}

TEST(GhostFile, PathsStayInTheGhostFolder) {
  EXPECT_EQ(GhostPath("data", "Track_01"), "data/ghosts/Track_01.ghost");
  // A refused name gives an empty path. The list covers no name at all, a step to the parent
  // folder, both kinds of slash, a leading dot, a space and a drive letter.
  for (const char* bad : {"", "../Track_01", "a/b", ".hidden", "Track 01", "C:\\x"}) EXPECT_EQ(GhostPath("data", bad), "") << bad;
  EXPECT_EQ(GhostPath("", "Track_01"), "") << "a store in memory keeps no files";
}

TEST(GhostRaceGap, ReadsSignedSecondsWithThreeDecimals) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{0.0f, "0.000"}, {0.0004f, "0.000"}, {0.25f, "+0.250"}, {-0.25f, "-0.250"}, {-12.3456f, "-12.346"}, {61.0f, "+61.000"}};
  // The sign follows the rounded value: 0.0004 rounds to zero and so carries no plus, while
  // -12.3456 rounds to -12.346.
  for (const auto& c : cases) EXPECT_EQ(GhostRace::GapText(c.seconds), c.text) << c.seconds;
}

/// Time trials on the real Track_01, player 1 driven by the autopilot, on one data folder.
class GhostRaceFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("ghost-race");
    engine::log::set_sink([this](engine::log::Level level, std::string_view line) {
      if (level >= engine::log::Level::Warning) warnings_.emplace_back(line);
    });
  }
  void TearDown() override {
    // The World goes first, while the sink it may still log to and the folder holding its store
    // are there.
    world_.reset();
    engine::log::set_sink({});
    // This text is reached without any GhostRace object, so it outlives the World and would carry
    // over into the next test.
    GhostRace::CommandLineGhost().clear();
    std::filesystem::remove_all(dir_);
  }

  /// Opens Track_01 for a time trial on a new World over the same data folder.
  GhostRace& Open() {
    // The old World is destroyed before a new one opens the same prefs.sqlite. A GhostRace
    // reference from an earlier call is dead from here on.
    world_.reset();
    engine::WorldConfig cfg = testing_support::config_for(testing_support::content_dir(), 7);
    cfg.store_path = dir_ + "/prefs.sqlite";
    world_ = std::make_unique<engine::World>(cfg);
    // Mode and player count are stored before the scene loads, so they are in place when its
    // components start.
    world_->store().set_string(PrefKeys::Which_GameMode, GameMode::TimeTrial);
    world_->store().set_int(PrefKeys::HowManyPlayers, 1);
    world_->scenes().load_build_list();
    world_->scenes().load_scene("Track_01");
    Game_Manager::instance->b_AutopilotPlayer1 = true;
    world_->step_frame(1.0 / 60.0);
    GhostRace* ghost = world_->find_component<GhostRace>();
    EXPECT_NE(ghost, nullptr);
    return *ghost;
  }
  LapCounter& Laps() { return *world_->find(LapCounter::kObjectName)->get_component<LapCounter>(); }
  bool Finished() {
    const LapCounter& lap = Laps();
    // An empty list counts as not finished, which also keeps the index below in range.
    return !lap.raceFinished.empty() && lap.raceFinished[0];
  }
  /// Runs until player 1 finishes (or ten minutes of race), calling `each` after every frame.
  template <class F>
  void Race(F&& each) {
    // The limit is 60 frames a second for 600 seconds, or 36000 frames, so a car that gets stuck
    // fails the test instead of hanging it.
    for (int frame = 0; frame < 60 * 600 && !Finished(); ++frame) {
      world_->step_frame(1.0 / 60.0);
      each();
    }
    ASSERT_TRUE(Finished());
    // A few frames more let the components act on the finish before a test looks at the results.
    world_->run_frames(3, 1.0 / 60.0);
  }
  void Race() {
    Race([] {});
  }
  std::string GhostFile() const { return dir_ + "/ghosts/Track_01.ghost"; }

  std::string dir_;
  std::unique_ptr<engine::World> world_;
  std::vector<std::string> warnings_;
};

TEST_F(GhostRaceFlow, TheFirstBestRunBecomesTheGhostAndTheSecondRunMatchesItStepForStep) {
  GhostRace& first = Open();
  ASSERT_TRUE(first.active());
  EXPECT_FALSE(first.has_ghost());
  Race();
  EXPECT_TRUE(first.saved());
  ASSERT_TRUE(std::filesystem::exists(GhostFile()));
  // Taken as a copy, because the next Open destroys the World that owns the recording.
  const GhostRun run1 = first.recording();
  EXPECT_EQ(run1.timeMs, world_->store().get_int(PrefKeys::CurrentScore));
  EXPECT_GT(run1.poses.size(), 500u);
  EXPECT_GE(run1.splits.size(), 12u) << "four splits a lap over three laps";

  GhostRace& second = Open();
  ASSERT_TRUE(second.has_ghost());
  EXPECT_EQ(second.ghost().poses, run1.poses);
  int compared = 0;
  bool see_through = true;
  Race([&] {
    engine::GameObject* ghost_car = second.ghost_car();
    // The count after this frame is k, so the newest pose has index k - 1: with three poses
    // recorded, the third of the first run is the one to compare.
    const std::size_t k = second.recording().poses.size();
    // Frames without a visible ghost, before the first pose or past the end of the first run have
    // nothing to compare.
    if (!ghost_car || !ghost_car->active_self() || k == 0 || k > run1.poses.size()) return;
    // The ghost stands where the first run's car stood at this step: where this run's car is.
    const GhostPose& then = run1.poses[k - 1];
    EXPECT_LT(glm::distance(ghost_car->transform.position(), then.position), 1e-4f) << "step " << k;
    EXPECT_EQ(second.recording().poses[k - 1], then) << "step " << k;
    std::vector<engine::MeshRenderer*> shapes;
    ghost_car->get_components_in_children(shapes);
    for (const engine::MeshRenderer* s : shapes) see_through = see_through && s->color.a < 1.0f;
    // The start line counts objects tagged "Car", so a ghost with that tag could be taken for a
    // racer.
    EXPECT_NE(ghost_car->tag, "Car");
    ++compared;
  });
  // The callback may return early, so this count proves that the comparisons above really ran.
  EXPECT_GT(compared, 500);
  EXPECT_TRUE(see_through);
  ASSERT_EQ(second.gaps().size(), run1.splits.size());
  for (float gap : second.gaps()) EXPECT_EQ(GhostRace::GapText(gap), "0.000");
  EXPECT_FALSE(second.saved()) << "the same time is not a new best";
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

TEST_F(GhostRaceFlow, ADamagedGhostIsRefusedWithOneLineAndTheRunGoesOnWithout) {
  // Opening an output stream creates no folders, so this one is made by hand.
  std::filesystem::create_directories(dir_ + "/ghosts");
  const std::string good = EncodeGhost(SmallRun());
  for (const std::string& bytes : {good.substr(0, good.size() / 2), std::string(4096, '\x7f')}) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // Open reads them.
    std::ofstream(GhostFile(), std::ios::binary) << bytes;
    warnings_.clear();
    GhostRace& race = Open();
    EXPECT_FALSE(race.has_ghost());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("ghosts/Track_01.ghost"), std::string::npos) << warnings_[0];
    Race();
    EXPECT_EQ(race.ghost_car(), nullptr);
    EXPECT_TRUE(race.saved()) << "the finished run replaces the damaged file";
    // The race has just saved a good ghost here; it is removed so that the next round starts from
    // its own damaged file alone.
    std::filesystem::remove(GhostFile());
  }
}

TEST_F(GhostRaceFlow, SwitchedOffOrOutsideTheTimeTrialThereIsNoGhost) {
  {
    GhostRace& race = Open();
    Race();
    ASSERT_TRUE(std::filesystem::exists(GhostFile()));
  }
  // The switch is kept in the store on disk, so the new World made by Open reads it.
  world_->store().set_int(GhostRace::kGhostsOnKey, 0);
  EXPECT_FALSE(Open().active());
  world_->store().set_int(GhostRace::kGhostsOnKey, 1);
  world_->store().set_string(PrefKeys::Which_GameMode, GameMode::Arcade);
  // The scene is reloaded in the same World, because Open would set the mode back to the time
  // trial.
  world_->scenes().load_scene("Track_01");
  world_->step_frame(1.0 / 60.0);
  EXPECT_FALSE(world_->find_component<GhostRace>()->active());
  GhostRace::DeleteAllGhosts(*world_);
  EXPECT_FALSE(std::filesystem::exists(GhostFile())) << "deleting the save data deletes the ghosts";
}

}  // namespace
