#pragma once
// MenuTransition: the press-a-key page between the championship pages and a
// track. Once it has been shown for half a second, the first key or pointer
// press shows the loading page and starts loading a championship track: in the
// menu the first track of the chosen championship, in a track scene (after the
// standings) the next track or, when the restart button led here, the first
// track again. Later presses are ignored; the loading runs on the championship
// manager, so it carries on when this page's scene is replaced.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/canvas_group.h"
#include "game/championship/v2_championship.h"
#include "game/frontend/menu_manager.h"

class MenuTransition : public engine::Component {
  VEXO_COMPONENT(MenuTransition)
 public:
  engine::Ref<v2_Championship> objChampionship;  ///< menu variant: the championship page
  engine::Ref<Menu_Manager> canvasMainMenu;      ///< page manager
  engine::Ref<engine::CanvasGroup> canvasGroup;  ///< page shown when loading begins
  bool b_isLoadingTrack = false;     ///< loading has begun; presses are ignored
  bool b_isMainMenu = true;          ///< menu variant (first track) or track-scene variant
  bool b_WaitBeforeAllowsKey = false;  ///< the half-second wait has passed
  bool b_Once = false;               ///< the wait has been started
  int whichButtonIsPressed = 0;      ///< track variant: 0 next track, 1 restart the championship

  template <class V>
  void fields(V& v) {
    v("objChampionship", objChampionship);
    v("canvasMainMenu", canvasMainMenu);
    v("canvasGroup", canvasGroup);
    v("b_isLoadingTrack", b_isLoadingTrack);
    v("b_isMainMenu", b_isMainMenu);
    v("b_WaitBeforeAllowsKey", b_WaitBeforeAllowsKey);
    v("b_Once", b_Once);
    v("whichButtonIsPressed", whichButtonIsPressed);
  }
  template <class R>
  void operations(R& r) {
    r("Vexo_Wait", &MenuTransition::Vexo_Wait);
    r("Vexo_I_LoadNewTrackChampionship_MainMenu", &MenuTransition::Vexo_I_LoadNewTrackChampionship_MainMenu);
    r("Vexo_I_LoadNewTrackChampionship_Track", &MenuTransition::Vexo_I_LoadNewTrackChampionship_Track);
    r("Vexo_RestartChampionship", &MenuTransition::Vexo_RestartChampionship);
    r("Vexo_LoadNextChampionshipTrack", &MenuTransition::Vexo_LoadNextChampionshipTrack);
    r("Vexo_Change_whichButtonIsPressed", &MenuTransition::Vexo_Change_whichButtonIsPressed);
  }

  void on_update() override;

  engine::Sequence Vexo_Wait();
  engine::Sequence Vexo_I_LoadNewTrackChampionship_MainMenu();
  engine::Sequence Vexo_I_LoadNewTrackChampionship_Track();
  /// Clears the championship totals, goes back to the first track and loads it.
  void Vexo_RestartChampionship();
  /// Loads the championship's current track.
  void Vexo_LoadNextChampionshipTrack();
  void Vexo_Change_whichButtonIsPressed(int value);
};
