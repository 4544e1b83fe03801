/*
 * Changes scenes for interface buttons. Each operation builds one of two load sequences and hands
 * it to Start, which logs an error when the sequence cannot run. A name is looked up in the build
 * list and a number is checked against its length; a failed check ends the sequence before
 * anything loads, so the current scene stays.
 */
#include "game/frontend/load_a_scene.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "game/frontend/menu_manager.h"

VEXO_REGISTER_COMPONENT(LoadAScene)

void LoadAScene::Start(std::string_view name, engine::Sequence seq) {
  if (!start_sequence(name, std::move(seq)))
    engine::log::error("LoadAScene on '" + game_object().name + "': cannot load a scene while its object is inactive");
}

void LoadAScene::Vexo_LoadAScene(const std::string& scenName) { Start("E_Load_LCD", E_Load_LCD(scenName)); }

// The active scene's name is read at the press, then takes the same lookup as a name given by a
// button.
void LoadAScene::ReloadAScene() { Start("E_Load_LCD", E_Load_LCD(world().scenes().active_scene_name())); }

void LoadAScene::Vexo_LoadMenuScene(int loadingScreen) {
  // The page is optional: without the canvas or its page manager, the menu still loads.
  if (engine::GameObject* canvas = world().find(kCanvasName))
    if (Menu_Manager* menu = canvas->get_component<Menu_Manager>()) menu->GoToOtherPageWithHisNumber(loadingScreen);
  Start("E_Load_LCD", E_Load_LCD(std::string(kMenuScene)));
}

void LoadAScene::LoadASceneWithThisNumber(int value) { Start("E_Load_LCD_With_Int", E_Load_LCD_With_Int(value)); }

// The name is taken by value so that the sequence owns its copy; a reference to the caller's
// string could dangle while the sequence is alive.
engine::Sequence LoadAScene::E_Load_LCD(std::string value) {
  engine::SceneManager& scenes = world().scenes();
  // load_scene_async throws for a name outside the build list; a button with a wrong
  // name must not stop the game.
  if (scenes.index_of(value) < 0) {
    engine::log::error("LoadAScene on '" + game_object().name + "': no scene named \"" + value +
                       "\" in the build list; staying on \"" + scenes.active_scene_name() + "\"");
    co_return;
  }
  std::shared_ptr<engine::SceneLoad> load = scenes.load_scene_async(value);
  load->allow_scene_activation = false;
  if (!load->is_done()) load->allow_scene_activation = true;
}

engine::Sequence LoadAScene::E_Load_LCD_With_Int(int value) {
  co_await engine::EndOfFrame{};
  co_await engine::EndOfFrame{};
  engine::SceneManager& scenes = world().scenes();
  // Indices start at zero: with 5 scenes, 0 to 4 pass and 5 is refused.
  if (value < 0 || value >= scenes.scene_count()) {
    engine::log::error("LoadAScene on '" + game_object().name + "': no scene with build index " +
                       std::to_string(value) + " (the build list has " + std::to_string(scenes.scene_count()) +
                       "); staying on \"" + scenes.active_scene_name() + "\"");
    co_return;
  }
  std::shared_ptr<engine::SceneLoad> load = scenes.load_scene_async(value);
  load->allow_scene_activation = false;
  if (!load->is_done()) load->allow_scene_activation = true;
}
