/*
 * Runs a particle effect's clock and, for simulated effects, the births, motion and deaths of its
 * particles. Each frame advances the particles first and the clock second, so emission is decided
 * on the time before this frame's step. Births from the rate and from bursts share one path, which
 * draws from the effect's own generator; the order and number of those draws decide how a run
 * repeats.
 */
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

}  // namespace

// Reports the first bad field only. The float tests are negated so that NaN fails them as well.
// Fields used only by simulated effects go unchecked for clock puffs.
bool ParticleSystem::check_fields(std::string& field, std::string& problem) const {
  auto fail = [&](const char* name, const char* what) {
    field = name;
    problem = what;
    return false;
  };
  if (!(duration >= 0.0f)) return fail("duration", "must be 0 or more");
  if (!(emissionRate >= 0.0f)) return fail("emissionRate", "must be 0 or more");
  if (!simulated) return true;
  if (!(startLifetime > 0.0f)) return fail("startLifetime", "must be more than 0");
  if (!(lifetimeVariation >= 0.0f && lifetimeVariation <= 1.0f)) return fail("lifetimeVariation", "must be 0…1");
  if (!(startSize >= 0.0f)) return fail("startSize", "must be 0 or more");
  if (!(endSize >= 0.0f)) return fail("endSize", "must be 0 or more");
  if (!(drag >= 0.0f)) return fail("drag", "must be 0 or more");
  if (maxParticles < 1) return fail("maxParticles", "must be 1 or more");
  return true;
}

void ParticleSystem::on_create() {
  if (playOnAwake) play();
}

void ParticleSystem::on_update() {
  if (state_ == State::Paused) return;
  const float dt = world().delta_time();
  // Room for every live particle is made on the first frame, not as the effect first emits in a
  // race (a frame should not allocate).
  const std::size_t room = static_cast<std::size_t>(std::max(1, maxParticles));
  if (simulated && particles_.capacity() < room) particles_.reserve(room);
  if (simulated) advance(dt);
  if (state_ != State::Playing) return;
  time_ += dt;
  if (time_ < duration) return;
  if (loop) {
    // Carries the overshoot into the next cycle: with a duration of 5, a time of 5.02 becomes
    // 0.02. A zero duration is handled apart because fmod by zero gives NaN.
    time_ = duration > 0.0f ? std::fmod(time_, duration) : 0.0f;
  } else {
    // Unlike stop(), this keeps the live particles, which go on ageing in later frames until they
    // fade out.
    state_ = State::Stopped;
    time_ = 0.0f;
    has_last_position_ = false;
  }
}

void ParticleSystem::advance(float dt) {
  // Age and move what lives; drop what has lived its time.
  const float keep = drag > 0.0f ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
  // The keep factor above is clamped at 0 so that a long frame with strong drag halts a particle
  // rather than reversing it; drag 2 over 0.1 s keeps 0.8 of the velocity.
  const Vector3 fall(0.0f, -kGravity * gravityModifier * dt, 0.0f);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + fall) * keep;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  const Vector3 here = transform().position();
  // While nothing is emitted the position is still tracked, so emission that resumes later starts
  // from the object and does not draw a trail across the gap. The owed fraction is dropped.
  if (state_ != State::Playing || !(emissionRate > 0.0f)) {
    pending_ = 0.0f;
    last_position_ = here;
    has_last_position_ = true;
    return;
  }
  // A one-shot effect stops emitting early enough for its last particles to fade before it ends.
  const float emit_until = loop ? duration : std::max(duration - startLifetime, 0.0f);
  if (!loop && time_ >= emit_until) return;
  // The fraction of a particle left over is carried to the next frame: a rate of 10 over 0.16 s
  // owes 1.6, so one is born and 0.6 waits. Low rates thus work at any frame rate.
  pending_ += emissionRate * dt;
  const int count = static_cast<int>(pending_);
  pending_ -= static_cast<float>(count);
  // Births spread along the way the object went this frame, so a fast emitter leaves a trail, not clumps.
  const Vector3 from = has_last_position_ ? last_position_ : here;
  for (int i = 0; i < count; ++i) {
    // Runs up to exactly 1: two births get 0.5 and 1, the last one at the object's present
    // position with no head start.
    const float s = (static_cast<float>(i) + 1.0f) / static_cast<float>(count);
    spawn_one(from + (here - from) * s);
    // The earlier-born of this frame have already lived part of it.
    Particle& p = particles_.back();
    const float head = dt * (1.0f - s);
    p.age = head;
    p.position += p.velocity * head;
  }
  last_position_ = here;
  has_last_position_ = true;
}

