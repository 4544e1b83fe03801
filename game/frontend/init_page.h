#pragma once
// InitPage: the start page. On creation it (optionally) wipes the whole save,
// then waits WaitDuration seconds, marks that the menu is not entered from a
// track ("WeAreOnTrack" = 0) and loads the menu scene (build index 1) in the
// background, showing the load's progress on loadingText when one is set.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/text.h"

class InitPage : public engine::Component {
  VEXO_COMPONENT(InitPage)
 public:
  /// Build index of the menu scene.
  static constexpr int kMenuBuildIndex = 1;

  float WaitDuration = 2.0f;      ///< seconds shown before the menu loads
  bool b_DeleteAllPrefs = false;  ///< deletes every stored key on creation (a fresh save)
  /// Optional: shows "Loading…" during the wait, then "Loading N%" while the menu loads.
  engine::Ref<engine::Text> loadingText;

  template <class V>
  void fields(V& v) {
    v("WaitDuration", WaitDuration);
    v("b_DeleteAllPrefs", b_DeleteAllPrefs);
    v("loadingText", loadingText);
  }
  template <class R>
  void operations(R& r) {
    r("F_WaitBeforeLaunchingGame", &InitPage::F_WaitBeforeLaunchingGame);
  }

  /// The reset (when asked for), then F_WaitBeforeLaunchingGame.
  void on_create() override;

  /// Waits WaitDuration, stores "WeAreOnTrack" = 0 and loads the menu scene with its
  /// activation allowed. A build list without a menu scene is reported and nothing loads.
  engine::Sequence F_WaitBeforeLaunchingGame();
};
