/*
 * Checks how a particle effect keeps time, emits, ages and turns into triangles, using components
 * that live in a small world. One fixture builds a template object, instantiates it and hands back
 * the instance's component; a derived fixture turns that into a simulated effect with steady,
 * predictable particles. The tests set fields, call play, pause, stop or emit, and advance the
 * world in fixed steps, since time and motion progress through its frames. Results are read from
 * the clock, the particle list and the generated mesh.
 */
#include "engine/fx/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/fx/particle_geometry.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_world.h"

namespace engine {
namespace {

// Seconds per frame. Sums of 0.1 are inexact in binary, so times are compared with a tolerance and
// end states checked to either side of a boundary.
constexpr double kFrame = 0.1;

class ParticleSystemTest : public ::testing::Test {
 protected:
  // Fields are set on the template before instantiating, so the instance starts with them.
  // `authored` dies on return; the reference is to the instance's component in `world_`.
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
  // Without the pause these frames would take the clock from 3 x 0.1 = 0.3 to 0.8.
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
  // Nine frames reach 0.9 s, short of the duration. Two more reach 1.1, where the looping clock
  // has wrapped to 0.1.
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

// ---------------------------------------------------------------- simulated effects

class SimulatedParticlesTest : public ParticleSystemTest {
 protected:
  // Zero speed and zero lifetime variation keep particles where they are born for exactly one
  // second, so tests can predict positions and deaths.
  ParticleSystem& simulated(float rate) {
    ParticleSystem& p = make(true, 1.0f);
    p.simulated = true;
    p.emissionRate = rate;
    p.startSpeed = 0.0f;
    p.startLifetime = 1.0f;
    p.lifetimeVariation = 0.0f;
    return p;
  }
};

TEST_F(SimulatedParticlesTest, AMovingEmitterLeavesATrailThatFadesAndDies) {
  ParticleSystem& p = simulated(20.0f);
  p.startColor = {1, 1, 1, 1};
  p.endColor = {1, 0, 0, 0};
  p.startSize = 0.2f;
  p.endSize = 1.0f;
  p.play();
  for (int i = 0; i < 5; ++i) {
    // Moving before the frame runs means its two particles (20 x 0.1) are born at x = i + 1.
    p.transform().set_position({static_cast<float>(i + 1), 0, 0});
    world_.run_frames(1, kFrame);
  }
  ASSERT_EQ(p.particles().size(), 10u) << "20 per second for half a second";
  float lo = 1e9f, hi = -1e9f;
  for (const Particle& q : p.particles()) {
    lo = std::min(lo, q.position.x);
    hi = std::max(hi, q.position.x);
  }
  EXPECT_NEAR(lo, 1.0f, 1e-4f) << "the first particles stay where they were born";
  EXPECT_NEAR(hi, 5.0f, 1e-4f);
  const Particle& oldest = p.particles().front();
  EXPECT_GT(oldest.age, 0.4f);
  // Alpha falls from 1 to 0 over a one-second life, so an age just above 0.4 gives slightly under
  // 0.6.
  const Color c = p.color_of(oldest);
  EXPECT_LT(c.a, 0.6f);
  EXPECT_GT(c.a, 0.4f);
  // Dividing by the particle's own scale leaves the plain blend from 0.2 to 1.0.
  EXPECT_NEAR(p.size_of(oldest) / oldest.sizeScale, 0.2f + 0.8f * oldest.age, 1e-4f);

  p.emissionRate = 0.0f;
  // 1.1 s outlasts even the newest particle's one-second life.
  world_.run_frames(11, kFrame);
  EXPECT_TRUE(p.particles().empty()) << "each lives its second, then goes";
  EXPECT_TRUE(p.is_playing());
}

TEST_F(SimulatedParticlesTest, BurstsFlyFallAndHoldWhilePaused) {
  ParticleSystem& p = simulated(0.0f);
  p.startVelocity = {2, 0, 0};
  p.gravityModifier = 1.0f;
  p.emit(5);
  ASSERT_EQ(p.particles().size(), 5u) << "a burst needs no playing effect";
  world_.run_frames(2, kFrame);
  for (const Particle& q : p.particles()) {
    // Two units per second for 0.2 s.
    EXPECT_NEAR(q.position.x, 0.4f, 1e-4f);
    EXPECT_LT(q.position.y, -0.05f) << "gravity pulls it down";
  }
  p.play();
  p.pause();
  // A copy, so the later comparison is not of a particle with itself.
  const Vector3 held = p.particles().front().position;
  p.emit(3);
  world_.run_frames(5, kFrame);
  EXPECT_EQ(p.particles().size(), 5u) << "no burst into a paused effect";
  EXPECT_EQ(p.particles().front().position, held);
  p.stop();
  EXPECT_TRUE(p.particles().empty()) << "stop rewinds";
}

TEST_F(SimulatedParticlesTest, TheSameSeedRepeatsTheSameParticlesAndTheCapHolds) {
  ParticleSystem& a = simulated(0.0f);
  ParticleSystem& b = simulated(0.0f);
  for (ParticleSystem* p : {&a, &b}) {
    p->startSpeed = 3.0f;
    p->emitterRadius = 0.5f;
    p->maxParticles = 8;
    // Twelve into a cap of eight drops serials 0 to 3, leaving 4 at the front.
    p->emit(12);
  }
  world_.run_frames(2, kFrame);
  ASSERT_EQ(a.particles().size(), 8u) << "the oldest gave way";
  EXPECT_EQ(a.particles().front().serial, 4u);
  for (size_t i = 0; i < a.particles().size(); ++i) EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
  EXPECT_NE(a.particles()[0].position, a.particles()[1].position);
}

TEST_F(SimulatedParticlesTest, GeometryIsPuffsOrStreaksThinnedByDensityAndNoneForClockPuffs) {
  ParticleSystem& p = simulated(0.0f);
  p.startVelocity = {0, 0, 4};
  p.emit(6);
  const Vector3 right(1, 0, 0), up(0, 1, 0);
  MeshData puffs, thin, streaks, clock;
  add_simulated_particles(puffs, p, right, up);
  add_simulated_particles(thin, p, right, up, 0.5f);
  EXPECT_EQ(puffs.triangle_count(), 6u * 8u) << "eight-sided soft discs";
  EXPECT_EQ(thin.triangle_count(), 3u * 8u);
  p.stretch = 0.1f;
  p.startVelocity = {3, 0, 0};
  // The new velocity applies to this seventh particle; the six already born keep theirs along z.
  p.emit(1);
  add_simulated_particles(streaks, p, right, up);
  // Flying straight at the camera the first six show as dots; the one across it as a streak.
  EXPECT_EQ(streaks.triangle_count(), 6u * 8u + 4u);
  float width = 0.0f;
  // The six discs fill the first 6 x 8 x 3 = 144 vertices, so the streak starts there. The largest
  // x distance from its particle is half its length.
  for (size_t i = 6 * 8 * 3; i < streaks.vertices.size(); ++i)
    width = std::max(width, std::fabs(streaks.vertices[i].position.x - p.particles().back().position.x));
  EXPECT_NEAR(width, 0.6f * (p.startSize * p.particles().back().sizeScale + 3.0f * 0.1f), 1e-3f)
      << "the streak runs along the flight";
  ParticleSystem& old = make(true, 1.0f);
  old.play();
  add_simulated_particles(clock, old, right, up);
  EXPECT_EQ(clock.triangle_count(), 0u);
}

}  // namespace
}  // namespace engine
