#include "game/race/initialize_ads.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

VEXO_REGISTER_COMPONENT(VexoCreator::InitializeAds)

namespace VexoCreator {

engine::Ref<InitializeAds> InitializeAds::instance;

void InitializeAds::on_create() {
  if (!instance) {
    instance = this;
    return;
  }
  if (instance.get() != this) {
    // A scene opened again brings its copy back; the first object keeps its values.
    engine::log::debug("InitializeAds on '" + game_object().name + "': an advertising object already exists; this one is removed");
    world().destroy(game_object());
  }
}

void InitializeAds::on_start() { world().keep_across_scenes(game_object()); }

}  // namespace VexoCreator
