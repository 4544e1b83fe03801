/*
 * The start call and both operations go through Take, which captures the Image and the fallback
 * off picture before any swap can overwrite it.
 */
#include "game/frontend/select_a_sprite.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

VEXO_REGISTER_COMPONENT(SelectASprite)

void SelectASprite::Take() {
  if (taken_) return;
  // Set before the lookup, so a missing Image is reported once and not searched for again.
  taken_ = true;
  sr = game_object().get_component<engine::Image>();
  if (!sr) {
    engine::log::error("SelectASprite on '" + game_object().name +
                       "': its object has no Image; F_Sprite_ON and F_Sprite_OFF do nothing");
    return;
  }
  if (SpriteOFF.empty()) SpriteOFF = sr->sprite;
}

void SelectASprite::F_Sprite_ON() {
  Take();
  if (sr && !SpriteON.empty()) sr->sprite = SpriteON;
}

void SelectASprite::F_Sprite_OFF() {
  Take();
  if (sr) sr->sprite = SpriteOFF;
}
