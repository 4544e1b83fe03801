#include "engine/fx/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_world.h"

namespace engine {
namespace {

constexpr double kFrame = 0.1;

class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystem& make(bool loop, float duration) {
    GameObject authored("Cloud");
    auto& p = authored.add_component<ParticleSystem>();
    p.loop = loop;
    p.duration = duration;
    p.playOnAwake = false;
    return *world_.instantiate(authored).get_component<ParticleSystem>();
  }
  World world_{testing_support::config_for("")};
};

TEST_F(ParticleSystemTest, PauseHoldsTheClockAndPlayContinuesIt) {
  ParticleSystem& p = make(true, 5.0f);
  EXPECT_FALSE(p.is_playing());
  p.pause();
  EXPECT_FALSE(p.is_paused()) << "a stopped effect cannot be paused";
  p.play();
  world_.run_frames(3, kFrame);
  p.pause();
  EXPECT_TRUE(p.is_paused());
  EXPECT_FALSE(p.is_playing());
  world_.run_frames(5, kFrame);
  EXPECT_NEAR(p.time(), 0.3f, 1e-5f);
  p.play();
  EXPECT_TRUE(p.is_playing());
  EXPECT_NEAR(p.time(), 0.3f, 1e-5f) << "play after pause continues";
  p.stop();
  EXPECT_FALSE(p.is_playing());
  EXPECT_EQ(p.time(), 0.0f);
}

TEST_F(ParticleSystemTest, AOneShotEffectEndsAfterItsDurationALoopingOneGoesOn) {
  ParticleSystem& once = make(false, 1.0f);
  ParticleSystem& looping = make(true, 1.0f);
  once.play();
  looping.play();
  world_.run_frames(9, kFrame);
  EXPECT_TRUE(once.is_playing());
  world_.run_frames(2, kFrame);
  EXPECT_FALSE(once.is_playing());
  EXPECT_TRUE(looping.is_playing());
  EXPECT_NEAR(looping.time(), 0.1f, 1e-4f);
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsACreatedEffect) {
  GameObject authored("Smoke");
  authored.add_component<ParticleSystem>();  // designer default: plays on awake
  EXPECT_FALSE(authored.get_component<ParticleSystem>()->is_playing()) << "a template does not play";
  EXPECT_TRUE(world_.instantiate(authored).get_component<ParticleSystem>()->is_playing());
}

}  // namespace
}  // namespace engine
