#include "engine/fx/particle_system.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine {

void ParticleSystem::on_create() {
  if (playOnAwake) play();
}

void ParticleSystem::on_update() {
  if (state_ != State::Playing) return;
  time_ += world().delta_time();
  if (time_ < duration) return;
  if (loop) {
    time_ = duration > 0.0f ? std::fmod(time_, duration) : 0.0f;
  } else {
    state_ = State::Stopped;
    time_ = 0.0f;
  }
}

void ParticleSystem::play() {
  if (state_ == State::Stopped) time_ = 0.0f;
  state_ = State::Playing;
}

void ParticleSystem::pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void ParticleSystem::stop() {
  state_ = State::Stopped;
  time_ = 0.0f;
}

}  // namespace engine

VEXO_REGISTER_COMPONENT(engine::ParticleSystem)
