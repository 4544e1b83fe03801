#pragma once
// Vexo_ChangeButtonNavigation: rewires one direction of a widget's explicit
// navigation, so that keyboard and pad focus follows the layout a page shows
// now (the mode page points "down" from its back button to whichever
// validate button is visible). A plain helper object, not a component: its
// users hold one.

#include <string_view>

#include "engine/ui/selectable.h"

class Vexo_ChangeButtonNavigation {
 public:
  /// Makes `btn_02_NewNavigation` (nothing when null) the neighbour of `btn_01` in
  /// `whichDirection` ("Left", "Right", "Up" or "Down"); the navigation mode, the wrap-around
  /// flag and the other three neighbours stay. Any other direction, or no `btn_01`, changes
  /// nothing and is reported in one log line.
  void Vexo_NewButtonNavigation(engine::Selectable* btn_01, engine::Selectable* btn_02_NewNavigation,
                                std::string_view whichDirection);
};
