#pragma once
// The backend that plays nothing: it keeps each voice's clip, parameters,
// state and play position exactly as a device backend would, so game logic
// behaves the same with or without a sound device. It does not read clip
// files, so it knows no clip lengths: a playing voice plays until it is
// stopped, and a one-shot is only counted.

#include <string>
#include <unordered_map>

#include "engine/audio/audio_backend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
 public:
  /// One voice as the backend holds it.
  struct Voice {
    std::string clip_file;
    VoiceParams params;
    VoiceState state = VoiceState::Stopped;
    float time = 0.0f;
  };

  VoiceId create_voice(const std::string& clip_file) override;
  void destroy_voice(VoiceId voice) override;
  void set_clip(VoiceId voice, const std::string& clip_file) override;
  void set_params(VoiceId voice, const VoiceParams& params) override;
  void play(VoiceId voice) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  void stop(VoiceId voice) override;
  VoiceState state(VoiceId voice) const override;
  float time(VoiceId voice) const override;
  void set_time(VoiceId voice, float seconds) override;
  void play_one_shot(const std::string& clip_file, const VoiceParams& params) override;
  void set_listener_pose(const Vector3& position, const Quaternion& rotation) override;
  void set_global_volume(float volume) override;
  float global_volume() const override { return global_volume_; }
  /// Playing voices advance by frame time × pitch (muted ones too, as on a device).
  void update(float frame_seconds) override;

  // --- inspection (tests, tools)
  /// The voice, or nullptr when there is no such voice.
  const Voice* find_voice(VoiceId voice) const;
  size_t voice_count() const { return voices_.size(); }
  int one_shot_count() const { return one_shots_; }
  const std::string& last_one_shot_clip() const { return last_one_shot_clip_; }
  const VoiceParams& last_one_shot_params() const { return last_one_shot_params_; }
  Vector3 listener_position() const { return listener_position_; }
  Quaternion listener_rotation() const { return listener_rotation_; }

 private:
  Voice& at(VoiceId voice);
  const Voice& at(VoiceId voice) const;

  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId next_id_ = 1;
  float global_volume_ = 1.0f;
  int one_shots_ = 0;
  std::string last_one_shot_clip_;
  VoiceParams last_one_shot_params_;
  Vector3 listener_position_{0, 0, 0};
  Quaternion listener_rotation_{1, 0, 0, 0};
};

}  // namespace engine