void ParticleSystem::spawn_one(const Vector3& at) {
  // Seeding waits for the first birth, so a randomSeed set before then counts; later changes have
  // no effect.
  if (!seeded_) {
    random_.seed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(randomSeed)));
    seeded_ = true;
  }
  // Births append and removals keep the order, so the front is the oldest particle.
  if (static_cast<int>(particles_.size()) >= std::max(1, maxParticles)) particles_.erase(particles_.begin());
  // A direction evenly spread over the sphere, tipped upward by upwardBias.
  const float z = random_.range_float(-1.0f, 1.0f);
  const float a = random_.range_float(0.0f, 2.0f * kPi);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  Vector3 dir(r * std::cos(a), z, r * std::sin(a));
  const float bias = std::clamp(upwardBias, 0.0f, 1.0f);
  // Blends y towards its absolute value and adds a lift: at bias 1, a y of -0.4 becomes 0.4 + 0.5
  // = 0.9; at bias 0 it is unchanged.
  dir.y = dir.y * (1.0f - bias) + std::fabs(dir.y) * bias + bias * 0.5f;
  if (glm::dot(dir, dir) > 1e-8f) dir = glm::normalize(dir);

  Particle p;
  p.position = at;
  if (emitterRadius > 0.0f) {
    const float oz = random_.range_float(-1.0f, 1.0f), oa = random_.range_float(0.0f, 2.0f * kPi);
    const float orr = std::sqrt(std::max(0.0f, 1.0f - oz * oz));
    // The distance is drawn evenly along the radius, not by volume, so births gather towards the
    // centre.
    p.position += Vector3(orr * std::cos(oa), oz, orr * std::sin(oa)) * (emitterRadius * random_.range_float(0.0f, 1.0f));
  }
  p.velocity = startVelocity + dir * (startSpeed * random_.range_float(0.5f, 1.0f));
  const float variation = std::clamp(lifetimeVariation, 0.0f, 1.0f);
  // With a lifetime of 1 and variation 0.25 this gives 0.75 to 1. The floor keeps the age/lifetime
  // division in color_of() and size_of() away from zero.
  p.lifetime = std::max(1e-3f, startLifetime * (1.0f - variation * random_.range_float(0.0f, 1.0f)));
  p.sizeScale = random_.range_float(0.75f, 1.25f);
  p.serial = births_++;
  particles_.push_back(p);
}

void ParticleSystem::emit(int count) {
  if (!simulated || state_ == State::Paused) return;
  const Vector3 here = transform().position();
  for (int i = 0; i < count; ++i) spawn_one(here);
}

Color ParticleSystem::color_of(const Particle& p) const {
  const float k = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return {startColor.r + (endColor.r - startColor.r) * k, startColor.g + (endColor.g - startColor.g) * k,
          startColor.b + (endColor.b - startColor.b) * k, startColor.a + (endColor.a - startColor.a) * k};
}

float ParticleSystem::size_of(const Particle& p) const {
  const float k = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return (startSize + (endSize - startSize) * k) * p.sizeScale;
}

void ParticleSystem::play() {
  if (state_ == State::Stopped) time_ = 0.0f;
  state_ = State::Playing;
}

void ParticleSystem::pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

// The generator and the birth counter are left running, so a replay after a stop draws new random
// values instead of repeating the last ones.
void ParticleSystem::stop() {
  state_ = State::Stopped;
  time_ = 0.0f;
  particles_.clear();
  pending_ = 0.0f;
  has_last_position_ = false;
}

}  // namespace engine

VEXO_REGISTER_COMPONENT(engine::ParticleSystem)
