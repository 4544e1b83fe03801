#pragma once
// MobileInitAfterPause: brings the touch-control layer back when the race
// resumes. It remembers on start whether the layer was shown, and the pause
// page's resume button calls ActivateMobileInput, which shows the layer again
// only if it was shown when the scene started (a desktop race without touch
// controls never gets them). Put it on an object that is active from the scene
// start (the "PauseManager" object, say), not on the layer itself.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class MobileInitAfterPause : public engine::Component {
  VEXO_COMPONENT(MobileInitAfterPause)
 public:
  engine::Ref<engine::GameObject> MobileInputCanvas;  ///< the touch-control layer (scene)
  bool b_MobileInputActivated = false;                ///< the layer was shown when the scene started

  template <class V>
  void fields(V& v) {
    v("MobileInputCanvas", MobileInputCanvas);
    v("b_MobileInputActivated", b_MobileInputActivated);
  }
  template <class R>
  void operations(R& r) {
    r("ActivateMobileInput", &MobileInitAfterPause::ActivateMobileInput);
  }

  /// b_MobileInputActivated = MobileInputCanvas is set and shown.
  void on_start() override;
  /// Shows MobileInputCanvas again when it was shown at the start; nothing otherwise.
  void ActivateMobileInput();
};
