#pragma once
// HUD_Layout: fits the race's heads-up display to the views once the race
// manager has set the race up. Each human player has a group of heads-up
// objects (position, lap, clock, countdown, speed, lap times, minimap) laid
// out inside a rectangle stretched over that player's view, so the same
// group reads the same in a full screen and in either half:
//   one player            player 1's group fills the screen, player 2's is hidden;
//   side by side          player 1 left half, player 2 right half;
//   one above the other   player 1 top half, player 2 bottom half.
// Two players race exactly when the second view is up (the race manager
// activates cam_P2 only for a second human), so a store without a player count
// lays out one player, like the race itself.
//
// The race manager moves its Player2PositionPart2 display to the lower right
// corner for the top/bottom split, outside player 2's group. Its rectangle is
// taken as authored on creation and given back once the layout is applied.
//
// The pause button, when set, is pinned to the screen's top-right corner, where
// no divider runs.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

class Game_Manager;

class HUD_Layout : public engine::Component {
  VEXO_COMPONENT(HUD_Layout)
 public:
  engine::Ref<Game_Manager> gManager;        ///< taken from "Game_Manager" on start when empty
  engine::Ref<engine::GameObject> grp_P1;    ///< player 1's heads-up group (required)
  engine::Ref<engine::GameObject> grp_P2;    ///< player 2's, shown only when two humans race
  engine::Ref<engine::GameObject> btn_Pause; ///< optional; kept off the divider
  bool b_LayoutDone = false;                 ///< set once the layout has been applied

  template <class V>
  void fields(V& v) {
    v("gManager", gManager);
    v("grp_P1", grp_P1);
    v("grp_P2", grp_P2);
    v("btn_Pause", btn_Pause);
    v("b_LayoutDone", b_LayoutDone);
  }

  void on_create() override;
  void on_start() override;
  /// Applies the layout on the first frame the race manager's set-up is done.
  void on_update() override;

  /// The views' arrangement.
  enum class Views { Single, SideBySide, TopAndBottom };
  /// Which arrangement the race manager chose (from the second camera and the split setting).
  static Views ViewsOf(const Game_Manager& gm);
  /// Stretches `rect` over player `player`'s (0 or 1) view of the arrangement.
  static void FitToView(engine::RectTransform& rect, int player, Views views);
  /// Hides or shows the groups and fits them; called by on_update, or directly.
  void Apply();

 private:
  struct Placement {
    engine::Vector2 anchorMin, anchorMax, pivot, anchoredPosition;
  };
  std::optional<Placement> p2_part2_;  ///< Player2PositionPart2's authored rectangle
  void FoldPositionPanel(const Game_Manager& gm);
};
