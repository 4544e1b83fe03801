#pragma once
// ParticleSystem: a particle effect on a scene object (smoke, sparks, the
// respawn cloud). It keeps the effect's play state and clock; drawing the
// particles belongs to the renderer, which reads the fields and the clock.
//
// States: stopped → play() → playing → pause() → paused → play() → playing
// (continuing where it was held); stop() goes back to stopped and rewinds.
// A looping effect plays until stopped; a one-shot effect stops by itself
// once `duration` seconds of frame time have passed.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class ParticleSystem : public Component {
  VEXO_COMPONENT(ParticleSystem)
 public:
  float duration = 5.0f;      ///< seconds of one cycle of emission
  bool loop = true;           ///< start a new cycle at the end of each one
  bool playOnAwake = true;    ///< play() when the object is created in a scene
  float emissionRate = 10.0f; ///< particles per second
  Color startColor;           ///< colour of a new particle

  template <class V>
  void fields(V& v) {
    v("duration", duration);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("emissionRate", emissionRate);
    v("startColor", startColor);
  }
  template <class R>
  void operations(R& r) {
    r("Play", &ParticleSystem::play);
    r("Pause", &ParticleSystem::pause);
    r("Stop", &ParticleSystem::stop);
  }

  void on_create() override;
  void on_update() override;

  /// Starts the effect; a paused effect continues where it was held, a playing one goes on.
  void play();
  /// Holds a playing effect; does nothing otherwise.
  void pause();
  /// Stops and rewinds.
  void stop();
  /// True while playing (false when paused or stopped).
  bool is_playing() const { return state_ == State::Playing; }
  /// True while held by pause().
  bool is_paused() const { return state_ == State::Paused; }
  /// Seconds into the current cycle.
  float time() const { return time_; }

 private:
  enum class State { Stopped, Playing, Paused };
  State state_ = State::Stopped;
  float time_ = 0.0f;
};

}  // namespace engine
