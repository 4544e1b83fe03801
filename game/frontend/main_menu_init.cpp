#include "game/frontend/main_menu_init.h"

#include <string>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/championship/championship_state.h"
#include "game/common/game_modes.h"
#include "game/common/pref_keys.h"
// objRef_MainMenu first: car_selection.h only declares it, and its field needs the type.
#include "game/frontend/obj_ref_main_menu.h"
#include "game/frontend/car_selection.h"
#include "game/frontend/menu_manager.h"
#include "game/race/stored_prefs.h"

VEXO_REGISTER_COMPONENT(MainMenuInit)

namespace {

void SetActiveIfSet(const engine::Ref<engine::GameObject>& o, bool active) {
  if (engine::GameObject* g = o.get()) g->set_active(active);
}

}  // namespace

void MainMenuInit::on_create() {
  start_sequence("Vexo_Init");
  engine::Ads::current().hide_banner();
}

void MainMenuInit::on_start() {
  RegisterAdHandlers();
  engine::Ads::current().load_interstitial();
  invoke("showBannerAds", 1.0f);
}

void MainMenuInit::RegisterAdHandlers() {
  // Every handler is empty; the menu registers the banner handlers first. Handlers pile up
  // over menu entries, which has no visible effect.
  engine::AdEvents& e = engine::Ads::current().events();
  e.add_empty_banner_handlers();
  e.add_empty_interstitial_handlers();
}

engine::Sequence MainMenuInit::Vexo_Init() {
  co_await engine::EndOfFrame{};

  if (championshipM* champ = championshipM::instance.get()) {
    champ->currentTrackInTheList = 0;
    champ->listScore.clear();
  } else {
    engine::log::debug("MainMenuInit on '" + game_object().name +
                       "': no championship manager yet; there is no championship progress to reset");
  }

  const std::string mode = RacePrefs::StoredMode(*this);
  if (RacePrefs::GetInt(*this, PrefKeys::WeAreOnTrack) != 1) {
    engine::log::debug("Start On hub Menu");
    OpenPage(kHubPage, btn_FirstHub.get());
  } else if (mode == GameMode::OnlineMultiPlayer) {
    OpenPage(kHubPage, btn_FirstHub.get());
  } else if (mode == GameMode::Championship) {
    OpenPage(kChampionshipPage, nullptr);
  } else {
    OpenPage(kCarSelectionPage, btn_FirstCarSelection.get());
    if (CarSelection* cars = world().find_component<CarSelection>()) cars->initCarSelection(0);
  }

  world().store().set_int(PrefKeys::WeAreOnTrack, 0);
  ShowModePanels(mode == GameMode::TimeTrial);
}

void MainMenuInit::OpenPage(int page, engine::Button* first) {
  if (Menu_Manager* menu = menuManager.get())
    menu->GoToOtherPageWithHisNumber(page);
  else
    engine::log::error("MainMenuInit on '" + game_object().name + "': field 'menuManager': no page manager is set; page " +
                       std::to_string(page) + " cannot be opened");
  if (!first) return;
  engine::EventSystem* events = eventSystem ? eventSystem.get() : engine::EventSystem::current(world());
  if (events) events->SetSelectedGameObject(&first->game_object());
}

void MainMenuInit::ShowModePanels(bool timeTrial) {
  SetActiveIfSet(leaderboard, timeTrial);
  SetActiveIfSet(leaderboardShadow, timeTrial);
  SetActiveIfSet(difficulty_01, !timeTrial);
  SetActiveIfSet(difficulty_02, !timeTrial);
  SetActiveIfSet(difficulty_03, !timeTrial);
  SetActiveIfSet(difficulty_04, !timeTrial);
}
