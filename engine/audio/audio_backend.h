#pragma once
// The sound device behind every AudioSource. A backend owns voices: one voice
// per audio source, created when the source first needs it and destroyed with
// the source. The game never talks to a backend directly; it uses AudioSource.
//
// Two backends plug into this interface: SilentAudioBackend (below), which
// keeps every voice's state and plays nothing (headless runs, tests, machines
// without a sound device), and the device backend, which plays the clips.
//
// The backend is process-wide, like the sound device it stands for: install
// one with AudioBackend::install before the first source plays and keep it
// alive until every World that used it is gone. Without one, the silent
// backend serves.

#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace engine {

/// A backend's name for one voice; 0 is "no voice".
using VoiceId = uint32_t;

/// What a voice is doing. A voice starts Stopped; play() makes it Playing,
/// pause() of a playing voice Paused, resume() of a paused voice Playing again.
enum class VoiceState { Stopped, Playing, Paused };

/// Everything about a voice that may change while it plays.
struct VoiceParams {
  float volume = 1.0f;         ///< 0…1, before the global volume
  float pitch = 1.0f;          ///< playback speed factor
  bool loop = false;           ///< start over at the clip's end instead of stopping
  bool mute = false;           ///< silent, but keeps playing and advancing
  float spatial_blend = 0.0f;  ///< 0 flat (no position), 1 fully positional
  Vector3 position{0, 0, 0};   ///< world position, for positional voices
  friend bool operator==(const VoiceParams&, const VoiceParams&) = default;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// A new, stopped voice for the sound file `clip_file` (a path on disk; empty: no clip, the
  /// voice plays silence). A clip that cannot be read is reported in the log naming the file,
  /// and the voice plays silence.
  virtual VoiceId create_voice(const std::string& clip_file) = 0;
  /// Frees the voice; the id may be reused afterwards.
  virtual void destroy_voice(VoiceId voice) = 0;
  /// Replaces the voice's clip; the voice stops.
  virtual void set_clip(VoiceId voice, const std::string& clip_file) = 0;
  /// Applies new parameters at once (a playing voice keeps playing).
  virtual void set_params(VoiceId voice, const VoiceParams& params) = 0;

  /// Starts the voice from the beginning of its clip (also when it was playing or paused).
  virtual void play(VoiceId voice) = 0;
  /// Holds a playing voice where it is; other states are left alone.
  virtual void pause(VoiceId voice) = 0;
  /// Continues a paused voice where it was held; other states are left alone.
  virtual void resume(VoiceId voice) = 0;
  /// Stops the voice and rewinds it to the start.
  virtual void stop(VoiceId voice) = 0;
  virtual VoiceState state(VoiceId voice) const = 0;
  /// Seconds into the clip.
  virtual float time(VoiceId voice) const = 0;
  /// Moves the play position (seconds into the clip, clamped at 0).
  virtual void set_time(VoiceId voice, float seconds) = 0;

  /// Plays `clip_file` once on a voice of its own that frees itself at the clip's end.
  virtual void play_one_shot(const std::string& clip_file, const VoiceParams& params) = 0;

  /// Where the listener is and which way it faces (positional voices are heard from here).
  virtual void set_listener_pose(const Vector3& position, const Quaternion& rotation) = 0;
  /// The global output level, 0…1, applied on top of every voice's volume.
  virtual void set_global_volume(float volume) = 0;
  virtual float global_volume() const = 0;

  /// Called once per frame with the frame time: advances play positions, ends finished clips.
  virtual void update(float frame_seconds) = 0;

  /// The installed backend, or the process's silent backend when none is installed.
  static AudioBackend& current();
  /// Makes `backend` the current one (nullptr: back to the silent backend). Voices already
  /// created stay on the backend that created them.
  static void install(AudioBackend* backend);
};

}  // namespace engine
