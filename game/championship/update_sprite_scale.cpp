// Placeholder bodies; replaced by the standings' track preview.
#include "game/championship/update_sprite_scale.h"
VEXO_REGISTER_COMPONENT(UpdateSpriteScale)
void UpdateSpriteScale::Vexo_UpdateNextTrackSprite() {}
void UpdateSpriteScale::Vexo_UpdateTrackSprite() {}
void UpdateSpriteScale::ShowTrack(int) {}
