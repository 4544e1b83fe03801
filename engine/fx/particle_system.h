#pragma once
// ParticleSystem: a particle effect on a scene object (smoke, sparks, dust,
// the respawn cloud). It keeps the effect's play state and clock; drawing the
// particles belongs to the renderer, which reads the fields, the clock and,
// for a simulated effect, the live particles.
//
// States: stopped → play() → playing → pause() → paused → play() → playing
// (continuing where it was held); stop() goes back to stopped and rewinds.
// A looping effect plays until stopped; a one-shot effect stops by itself
// once `duration` seconds of frame time have passed.
//
// Two kinds of effect:
//   * clock puffs (`simulated` false, the default): the renderer works every
//     puff out from the clock alone; puffs drift around the object and move
//     with it.
//   * simulated (`simulated` true): each particle is born at the object and
//     then lives in the world on its own (velocity, gravity, drag, colour and
//     size over its life), so a moving emitter leaves a trail behind it. Live
//     particles are advanced every frame while the effect plays or is stopped
//     (a burst fades out after a stop of emission), never while it is paused.
//     emit() adds a burst at once; the rate adds particles only while playing.
//     Particles are drawn as soft round puffs, or as streaks along their
//     velocity when `stretch` is above 0 (sparks).
//
// Random draws come from the effect's own generator seeded by `randomSeed`,
// so particles never disturb the World's random sequence and a run repeats.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {

/// One live particle of a simulated effect, in world space.
struct Particle {
  Vector3 position{0.0f};
  Vector3 velocity{0.0f};
  float age = 0.0f;       ///< seconds since birth
  float lifetime = 1.0f;  ///< seconds it lives (more than 0)
  float sizeScale = 1.0f; ///< its own share of the effect's size (a little variety)
  uint32_t serial = 0;    ///< birth number in its effect: thinning by quality keeps the same ones
};

class ParticleSystem : public Component {
  VEXO_COMPONENT(ParticleSystem)
 public:
  float duration = 5.0f;      ///< seconds of one cycle of emission
  bool loop = true;           ///< start a new cycle at the end of each one
  bool playOnAwake = true;    ///< play() when the object is created in a scene
  float emissionRate = 10.0f; ///< particles per second
  Color startColor;           ///< colour of a new particle

  // --- simulated effects only
  bool simulated = false;             ///< particles live in the world on their own (see above)
  float startLifetime = 1.0f;         ///< seconds a particle lives
  float lifetimeVariation = 0.25f;    ///< share of startLifetime a particle may live less (0…1)
  float startSpeed = 0.5f;            ///< speed of a new particle in a random direction
  Vector3 startVelocity{0.0f};        ///< world velocity every new particle gets besides (set by code)
  float upwardBias = 0.0f;            ///< share of the random direction turned upwards (0…1)
  float emitterRadius = 0.0f;         ///< particles are born within this distance of the object
  float gravityModifier = 0.0f;       ///< share of (0, −9.81, 0) acting on the particles
  float drag = 0.0f;                  ///< per second: share of its velocity a particle loses
  float startSize = 0.3f;             ///< diameter at birth, units
  float endSize = 0.6f;               ///< diameter at the end of its life, units
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};  ///< colour at the end of its life (blended from startColor)
  float stretch = 0.0f;               ///< streak length per unit of speed; 0: round puffs
  int maxParticles = 256;             ///< live particles at most; the oldest give way
  int randomSeed = 1;                 ///< seed of the effect's own random draws

  template <class V>
  void fields(V& v) {
    v("duration", duration);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("emissionRate", emissionRate);
    v("startColor", startColor);
    v("simulated", simulated);
    v("startLifetime", startLifetime);
    v("lifetimeVariation", lifetimeVariation);
    v("startSpeed", startSpeed);
    v("startVelocity", startVelocity);
    v("upwardBias", upwardBias);
    v("emitterRadius", emitterRadius);
    v("gravityModifier", gravityModifier);
    v("drag", drag);
    v("startSize", startSize);
    v("endSize", endSize);
    v("endColor", endColor);
    v("stretch", stretch);
    v("maxParticles", maxParticles);
    v("randomSeed", randomSeed);
  }
  template <class R>
  void operations(R& r) {
    r("Play", &ParticleSystem::play);
    r("Pause", &ParticleSystem::pause);
    r("Stop", &ParticleSystem::stop);
  }

  bool check_fields(std::string& field, std::string& problem) const override;
  void on_create() override;
  void on_update() override;

  /// Starts the effect; a paused effect continues where it was held, a playing one goes on.
  void play();
  /// Holds a playing effect; does nothing otherwise.
  void pause();
  /// Stops and rewinds; a simulated effect also loses its live particles.
  void stop();
  /// True while playing (false when paused or stopped).
  bool is_playing() const { return state_ == State::Playing; }
  /// True while held by pause().
  bool is_paused() const { return state_ == State::Paused; }
  /// Seconds into the current cycle.
  float time() const { return time_; }

  /// Simulated effects: `count` new particles at the object now, in any play state but paused
  /// (a burst of sparks on a stopped or playing effect). Does nothing for clock puffs.
  void emit(int count);
  /// The live particles of a simulated effect (empty for clock puffs).
  const std::vector<Particle>& particles() const { return particles_; }
  /// A particle's colour and diameter now (startColor → endColor, startSize → endSize over its life).
  Color color_of(const Particle& p) const;
  float size_of(const Particle& p) const;
  /// True when the renderer has something to draw: playing, paused, or live particles left.
  bool has_visible_particles() const { return is_playing() || is_paused() || !particles_.empty(); }

 private:
  enum class State { Stopped, Playing, Paused };
  void advance(float dt);
  void spawn_one(const Vector3& at);

  State state_ = State::Stopped;
  float time_ = 0.0f;
  std::vector<Particle> particles_;
  float pending_ = 0.0f;         // emission owed from the rate, particles
  Vector3 last_position_{0.0f};  // where the object was at the last emission (trails stay continuous)
  bool has_last_position_ = false;
  Random random_;
  bool seeded_ = false;
  uint32_t births_ = 0;
};

}  // namespace engine
