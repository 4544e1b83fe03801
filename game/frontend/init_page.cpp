#include "game/frontend/init_page.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/progress/ghost_race.h"

VEXO_REGISTER_COMPONENT(InitPage)

namespace {

void Show(const engine::Ref<engine::Text>& text, const std::string& s) {
  if (engine::Text* t = text.get()) t->text = s;
}

}  // namespace

void InitPage::on_create() {
  if (b_DeleteAllPrefs) {
    try {
      world().store().delete_all();
      GhostRace::DeleteAllGhosts(world());  // the best runs go with the best times
      engine::log::info("InitPage on '" + game_object().name + "': every stored key and ghost was deleted (b_DeleteAllPrefs)");
    } catch (const engine::StoreError& e) {
      engine::log::error("InitPage on '" + game_object().name + "': field 'b_DeleteAllPrefs': the save could not be cleared (" +
                         e.what() + ")");
    }
  }
  start_sequence("F_WaitBeforeLaunchingGame");
}

engine::Sequence InitPage::F_WaitBeforeLaunchingGame() {
  Show(loadingText, "Loading…");
  co_await engine::WaitForSeconds{WaitDuration};
  world().store().set_int(PrefKeys::WeAreOnTrack, 0);

  engine::SceneManager& scenes = world().scenes();
  if (scenes.scene_count() <= kMenuBuildIndex) {
    engine::log::error("InitPage on '" + game_object().name + "': the scene list has no build index " +
                       std::to_string(kMenuBuildIndex) + " (the menu scene); nothing is loaded");
    co_return;
  }
  std::shared_ptr<engine::SceneLoad> load = scenes.load_scene_async(kMenuBuildIndex);
  load->allow_scene_activation = true;
  // The page goes away with its scene when the menu activates, which ends this sequence.
  while (!load->is_done() && !load->failed()) {
    Show(loadingText, "Loading " + std::to_string(static_cast<int>(std::lround(load->progress() * 100.0f))) + "%");
    co_await engine::NextFrame{};
  }
  // A damaged menu file leaves the start page up with the reason; the log names the file.
  if (load->failed()) Show(loadingText, "The menu could not be loaded");
}
