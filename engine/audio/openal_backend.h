#pragma once
// OpenAlBackend: the AudioBackend that plays through OpenAL Soft. Each voice
// is a sound source of the device; clips are 16-bit PCM WAV files (mono or
// stereo), loaded once per file and shared by every voice that plays them.
//
// How a voice is heard follows its spatial blend: 0 is flat (centred, no
// distance attenuation), 1 is positional (from its world position's direction
// as seen by the listener, and quieter with distance: full level up to
// reference_distance, then inversely with distance up to max_distance). A blend
// in between goes that share of the way: its level from full to the positional
// level, its direction from straight ahead to the true one. Stereo clips are
// never panned. The global volume is the listener's gain; a pitch below 0
// counts as 0.
//
// Three outputs:
// - Device: the system's sound device (or a named one).
// - WaveWriter: OpenAL Soft's wave writer records the mix into a WAV file as it
//   plays, in real time (wall clock). OpenAL Soft picks its drivers once per
//   process, so the wave writer must be the first output opened in a process;
//   a later wave writer of that process can only write to the same file, and
//   such a process opens no sound device.
// - Render: the mix is rendered frame by frame by the game clock (update()
//   renders exactly the frame time) into a WAV file. Headless runs, which step
//   frames faster than real time, record what a player would have heard.
//
// Without a device open() returns nullptr and logs one line,
// "audio: no output device, running silent"; the sound libraries' own error
// lines about the missing device are held back (shown at log level debug).

#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

/// How to open the OpenAL backend.
struct OpenAlOptions {
  enum class Output { Device, WaveWriter, Render };
  Output output = Output::Device;
  std::string device;              ///< Device: the device's name; empty: the system's default device
  std::string file;                ///< WaveWriter, Render: the WAV file the mix goes to (overwritten)
  int render_rate = 44100;         ///< Render: frames per second of the recording (stereo, 16-bit)
  float reference_distance = 1.0f; ///< positional voices are at full level up to this distance
  float max_distance = 500.0f;     ///< and grow no quieter beyond this one
};

class OpenAlBackend final : public AudioBackend {
 public:
  /// Opens the output; nullptr (after one log line saying why) when it cannot be opened.
  static std::unique_ptr<AudioBackend> open(const OpenAlOptions& options);
  /// Stops every sound and closes the output (a recording gets its final header). If this
  /// backend is installed, the silent backend takes over.
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  VoiceId create_voice(const std::string& clip_file) override;
  void destroy_voice(VoiceId voice) override;
  void set_clip(VoiceId voice, const std::string& clip_file) override;
  void set_params(VoiceId voice, const VoiceParams& params) override;
  void play(VoiceId voice) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  void stop(VoiceId voice) override;
  /// A voice whose clip reached its end (not looping) reports Stopped.
  VoiceState state(VoiceId voice) const override;
  float time(VoiceId voice) const override;
  void set_time(VoiceId voice, float seconds) override;
  void play_one_shot(const std::string& clip_file, const VoiceParams& params) override;
  void set_listener_pose(const Vector3& position, const Quaternion& rotation) override;
  void set_global_volume(float volume) override;
  float global_volume() const override;
  /// Frees finished one-shots; with the Render output, renders `frame_seconds` of the mix.
  void update(float frame_seconds) override;

  /// The backend's state (defined with the implementation).
  struct Impl;

 private:
  explicit OpenAlBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
