/*
 * Samples the layer's state in the hierarchy once, so a layer under an inactive parent counts as
 * hidden.
 */
#include "game/race/mobile_init_after_pause.h"

VEXO_REGISTER_COMPONENT(MobileInitAfterPause)

void MobileInitAfterPause::on_start() {
  b_MobileInputActivated = MobileInputCanvas && MobileInputCanvas->active_in_hierarchy();
}

void MobileInitAfterPause::ActivateMobileInput() {
  if (MobileInputCanvas && b_MobileInputActivated) MobileInputCanvas->set_active(true);
}
