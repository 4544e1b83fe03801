/*
 * Runs volume fades as frame-by-frame sequences on the object's own source and plays sounds picked
 * by index. on_start must find the source and record its level in AudioRefVolume before a fade-in
 * has a meaningful target. FadeOut leaves AudioRefVolume alone, so a later FadeIn can return to
 * the same level.
 */
#include "game/presentation/manage_audio.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

VEXO_REGISTER_COMPONENT(ManageAudio)

std::string ManageAudio::owner() const { return "ManageAudio on '" + game_object().name + "'"; }

void ManageAudio::on_start() {
  _audio = game_object().get_component<engine::AudioSource>();
  if (!_audio) {
    engine::log::warning(owner() + ": no AudioSource on the object; fades and PlayASound do nothing");
    return;
  }
  // A fade-in aims at this level; above 1 its interpolation toward 1 would never get there.
  AudioRefVolume = std::clamp(_audio->volume, 0.0f, 1.0f);
  if (fadeInOnStart) {
    _audio->volume = 0.0f;
    audioFadeIn();
  }
}

void ManageAudio::audioFadeIn() {
  stop_all_sequences();
  start_sequence("FadeIn", FadeIn());
}

void ManageAudio::audioFadeOut() {
  stop_all_sequences();
  start_sequence("FadeOut", FadeOut());
}

engine::Sequence ManageAudio::FadeIn() {
  if (!_audio) co_return;
  if (!_audio->is_playing()) _audio->play();
  float t = 0.0f;
  // The source is tested again on every pass because it may disappear while the sequence is
  // suspended. A source already at or near AudioRefVolume skips the loop and is set to it
  // directly.
  while (_audio && _audio->volume < AudioRefVolume - 0.05f) {
    t += world().delta_time() * 0.1f;
    // With frames of 0.02 s from silence, t is 0.002 and then 0.004, and the volume goes to 0.002
    // and then about 0.006.
    _audio->volume = _audio->volume + (1.0f - _audio->volume) * t;
    co_await engine::NextFrame{};
  }
  if (_audio) _audio->volume = AudioRefVolume;
}

engine::Sequence ManageAudio::FadeOut() {
  if (!_audio) co_return;
  float t = 0.0f;
  while (_audio && _audio->volume > 0.05f) {
    t += world().delta_time() * 0.01f;
    // Each step removes a fraction of what is left, so the volume only nears 0; the 0.05 threshold
    // is what ends the loop.
    _audio->volume = _audio->volume * (1.0f - t);
    co_await engine::NextFrame{};
  }
  if (!_audio) co_return;
  _audio->volume = 0.0f;
  _audio->stop();
}

// The index comes from scene events, so it is checked before the list is touched.
void ManageAudio::PlayASound(int value) {
  if (value < 0 || value >= static_cast<int>(list_Sounds.size())) {
    engine::log::error(owner() + ": field 'list_Sounds': PlayASound(" + std::to_string(value) + ") but the list has " +
                       std::to_string(list_Sounds.size()) + " entries");
    return;
  }
  if (_audio && !list_Sounds[value].empty()) _audio->play_one_shot(list_Sounds[value], 1.0f);
}

void ManageAudio::PlayASoundFromAudioSource(int value) {
  if (value < 0 || value >= static_cast<int>(list_AudioSource.size())) {
    engine::log::error(owner() + ": field 'list_AudioSource': PlayASoundFromAudioSource(" + std::to_string(value) +
                       ") but the list has " + std::to_string(list_AudioSource.size()) + " entries");
    return;
  }
  if (engine::AudioSource* s = list_AudioSource[value].get()) s->play();
}
