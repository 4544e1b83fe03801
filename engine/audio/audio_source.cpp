/*
 * Mirrors a source's public fields onto one backend voice, created by the first play() or
 * set_time(). sync() compares the fields with the last pushed copies and sends only differences,
 * before play, resume and set_time and again at late update. One-shots bypass this voice and go to
 * the current backend.
 */
#include "engine/audio/audio_source.h"

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"

namespace engine {

// A copied slot starts with id 0, so destroying a copy never frees the original's voice.
AudioSource::VoiceSlot::~VoiceSlot() {
  if (id != 0) backend->destroy_voice(id);
}

void AudioSource::on_create() {
  if (playOnAwake) play();
}

void AudioSource::on_late_update() {
  if (voice_.id != 0) sync();
}

VoiceParams AudioSource::params() const {
  VoiceParams p;
  p.volume = volume;
  p.pitch = pitch;
  p.loop = loop;
  p.mute = mute;
  p.spatial_blend = spatialBlend;
  p.position = transform().position();
  return p;
}

std::string AudioSource::clip_file(const std::string& path) const {
  if (path.empty()) return {};
  World* w = game_object().world();
  std::string file = w ? w->assets().full_path(path) : path;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    log::error("AudioSource on '" + game_object().name + "': field 'clip': no sound file " + path +
               " (looked in " + file + "); the source plays silence");
  return file;
}

void AudioSource::sync() {
  if (voice_.id == 0) {
    // Kept with the id because install() may change current() later, while the id belongs to its
    // creator.
    voice_.backend = &AudioBackend::current();
    voice_.pushed_clip = clip;
    voice_.id = voice_.backend->create_voice(clip_file(clip));
    voice_.pushed = params();
    voice_.backend->set_params(voice_.id, voice_.pushed);
    return;
  }
  if (clip != voice_.pushed_clip) {
    // Recorded even when the file is missing, so the error is logged once per change, not every
    // frame.
    voice_.pushed_clip = clip;
    voice_.backend->set_clip(voice_.id, clip_file(clip));
  }
  const VoiceParams p = params();
  if (!(p == voice_.pushed)) {
    voice_.pushed = p;
    voice_.backend->set_params(voice_.id, p);
  }
}

void AudioSource::play() {
  sync();
  voice_.backend->play(voice_.id);
}

void AudioSource::pause() {
  if (voice_.id != 0) voice_.backend->pause(voice_.id);
}

void AudioSource::resume() {
  if (voice_.id == 0) return;
  // If clip changed during the pause, this stops the voice, and the resume below then does
  // nothing.
  sync();
  voice_.backend->resume(voice_.id);
}

void AudioSource::stop() {
  if (voice_.id != 0) voice_.backend->stop(voice_.id);
}

bool AudioSource::is_playing() const {
  return voice_.id != 0 && voice_.backend->state(voice_.id) == VoiceState::Playing;
}

bool AudioSource::is_paused() const {
  return voice_.id != 0 && voice_.backend->state(voice_.id) == VoiceState::Paused;
}

float AudioSource::time() const { return voice_.id != 0 ? voice_.backend->time(voice_.id) : 0.0f; }

void AudioSource::set_time(float seconds) {
  sync();
  voice_.backend->set_time(voice_.id, seconds);
}

void AudioSource::play_one_shot(const std::string& clip_path, float volume_scale) {
  VoiceParams p = params();
  // Volume 0.5 with a scale of 0.5 gives 0.25; mute and pitch carry over unchanged.
  p.volume *= volume_scale;
  p.loop = false;
  AudioBackend::current().play_one_shot(clip_file(clip_path), p);
}

}  // namespace engine

VEXO_REGISTER_COMPONENT(engine::AudioSource)
