/*
 * Keeps one volume in agreement across the store, the audio backend, a slider and a toggle.
 * on_create reads the stored value, which StoredVolume repairs if needed, and pushes it to the
 * backend and the widgets. Later changes from ChangeGlobalVolume and MuteUnmuteAudio both end in
 * Apply, which updates all of these places. lastAudible_ carries the level to return to after a
 * mute.
 */
#include "game/presentation/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/audio/audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"

VEXO_REGISTER_COMPONENT(AudioManager)

namespace {

std::string number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

std::string AudioManager::owner() const { return "AudioManager on '" + game_object().name + "'"; }

void AudioManager::on_create() {
  engine::Store& store = world().store();
  // The key's presence, not its value, marks a first launch: a stored 0 is a valid muted state and
  // must not be replaced by 1.
  if (!store.has_key(PrefKeys::GlobalVolume)) {
    volume = 1.0f;
    store.set_float(PrefKeys::GlobalVolume, volume);
  } else {
    volume = StoredVolume();
  }
  lastAudible_ = volume > 0.0f ? volume : StoredLastVolume();
  if (tmpSliderVolume) tmpSliderVolume->set_value_without_notify(volume);
  engine::AudioBackend::current().set_global_volume(volume);
  // The toggle shows whether anything is heard. Switching it without its event keeps its
  // MuteUnmuteAudio from replacing the restored volume with the unmute level.
  if (tmpToggleEnebleAudio && tmpToggleEnebleAudio->isOn != (volume > 0.0f))
    tmpToggleEnebleAudio->set_is_on_without_notify(volume > 0.0f);
}

// A float read of 0 is ambiguous, so the key is read again as a whole number and then as text. A
// stored whole number 3 reads as 0, is found as 3, clamped to 1 and written back as a float, so
// the next start finds nothing to repair.
float AudioManager::StoredVolume() {
  engine::Store& store = world().store();
  const std::string key(PrefKeys::GlobalVolume);
  std::string problem;
  float v = 1.0f;
  try {
    v = store.get_float(key);
    if (v == 0.0f) {  // a stored 0, or a value of another type (which reads as 0)
      if (const int i = store.get_int(key); i != 0) {
        problem = "holds the whole number " + std::to_string(i) + " instead of a volume";
        v = static_cast<float>(i);
      } else if (const std::string text = store.get_string(key); !text.empty()) {
        problem = "holds the text \"" + text + "\" instead of a volume";
        v = 1.0f;
      }
    }
    // The range checks run only when no type problem was found, so the warning names the first
    // cause.
    if (problem.empty() && !std::isfinite(v)) {
      problem = "is " + number(v) + ", not a number";
      v = 1.0f;
    } else if (problem.empty() && (v < 0.0f || v > 1.0f)) {
      problem = "is " + number(v) + ", outside 0 to 1";
    }
  } catch (const engine::StoreError& e) {
    problem = std::string("cannot be read (") + e.what() + ")";
    v = 1.0f;
  }
  if (problem.empty()) return v;
  // This changes only out-of-range numbers, since the fallback 1 is already in range; a stored
  // -0.2 becomes 0 and the game starts muted.
  v = std::clamp(v, 0.0f, 1.0f);
  engine::log::warning(owner() + ": stored \"" + key + "\" " + problem + "; using " + number(v) + " and storing it");
  store.set_float(key, v);
  return v;
}

float AudioManager::StoredLastVolume() {
  try {
    const float v = world().store().get_float(kLastVolumeKey);
    // 0 doubles as the "none" result, which MuteUnmuteAudio turns into kUnmuteVolume.
    return std::isfinite(v) && v > 0.0f && v <= 1.0f ? v : 0.0f;
  } catch (const engine::StoreError&) {
    return 0.0f;  // only a convenience: switching on then gives the unmute level
  }
}

void AudioManager::ChangeGlobalVolume(float newVolume) {
  // This must come before the clamp, which would let a NaN through to the store and the backend.
  if (!std::isfinite(newVolume)) {
    engine::log::error(owner() + ": ChangeGlobalVolume(" + number(newVolume) + "): not a volume, ignored");
    return;
  }
  const float v = std::clamp(newVolume, 0.0f, 1.0f);
  if (v != newVolume)
    engine::log::warning(owner() + ": ChangeGlobalVolume(" + number(newVolume) + "): outside 0 to 1, using " +
                         number(v));
  Apply(v);
}

void AudioManager::MuteUnmuteAudio(bool newAudioState) {
  if (!newAudioState) {
    Apply(0.0f);
    return;
  }
  if (volume > 0.0f) {
    Apply(volume);  // already heard (the toggle was out of step): keep the player's level
    return;
  }
  Apply(lastAudible_ > 0.0f ? lastAudible_ : kUnmuteVolume);
}

void AudioManager::Apply(float v) {
  engine::Store& store = world().store();
  // Muting from 0.8 leaves lastAudible_ at 0.8 and stores it, so switching on again calls
  // Apply(0.8), even after a restart.
  if (v > 0.0f) {
    lastAudible_ = v;
  } else if (lastAudible_ > 0.0f && StoredLastVolume() != lastAudible_) {
    // Kept only while the sound is off: a slider drag writes one key per move, not two.
    store.set_float(kLastVolumeKey, lastAudible_);
  }
  volume = v;
  store.set_float(PrefKeys::GlobalVolume, v);
  engine::AudioBackend::current().set_global_volume(v);
  if (tmpSliderVolume && tmpSliderVolume->value != v) tmpSliderVolume->set_value_without_notify(v);
  if (tmpToggleEnebleAudio && tmpToggleEnebleAudio->isOn != (v > 0.0f))
    tmpToggleEnebleAudio->set_is_on_without_notify(v > 0.0f);
}
