/*
 * Once created, places one copy of its template at its own world pose, or logs an error when none
 * is set.
 */
#include "game/common/spawn_template.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

VEXO_REGISTER_COMPONENT(SpawnTemplate)

void SpawnTemplate::on_create() {
  if (!Template) {
    engine::log::error("SpawnTemplate on '" + game_object().name + "': field 'Template': no template given");
    return;
  }
  world().instantiate(*Template.root, transform().position(), transform().rotation());
}
