/*
 * Keeps playback bookkeeping in a map from voice id to record, with no sound output. Calls that
 * take a voice find its record through at() and change its state, time or parameters; update()
 * then moves the playing ones forward once per frame. One-shots get no record, just a counter and
 * a copy of the latest request.
 */
#include "engine/audio/silent_audio_backend.h"

#include <algorithm>
#include <cassert>

namespace engine {

// The id must come from create_voice() and not yet be destroyed; find_voice() is the lookup that
// tolerates unknown ids.
SilentAudioBackend::Voice& SilentAudioBackend::at(VoiceId voice) {
  auto it = voices_.find(voice);
  assert(it != voices_.end() && "no such voice on this backend");
  return it->second;
}

const SilentAudioBackend::Voice& SilentAudioBackend::at(VoiceId voice) const {
  auto it = voices_.find(voice);
  assert(it != voices_.end() && "no such voice on this backend");
  return it->second;
}

const SilentAudioBackend::Voice* SilentAudioBackend::find_voice(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

VoiceId SilentAudioBackend::create_voice(const std::string& clip_file) {
  // Ids count up and are not reused after a destroy, so a stale id cannot reach a newer voice.
  const VoiceId id = next_id_++;
  voices_[id].clip_file = clip_file;
  return id;
}

void SilentAudioBackend::destroy_voice(VoiceId voice) {
  // The erase stays outside the assert, which vanishes under NDEBUG.
  [[maybe_unused]] const size_t erased = voices_.erase(voice);
  assert(erased == 1 && "no such voice on this backend");
}

void SilentAudioBackend::set_clip(VoiceId voice, const std::string& clip_file) {
  Voice& v = at(voice);
  v.clip_file = clip_file;
  v.state = VoiceState::Stopped;
  v.time = 0.0f;
}

void SilentAudioBackend::set_params(VoiceId voice, const VoiceParams& params) { at(voice).params = params; }

void SilentAudioBackend::play(VoiceId voice) {
  Voice& v = at(voice);
  // Restarts from zero even when paused; resume() is what keeps the position.
  v.state = VoiceState::Playing;
  v.time = 0.0f;
}

void SilentAudioBackend::pause(VoiceId voice) {
  Voice& v = at(voice);
  if (v.state == VoiceState::Playing) v.state = VoiceState::Paused;
}

void SilentAudioBackend::resume(VoiceId voice) {
  Voice& v = at(voice);
  if (v.state == VoiceState::Paused) v.state = VoiceState::Playing;
}

void SilentAudioBackend::stop(VoiceId voice) {
  Voice& v = at(voice);
  v.state = VoiceState::Stopped;
  v.time = 0.0f;
}

VoiceState SilentAudioBackend::state(VoiceId voice) const { return at(voice).state; }

float SilentAudioBackend::time(VoiceId voice) const { return at(voice).time; }

// No upper limit, since the clip's length is unknown here.
void SilentAudioBackend::set_time(VoiceId voice, float seconds) { at(voice).time = std::max(0.0f, seconds); }

void SilentAudioBackend::play_one_shot(const std::string& clip_file, const VoiceParams& params) {
  ++one_shots_;
  last_one_shot_clip_ = clip_file;
  last_one_shot_params_ = params;
}

void SilentAudioBackend::set_listener_pose(const Vector3& position, const Quaternion& rotation) {
  listener_position_ = position;
  listener_rotation_ = rotation;
}

void SilentAudioBackend::set_global_volume(float volume) { global_volume_ = std::clamp(volume, 0.0f, 1.0f); }

void SilentAudioBackend::update(float frame_seconds) {
  // At pitch 1.5 a 0.02 s frame adds 0.03 s; a negative pitch runs time back to 0, still Playing.
  for (auto& [id, v] : voices_)
    if (v.state == VoiceState::Playing) v.time = std::max(0.0f, v.time + frame_seconds * v.params.pitch);
}

}  // namespace engine
