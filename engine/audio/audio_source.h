#pragma once
// AudioSource: a sound that plays from a scene object. Designers set the clip
// (a sound file under the content folder; empty plays silence) and how it is
// heard; game code plays, pauses, resumes and stops it and may change the
// public fields at any time: a change reaches the sound device at the latest
// at the end of the frame, and at once when the next operation is called.
//
// States: stopped → play() → playing → pause() → paused → resume() → playing;
// stop() from anywhere goes back to stopped and rewinds. play() always starts
// from the beginning. pause() of a source that is not playing and resume() of
// one that is not paused do nothing, so pausing and resuming a whole car never
// starts a sound that was silent before.
//
// A source without a clip goes through the same states (and reports playing)
// so that game logic that checks or waits on a sound behaves the same before
// and after a sound file is assigned. A clip that names no file is reported in
// the log when the source first plays.

#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
  VEXO_COMPONENT(AudioSource)
 public:
  std::string clip;             ///< sound file, path under the content folder; empty: silence
  float volume = 1.0f;          ///< 0…1
  float pitch = 1.0f;           ///< playback speed factor
  bool loop = false;            ///< start over at the clip's end
  bool mute = false;            ///< silent but still playing and advancing
  float spatialBlend = 0.0f;    ///< 0 flat … 1 positional (heard from the object's position)
  bool playOnAwake = false;     ///< play() when the object is created in a scene

  template <class V>
  void fields(V& v) {
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("mute", mute);
    v("spatialBlend", spatialBlend);
    v("playOnAwake", playOnAwake);
  }
  template <class R>
  void operations(R& r) {
    r("Play", &AudioSource::play);
    r("Pause", &AudioSource::pause);
    r("UnPause", &AudioSource::resume);
    r("Stop", &AudioSource::stop);
  }

  void on_create() override;
  void on_late_update() override;

  /// Starts the clip from its beginning (also when playing or paused).
  void play();
  /// Holds a playing source where it is; does nothing otherwise.
  void pause();
  /// Continues a paused source where it was held; does nothing otherwise.
  void resume();
  /// Stops and rewinds.
  void stop();
  /// True while playing (false when paused or stopped).
  bool is_playing() const;
  /// True while held by pause().
  bool is_paused() const;
  /// Seconds into the clip.
  float time() const;
  /// Moves the play position to `seconds` into the clip.
  void set_time(float seconds);
  /// Plays `clip_path` (under the content folder) once at volume × `volume_scale`, over
  /// whatever this source plays, on a voice of its own.
  void play_one_shot(const std::string& clip_path, float volume_scale = 1.0f);

  /// The backend's id of this source's voice; 0 before the source first played.
  VoiceId voice() const { return voice_.id; }

 private:
  /// The source's voice on the backend. Copies of a source (instantiated objects) get their own.
  struct VoiceSlot {
    AudioBackend* backend = nullptr;
    VoiceId id = 0;
    std::string pushed_clip;
    VoiceParams pushed;
    VoiceSlot() = default;
    VoiceSlot(const VoiceSlot&) {}
    VoiceSlot& operator=(const VoiceSlot&) = delete;
    ~VoiceSlot();
  };

  VoiceParams params() const;
  std::string clip_file(const std::string& path) const;
  /// Creates the voice on first use and pushes changed fields to it.
  void sync();

  VoiceSlot voice_;
};

}  // namespace engine
