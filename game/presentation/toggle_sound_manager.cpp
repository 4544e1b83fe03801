/*
 * Flips the sound toggle on a button press; missing references leave just the click.
 */
#include "game/presentation/toggle_sound_manager.h"

VEXO_REGISTER_COMPONENT(ToggleSoundManager)

void ToggleSoundManager::GamePadMuteUnMuteSound() {
  if (clic) clic->play();
  if (!audioListener || !toggle) return;
  toggle->set_is_on_without_notify(!toggle->isOn);
  audioListener->MuteUnmuteAudio(toggle->isOn);
}
