#pragma once
// ManageAudio: fades and one-shots for the audio source on its own object
// (menu music, a jingle). The scene binds its operations to widget and
// animation events.
//
// Fades run one step per frame and accelerate: the step factor t grows by the
// frame time × 0.1 (fade-in) or × 0.01 (fade-out) every frame. The fade-in
// starts the source if it is not playing and moves the volume toward 1 until
// it is within 0.05 of AudioRefVolume, then sets exactly AudioRefVolume; the
// fade-out shrinks the volume until it is 0.05 or less, then sets 0 and stops
// the source. Starting a fade stops every sequence of this component first, so
// a new fade always replaces a running one.
//
// fadeInOnStart (for music objects): on start the source is silenced and
// faded in up to its authored volume.

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

class ManageAudio : public engine::Component {
  VEXO_COMPONENT(ManageAudio)
 public:
  engine::Ref<engine::AudioSource> _audio;  ///< the own object's source, taken on start
  float AudioRefVolume = 0.0f;              ///< the source's authored volume, read on start
  std::vector<std::string> list_Sounds;     ///< clips (sound file paths) that PlayASound plays by index
  std::vector<engine::Ref<engine::AudioSource>> list_AudioSource;  ///< sources PlayASoundFromAudioSource starts
  bool fadeInOnStart = false;               ///< fade the source in from silence when the scene starts

  template <class V>
  void fields(V& v) {
    v("_audio", _audio);
    v("AudioRefVolume", AudioRefVolume);
    v("list_Sounds", list_Sounds);
    v("list_AudioSource", list_AudioSource);
    v("fadeInOnStart", fadeInOnStart);
  }
  template <class R>
  void operations(R& r) {
    r("audioFadeIn", &ManageAudio::audioFadeIn);
    r("audioFadeOut", &ManageAudio::audioFadeOut);
    r("PlayASound", &ManageAudio::PlayASound);
    r("PlayASoundFromAudioSource", &ManageAudio::PlayASoundFromAudioSource);
  }

  /// Takes the own audio source and its volume as AudioRefVolume (clamped to 0…1).
  void on_start() override;

  void audioFadeIn();
  void audioFadeOut();
  /// Plays list_Sounds[value] once on the source at volume scale 1; an empty entry plays nothing.
  void PlayASound(int value);
  /// Starts list_AudioSource[value]; an empty entry does nothing.
  void PlayASoundFromAudioSource(int value);

 private:
  engine::Sequence FadeIn();
  engine::Sequence FadeOut();
  std::string owner() const;
};
