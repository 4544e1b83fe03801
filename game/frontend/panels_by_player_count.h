#pragma once
// PanelsByPlayerCount: on a menu page, shows the objects meant for the stored
// number of players ("HowManyPlayers") and hides the others, each time the
// page opens. The car page shows player 2's stand and arrows only in a
// two-player game, the mode page hides the time trial from two players; the
// page is right whichever way it was reached (from the hub, or straight back
// from a race, when nothing else sets the panels up).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class PanelsByPlayerCount : public engine::Component {
  VEXO_COMPONENT(PanelsByPlayerCount)
 public:
  std::vector<engine::Ref<engine::GameObject>> onePlayer;   ///< shown with one player only
  std::vector<engine::Ref<engine::GameObject>> twoPlayers;  ///< shown with two players only

  template <class V>
  void fields(V& v) {
    v("onePlayer", onePlayer);
    v("twoPlayers", twoPlayers);
  }

  /// Re-applies the panels on the first frame after the page (re)opened.
  void on_update() override;
  /// Shows and hides the panels for the stored number of players now.
  void Apply();

 private:
  uint64_t last_frame_ = 0;
  bool seen_ = false;
};
