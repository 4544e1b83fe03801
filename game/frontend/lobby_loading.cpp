// The hand-over to the race: the online mode stored, the track loaded.
#include <algorithm>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/game_modes.h"
#include "game/common/pref_keys.h"
#include "game/frontend/lobby.h"
#include "game/frontend/main_menu.h"  // UIButtons refers to it
#include "game/frontend/ui_buttons.h"

namespace {

// As the menu's track load: the scene reports 0.9 once prepared, then is let in.
constexpr float kPreparedProgress = 0.9f;
constexpr float kLoadFailedSeconds = 2.0f;

}  // namespace

void Lobby::BeginLoading(online::Session& s) {
  loading_ = true;
  const std::string scene = s.setup().track_scene;
  if (world().scenes().index_of(scene) < 0) {
    // The content hash should make this impossible; a track missing here must not strand the others.
    engine::log::error("Lobby on '" + game_object().name + "': the race is on \"" + scene +
                       "\", which is not in this game's build list; leaving the session");
    EndSession("The race's track \"" + scene + "\" is not installed here.");
    return ShowPage(kPageOnline);
  }
  world().store().set_string(PrefKeys::Which_GameMode, GameMode::OnlineMultiPlayer);
  ShowPage(kPageLoading);
  if (engine::Text* t = txt_Loading.get()) t->text = UIButtons::LoadingReadout(0.0f);
  if (!start_sequence("LoadTrack", LoadTrack(scene)))
    engine::log::error("Lobby on '" + game_object().name + "': cannot load the track while its object is inactive");
}

engine::Sequence Lobby::LoadTrack(std::string scene) {
  co_await engine::EndOfFrame{};  // the loading page is drawn before the work starts
  std::shared_ptr<engine::SceneLoad> load = world().scenes().load_scene_async(scene);
  load->allow_scene_activation = false;
  // The frame that activates the track replaces this scene, and this sequence with it.
  while (!load->is_done() && !load->failed()) {
    const float reported = load->progress();
    if (engine::Text* t = txt_Loading.get())
      t->text = UIButtons::LoadingReadout(std::clamp(reported / kPreparedProgress, 0.0f, 1.0f));
    if (reported >= kPreparedProgress) load->allow_scene_activation = true;
    co_await engine::NextFrame{};
  }
  if (!load->failed()) co_return;
  if (engine::Text* t = txt_Loading.get()) t->text = "This track could not be loaded";
  EndSession("The track \"" + scene + "\" could not be loaded.");
  co_await engine::WaitForSeconds{kLoadFailedSeconds};
  ShowPage(kPageOnline);
}
