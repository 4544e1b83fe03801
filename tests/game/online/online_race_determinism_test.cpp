// Two machines of one online race reach frame 0 after different histories:
// one went through the menu for 137 frames of 1/60 s (other scenes, other
// random draws, another physics phase, a long load frame, frames spent
// waiting for the others), the other opened the track at once. Given the same inputs they must stay in step: the state
// hash matches at every report of a 1500-frame race.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/online/race_state_hash.h"
#include "tests/game/online/online_race_test_world.h"

namespace {

using online_test::Machine;
using online_test::RaceSetupOf;
namespace bits = online::InputBits;

constexpr uint32_t kFrames = 1500;

/// The same script on every machine: player 1 weaves and respawns once, player 2 (on autopilot)
/// is the computer's, and slot 3's player (human) brakes now and then.
void Script(online::LocalRaceLink& link) {
  link.set_input(0, bits::Accelerate, 0);
  link.set_input(0, bits::Accelerate | bits::Left, 420);
  link.set_input(0, bits::Accelerate | bits::Right, 470);
  link.set_input(0, bits::Accelerate, 520);
  link.set_input(0, bits::Respawn, 900);
  link.set_input(0, bits::Accelerate, 905);
  link.set_input(2, bits::Accelerate, 0);
  link.set_input(2, bits::Brake, 700);
  link.set_input(2, bits::Accelerate | bits::Right, 760);
  link.set_input(2, bits::Accelerate, 800);
}

/// The race on machine `m`, whose load frame lasts `load_us` and which then waits `idle_frames`
/// frames of its own for the others (as a loop that keeps stepping while waiting does).
std::vector<std::pair<uint32_t, uint64_t>> Race(Machine& m, int local_slot, int64_t load_us, int idle_frames) {
  m.Open(RaceSetupOf({{"Ann", 1, false}, {"Bob", 2, true}, {"Cid", 3, false}}, local_slot, 3, 424242), 3, load_us);
  for (int i = 0; i < idle_frames; ++i) m.world->step_frame_us(online::kFrameUs);
  Script(*m.link);
  m.RunTo(kFrames);
  EXPECT_EQ(m.driver->frame(), kFrames);
  return m.link->hashes();
}

TEST(OnlineRaceDeterminismTest, MachinesWithDifferentHistoriesStayInStep) {
  std::vector<std::pair<uint32_t, uint64_t>> first, second;
  uint64_t firstFinal = 0, secondFinal = 0;
  {
    Machine fresh;
    first = Race(fresh, 0, online::kFrameUs, 0);
    firstFinal = online::final_hash(*fresh.world);
  }
  {
    Machine travelled;
    travelled.world->scenes().load_scene("Menu");
    for (int i = 0; i < 137; ++i) travelled.world->step_frame_us(16667);
    for (int i = 0; i < 11; ++i) travelled.world->random().next_u32();
    second = Race(travelled, 2, 70000, 37);
    secondFinal = online::final_hash(*travelled.world);
  }
  ASSERT_EQ(first.size(), kFrames / online::kHashEveryFrames);
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].first, online::kHashEveryFrames * (i + 1) - 1);
    ASSERT_EQ(second[i], first[i]) << "out of step after frame " << first[i].first;
  }
  EXPECT_EQ(secondFinal, firstFinal);
}

TEST(OnlineRaceDeterminismTest, TheHashSeesADifferentInput) {
  std::vector<std::pair<uint32_t, uint64_t>> first, second;
  {
    Machine a;
    a.Open(RaceSetupOf({{"Ann", 1, false}, {"Bob", 1, false}}, 0));
    a.link->set_input(1, bits::Accelerate, 0);
    a.RunTo(400);
    first = a.link->hashes();
  }
  {
    Machine b;
    b.Open(RaceSetupOf({{"Ann", 1, false}, {"Bob", 1, false}}, 0));
    b.link->set_input(1, bits::Accelerate, 0);
    b.link->set_input(1, bits::Accelerate | bits::Left, 300);
    b.RunTo(400);
    second = b.link->hashes();
  }
  ASSERT_EQ(first.size(), 8u);
  ASSERT_EQ(second.size(), 8u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(first[i], second[i]) << i;  // frames 49 … 299
  EXPECT_NE(first[6].second, second[6].second);
}

}  // namespace
