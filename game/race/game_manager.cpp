// The race manager's creation and start, its pause flag, the default bindings
// and the in-race advertising.

#include "game/race/game_manager.h"

#include <string>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "game/common/pref_keys.h"
#include "game/online/online_race.h"
#include "game/race/stored_prefs.h"

VEXO_REGISTER_COMPONENT(Game_Manager)

engine::Ref<Game_Manager> Game_Manager::instance;

namespace {

/// Page of the track interface shown while the race manager is created.
constexpr int kPageCreated = 7;

}  // namespace

std::string Game_Manager::Where() const { return "Game_Manager on '" + game_object().name + "': "; }

bool Game_Manager::check_fields(std::string& field, std::string& problem) const {
  if (!inventoryItemList) {
    field = "inventoryItemList";
    problem = "the global preferences asset is required";
    return false;
  }
  if (inventoryItemList->inventoryItem.empty()) {
    field = "inventoryItemList";
    problem = "the global preferences asset '" + inventoryItemList.path + "' needs entry 0";
    return false;
  }
  // The camera assignment always looks at the second car of the list.
  if (howManyCarsInRace < 2) {
    field = "howManyCarsInRace";
    problem = "needs at least 2 grid slots, has " + std::to_string(howManyCarsInRace);
    return false;
  }
  return true;
}

bool Game_Manager::TestModeActive() const {
  if (!inventoryItemList || inventoryItemList->inventoryItem.empty()) {
    engine::log::error(Where() + "field 'inventoryItemList': no global preferences with an entry 0; test mode is off");
    return false;
  }
  return inventoryItemList->inventoryItem[0].b_TestMode;
}

// ---------------------------------------------------------------- creation and start

void Game_Manager::on_create() {
  engine::Store& store = world().store();
  store.set_int(PrefKeys::WeAreOnTrack, 1);
  if (autopilotEveryRace) b_AutopilotPlayer1 = true;

  testMode_ = TestModeActive();
  if (canvas_MainMenu && !testMode_ && !b_TuningZone) canvas_MainMenu->GoToOtherPageWithHisNumber(kPageCreated);

  // The first race manager of the scene stays; a second one removes its object at the end
  // of the frame, and the steps below still run on it.
  Game_Manager* current = instance.get();
  if (!current || current->is_destroyed())
    instance = this;
  else if (current != this)
    world().destroy(game_object());

  // All the bindings, or the missing ones of a first run cut short (one transaction).
  DefaultInputs::EnsureDefaultBindings(store, defaultInputsValues.get());

  if (!countdown) countdown = game_object().get_component<Countdown>();
  if (!lapcounter)
    if (engine::GameObject* line = world().find(LapCounter::kObjectName)) lapcounter = line->get_component<LapCounter>();

  if (testMode_) {
    const engine::TemplateRef& canvas = inventoryItemList->inventoryItem[0].Canvas_TestMode;
    if (canvas) world().instantiate(*canvas.root).name = "Canvas_TestMode";
  }
}

void Game_Manager::on_start() {
  if (lapcounter) {
    const std::string text = "Lap 1/" + std::to_string(lapcounter->lapNumber);
    for (const auto& display : {Player1LapCounter, Player2LapCounter})
      if (display) {
        if (auto* t = display->get_component<engine::Text>())
          t->text = text;
        else
          engine::log::error(Where() + "lap display '" + display->name + "' has no Text");
      }
  }

  if (inventoryItemCar) b_UseCountdown = inventoryItemCar->b_Countdown;

  if (!RacePrefs::IsOnline(*this)) {
    if (testMode_ || b_TuningZone)
      TestStart();
    else
      InitGame();
  } else if (!testMode_ && !b_TuningZone) {
    // The online race builds the grid itself, on the race's first frame.
    online::OnlineRace::AttachTo(*this);
  }

  RegisterAdHandlers();
  engine::Ads::current().load_banner(engine::BannerSize::Standard, engine::BannerPosition::Bottom);
  start_sequence("loadBannerAds", loadBannerAds());
}

// ---------------------------------------------------------------- pause and bindings

void Game_Manager::Pause() { b_Pause = !b_Pause; }

void Game_Manager::DefaultInputsParameters() {
  DefaultInputs::DefaultInputsParameters(world().store(), defaultInputsValues.get());
}

void Game_Manager::InputsData() {
  if (!defaultInputsValues) {
    engine::log::error(Where() + "field 'defaultInputsValues': no default binding asset is set; nothing written");
    return;
  }
  DefaultInputs::InputsData(world().store(), *defaultInputsValues.get());
}

void Game_Manager::InputsNoData() { DefaultInputs::InputsNoData(world().store()); }

// ---------------------------------------------------------------- advertising

void Game_Manager::RegisterAdHandlers() {
  // The race registers every handler with an empty body; repeated registration over
  // several races has no visible effect. Interstitial handlers first, then banner ones.
  engine::AdEvents& e = engine::Ads::current().events();
  e.add_empty_interstitial_handlers();
  e.add_empty_banner_handlers();
}

engine::Sequence Game_Manager::loadBannerAds() {
  co_await engine::WaitForSeconds{0.5f};
  engine::Ads::current().display_banner();
}

void Game_Manager::showAds() {
  engine::Ads& ads = engine::Ads::current();
  if (!ads.is_interstitial_ready()) return;
  ads.show_interstitial();
  ads.load_interstitial();
}
