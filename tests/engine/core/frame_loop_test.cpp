// The frame loop: fixed 0.02 s physics steps owed by an integer microsecond
// clock, the step cap, the order of one frame, and determinism of a seeded run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/system.h"
#include "engine/core/world.h"
#include "engine/data/object_file.h"
#include "engine/scene/scene_manager.h"
#include "support/test_world.h"

namespace {

using engine::World;
using Events = std::vector<std::string>;

// Shared by the component, the system and the sequence below, so that their calls land in one list
// in the order made. It outlives a test, hence the clear() before a frame is measured.
Events g_events;

// Counts and times the step and frame calls.
class FlClock : public engine::Component {
  VEXO_COMPONENT(FlClock)
 public:
  int steps = 0;
  std::vector<float> step_dt, step_time, frame_dt, frame_time;
  bool log = false;

  void on_start() override {
    if (log) g_events.push_back("start");
  }
  void on_fixed_update() override {
    ++steps;
    step_dt.push_back(world().delta_time());
    step_time.push_back(world().time());
    if (log) g_events.push_back("fixed");
  }
  void on_update() override {
    frame_dt.push_back(world().delta_time());
    frame_time.push_back(world().time());
    if (log) g_events.push_back("update");
  }
  void on_late_update() override {
    if (log) g_events.push_back("late");
  }
  // Never returns: each pass records one resume after the frame's late updates and one at the end
  // of the frame.
  engine::Sequence Watch() {
    for (;;) {
      co_await engine::NextFrame{};
      g_events.push_back("sequence");
      co_await engine::EndOfFrame{};
      g_events.push_back("end of frame");
    }
  }
};

TEST(FrameLoop, FixedStepsOwedPerFrame) {
  struct Case {
    double frame_time;
    int frames;
    std::vector<int> first_frames;  // steps in each of the first frames
    int total;
  };
  // Steps follow from the whole 20000 us units in the summed time: 0.016 s frames give 16, 32 and
  // 48 ms, so 0, 1 and 2 steps in total. A frame of 1/60 s must not be cut down to 16666 us: six
  // of them would make 99996 us and owe 4 steps where 5 are expected.
  const Case cases[] = {
      {0.016, 100, {0, 1, 1, 1, 1, 0, 1, 1, 1, 1}, 80},
      {0.05, 100, {2, 3, 2, 3, 2, 3}, 250},
      {0.02, 50, {1, 1, 1}, 50},
      {1.0 / 60, 600, {0, 1, 1, 1, 1, 1, 0, 1}, 500},
      {0.001, 40, {0, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frames << " frames of " << c.frame_time << " s");
    World world;
    auto& clock = world.create_object("Clock").add_component<FlClock>();
    std::vector<int> per_frame;
    for (int i = 0; i < c.frames; ++i) {
      const uint64_t before = world.fixed_step_count();
      world.step_frame(c.frame_time);
      per_frame.push_back(static_cast<int>(world.fixed_step_count() - before));
    }
    // Just the leading frames are compared one by one; the total covers the rest.
    per_frame.resize(c.first_frames.size());
    EXPECT_EQ(per_frame, c.first_frames);
    EXPECT_EQ(world.fixed_step_count(), static_cast<uint64_t>(c.total));
    EXPECT_EQ(clock.steps, c.total) << "the component saw every step";
    EXPECT_EQ(world.frame_count(), static_cast<uint64_t>(c.frames));
  }
  // run_frames is the same as stepping one frame at a time.
  World world;
  world.run_frames(600, 1.0 / 60);
  EXPECT_EQ(world.fixed_step_count(), 500u);
}

TEST(FrameLoop, DeltaTimeAndTimeInsideAStepAreTheFixedOnes) {
  World world;
  auto& clock = world.create_object("Clock").add_component<FlClock>();
  world.run_frames(2, 0.05);
  EXPECT_EQ(world.fixed_delta_time(), 0.02f);
  // 100000 us owe 5 steps, 2 in the first frame and 3 in the second. A step reads the time of its
  // own end, so the first sees 0.02 although its frame runs to 0.05.
  ASSERT_EQ(clock.step_dt.size(), 5u);
  for (float dt : clock.step_dt) EXPECT_EQ(dt, world.fixed_delta_time());
  const float step_times[] = {0.02f, 0.04f, 0.06f, 0.08f, 0.1f};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(clock.step_time[i], step_times[i]) << "step " << i;
  EXPECT_EQ(clock.frame_dt, (std::vector<float>{0.05f, 0.05f}));
  EXPECT_FLOAT_EQ(clock.frame_time[0], 0.05f);
  EXPECT_FLOAT_EQ(clock.frame_time[1], 0.1f);
  EXPECT_FALSE(world.in_fixed_step());
  EXPECT_EQ(world.time_us(), 100000);
}

TEST(FrameLoop, StepCapDropsTheWholeStepsOfAHugeFrame) {
  World world;
  // One second owes 50 steps; 10 run and 40 are dropped.
  world.step_frame(1.0);
  EXPECT_EQ(world.fixed_step_count(), 10u) << "default cap";
  world.step_frame(0.02);
  EXPECT_EQ(world.fixed_step_count(), 11u) << "nothing owed from the dropped steps";

  world.set_max_steps_per_frame(5);
  // 1.01 s owes 50 whole steps and half a step. 5 run, 45 are lost, and the 0.01 s left over joins
  // the next frame's 0.01 s to make one step.
  world.step_frame(1.01);
  EXPECT_EQ(world.fixed_step_count(), 16u);
  world.step_frame(0.01);
  EXPECT_EQ(world.fixed_step_count(), 17u) << "the part of a step left over is kept";
  EXPECT_EQ(world.time_us(), 2040000) << "the clock itself runs the whole frame";
}

// Writes what the systems see into the event list.
class FlSystem : public engine::System {
 public:
  // Turns false when its object is deleted, so end_frame() can tell whether the deletion came
  // first.
  engine::Ref<engine::GameObject> doomed;
  void begin_frame(World&) override { g_events.push_back("begin frame"); }
  void fixed_step(World&, float dt) override { g_events.push_back(dt == 0.02f ? "physics" : "physics?"); }
  void end_frame(World&) override { g_events.push_back(doomed ? "end frame" : "end frame, destroyed deleted"); }
};

TEST(FrameLoop, OneFrameRunsItsPartsInOrder) {
  World world;
  FlSystem system;
  world.add_system(system);
  auto& clock = world.create_object("Clock").add_component<FlClock>();
  clock.log = true;
  clock.start_sequence("watch", clock.Watch());
  engine::GameObject& doomed = world.create_object("Doomed");
  system.doomed = &doomed;
  world.destroy(doomed);
  g_events.clear();
  world.step_frame(0.02);
  EXPECT_EQ(g_events, (Events{"begin frame", "start", "fixed", "physics", "update", "late", "sequence",
                              "end of frame", "end frame, destroyed deleted"}));
  // system is declared after world and so is destroyed before it; it has to be taken out while it
  // still exists.
  world.remove_system(system);
}

// Wanders by random steps and, at random times, copies itself: a scene whose
// state depends on every random draw and every wait.
class FlWanderer : public engine::Component {
  VEXO_COMPONENT(FlWanderer)
 public:
  float x = 0;
  int hops = 0;
  float last_wait = 0;
  // The scene file sets x and hops by these names, so renaming one here means changing the JSON in
  // SetUp().
  template <class V>
  void fields(V& v) {
    v("x", x);
    v("hops", hops);
    v("last_wait", last_wait);
  }
  void on_start() override { start_sequence("hop", Hop()); }
  void on_update() override {
    x += world().random().range_float(-1, 1) * world().delta_time();
    transform().set_local_position({x, 0, static_cast<float>(hops)});
  }
  void on_fixed_update() override { transform().rotate({0, world().random().range_float(0, 10), 0}); }
  engine::Sequence Hop() {
    for (;;) {
      last_wait = world().random().range_float(0.05f, 0.4f);
      co_await engine::WaitForSeconds{last_wait};
      ++hops;
      // The draw comes before the size test, so a hop uses up one number even when 12 objects
      // exist. With the operands swapped, the later random values would shift at that limit.
      // Copies run a Hop() of their own, and the limit stops their growth.
      if (world().random().range_int(0, 2) == 0 && world().objects().size() < 12) world().instantiate(game_object());
      co_await engine::NextFrame{};
    }
  }
};
// The scene names this type as text, which needs the registration; FlClock is added by code and
// does without.
VEXO_REGISTER_COMPONENT(FlWanderer)

class SeededRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("determinism");
    testing_support::write_file(dir_ + "/scenes/wander.json", R"({ "scene": "Wander", "objects": [
      { "name": "W1", "components": [ { "type": "FlWanderer" } ] },
      { "name": "W2", "position": [5, 0, 0], "components": [ { "type": "FlWanderer", "fields": { "x": 5.0 } } ] },
      { "name": "W3", "components": [ { "type": "FlWanderer", "fields": { "hops": 10 } } ] } ] })");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  /// Hash of the dumped state after a run, and the number of objects at the end.
  std::pair<size_t, size_t> run(uint64_t seed) {
    World world(testing_support::config_for(dir_, seed));
    world.scenes().load_scene_file("scenes/wander.json", "Wander");
    world.run_frames(300, 1.0 / 60);
    // std::hash is steady within one process, which suffices here, as runs are compared with each
    // other and not with a stored value.
    return {std::hash<std::string>{}(engine::dump_world(world).dump()), world.objects().size()};
  }

  std::string dir_;
};

TEST_F(SeededRun, SameSeedGivesTheSameStateAndAnotherSeedAnother) {
  const auto a = run(7);
  const auto b = run(7);
  const auto c = run(8);
  EXPECT_GT(a.second, 3u) << "the run did copy objects";
  EXPECT_EQ(a, b);
  // Just the hashes are compared, since two seeds may well end with the same number of objects.
  EXPECT_NE(a.first, c.first);
}

}  // namespace
