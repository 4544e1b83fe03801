/*
 * One neighbour in a widget's navigation record is replaced by copying the record, editing the
 * copy and storing it back only once the direction has been recognised.
 */
#include "game/frontend/vexo_change_button_navigation.h"

#include <string>

#include "engine/core/log.h"

void Vexo_ChangeButtonNavigation::Vexo_NewButtonNavigation(engine::Selectable* btn_01,
                                                            engine::Selectable* btn_02_NewNavigation,
                                                            std::string_view whichDirection) {
  if (!btn_01) {
    engine::log::error("Vexo_ChangeButtonNavigation: no button to rewire (direction '" + std::string(whichDirection) +
                       "'); navigation unchanged");
    return;
  }
  // Read, change one neighbour, write back: the record's other entries stay as authored.
  engine::Navigation nav = btn_01->navigation;
  // A null target is accepted and clears the neighbour in that direction.
  engine::GameObject* next = btn_02_NewNavigation ? &btn_02_NewNavigation->game_object() : nullptr;
  bool known = false;
  // The comma puts both assignments under the one if, so known turns true only on an exact match.
  // The comparison is case-sensitive: "left" matches none of the four and ends in the error below.
  if (whichDirection == "Left") nav.selectOnLeft = next, known = true;
  if (whichDirection == "Right") nav.selectOnRight = next, known = true;
  if (whichDirection == "Up") nav.selectOnUp = next, known = true;
  if (whichDirection == "Down") nav.selectOnDown = next, known = true;
  if (!known) {
    engine::log::error("Vexo_ChangeButtonNavigation: '" + std::string(whichDirection) + "' on '" +
                       btn_01->game_object().name + "' is not a direction (Left, Right, Up or Down); navigation unchanged");
    return;
  }
  btn_01->navigation = nav;
}
