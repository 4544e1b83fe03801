#pragma once
// AudioManager: the player's global volume. On creation it restores the
// stored "GlobalVolume" (1.0 on a first launch, and stored) into the sound
// device's global output level and puts the volume slider and the sound on/off
// toggle in step with it; the slider (ChangeGlobalVolume) and the toggle
// (MuteUnmuteAudio) change it, and every change is stored at once.
//
// Slider and toggle follow each other without running their own change
// events, so neither can feed back into the other: a volume of 0 switches the
// toggle off, any other volume switches it on; switching sound off sets the
// slider to 0. Switching sound back on returns to the last volume above zero
// (kept under "GlobalVolumeLast" while the sound is off, so it survives a
// restart), or to half volume when no volume was ever heard.
//
// A stored volume that is not a number in 0…1 is reported once (naming the
// key), clamped (a text or an unreadable value counts as 1.0) and stored back
// repaired.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

class AudioManager : public engine::Component {
  VEXO_COMPONENT(AudioManager)
 public:
  /// float: the last volume above zero, kept while the sound is off.
  static constexpr std::string_view kLastVolumeKey = "GlobalVolumeLast";
  /// The volume that switching sound on gives when none was heard before.
  static constexpr float kUnmuteVolume = 0.5f;

  float volume = 0.0f;                                ///< the current global volume, 0…1
  engine::Ref<engine::Slider> tmpSliderVolume;        ///< volume slider kept in step (optional)
  engine::Ref<engine::Toggle> tmpToggleEnebleAudio;   ///< sound-on toggle kept in step (optional)

  template <class V>
  void fields(V& v) {
    v("volume", volume);
    v("tmpSliderVolume", tmpSliderVolume);
    v("tmpToggleEnebleAudio", tmpToggleEnebleAudio);
  }
  template <class R>
  void operations(R& r) {
    r("ChangeGlobalVolume", &AudioManager::ChangeGlobalVolume);
    r("MuteUnmuteAudio", &AudioManager::MuteUnmuteAudio);
  }

  /// Restores the stored volume into the output level, the slider and the toggle.
  void on_create() override;

  /// The slider's change: stores `newVolume` (clamped to 0…1; a non-number is refused with an
  /// error line) as the volume and the output level, and switches the toggle to match.
  void ChangeGlobalVolume(float newVolume);
  /// The toggle's change: off stores volume 0 (the slider goes to 0); on returns to the last
  /// volume above zero, or kUnmuteVolume when there is none.
  void MuteUnmuteAudio(bool newAudioState);

 private:
  std::string owner() const;
  /// The stored volume, repaired (and reported) when it is no number in 0…1.
  float StoredVolume();
  /// The stored last audible volume; 0 when missing or unusable.
  float StoredLastVolume();
  /// Makes `v` the volume: store, output level, slider and toggle (without their events).
  void Apply(float v);

  float lastAudible_ = 0.0f;  ///< the last volume above zero this scene knows of
};
