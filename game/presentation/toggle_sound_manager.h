#pragma once
// ToggleSoundManager: a game-pad button that flips the sound on/off toggle,
// with a click. The toggle is switched without its change event and the
// scene's AudioManager is told once, so the change is applied exactly once.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/ui/toggle.h"
#include "game/presentation/audio_manager.h"

class ToggleSoundManager : public engine::Component {
  VEXO_COMPONENT(ToggleSoundManager)
 public:
  engine::Ref<engine::AudioSource> clic;       ///< the click sound (optional)
  engine::Ref<AudioManager> audioListener;     ///< the scene's AudioManager
  engine::Ref<engine::Toggle> toggle;          ///< the sound-on toggle

  template <class V>
  void fields(V& v) {
    v("clic", clic);
    v("audioListener", audioListener);
    v("toggle", toggle);
  }
  template <class R>
  void operations(R& r) {
    r("GamePadMuteUnMuteSound", &ToggleSoundManager::GamePadMuteUnMuteSound);
  }

  /// Plays the click, inverts the toggle and applies its new state through audioListener.
  void GamePadMuteUnMuteSound();
};
