/*
 * Fills the results page from the race's lap counter on each update. The first update that finds
 * cars instantiates one row per car; later ones only rewrite texts and colours. A row stands for a
 * place, not a car, so the car it shows can change while the race runs. The buttons pass through
 * to the scene's OnlineRace.
 */
#include "game/online/online_race_results.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/championship/race_result_table.h"
#include "game/online/online_race.h"
#include "game/race/game_manager.h"

VEXO_REGISTER_COMPONENT(online::OnlineRaceResults)

namespace online {

namespace {

using Table = RaceResultTable;

void Set(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (t && t->text != text) t->text = text;
}

}  // namespace

// Makes the rows once and returns false when the template or its parent is unusable. rows_ then
// stays empty and on_update() tries again each time, so setupReported_ holds the log to one line.
bool OnlineRaceResults::BuildRows(int count) {
  auto report = [this](const std::string& problem) {
    if (!setupReported_)
      engine::log::error("OnlineRaceResults on '" + game_object().name + "': " + problem + "; no result table");
    setupReported_ = true;
    return false;
  };
  if (const std::string problem = RaceResultTable::RowTemplateProblem(objScoreContent, objScore); !problem.empty())
    return report(problem);
  const engine::GameObject& row = *objScore.root;
  // Taken from the template before any row is recoloured, so a row that showed a player can return
  // to this colour when a computer car moves into it.
  cpuNameColor_ = Table::ColumnText(row, Table::kName)->color;
  for (int k = 0; k < count; ++k) {
    engine::GameObject& made = world().instantiate(row, objScoreContent.get());
    made.name = std::to_string(k + 1);
    if (auto* rect = made.get_component<engine::RectTransform>())
      rect->anchoredPosition.y = -RaceResultTable::kRowHeight * static_cast<float>(k);
    if (engine::Text* points = Table::ColumnText(made, Table::kPoints)) points->text.clear();
    rows_.push_back(&made);
  }
  return true;
}

void OnlineRaceResults::on_update() {
  // Done once, so the page does not pull the selection back to the leave button after the player
  // has moved it.
  if (!focused_ && btn_Leave) {
    focused_ = true;
    if (engine::EventSystem* events = engine::EventSystem::current(world())) {
      events->SetSelectedGameObject(btn_Leave.get());
      events->submitButton = "Submit";
    }
  }
  const OnlineRace* race = OnlineRace::Of(world());
  if (!race) return;
  // A failure outranks the other two titles, and the running title remains only while the race is
  // neither failed nor over.
  Set(txt_Title, !race->failureText.empty() ? kStoppedTitle : race->raceOver ? kFinalTitle : kRacingTitle);
  Set(txt_Message, race->failureText);

  const Game_Manager* gm = race->Manager();
  const LapCounter* counter = gm ? gm->lapcounter.get() : nullptr;
  // Title and message are already set at this point, so a race that stops before it has any cars
  // still shows its line.
  if (!counter || counter->carController.empty()) return;
  const int cars = static_cast<int>(counter->carController.size());
  if (rows_.empty() && !BuildRows(cars)) return;

  const std::vector<int> order = RaceResultTable::RaceOrder(*counter);
  // k is the place and order[k] the car: with an order of 2, 0, 1 the first row shows car 2 as
  // place 1. The loop stops at the shorter of the two lists.
  for (size_t k = 0; k < rows_.size() && k < order.size(); ++k) {
    engine::GameObject* row = rows_[k].get();
    if (!row) continue;
    const int car = order[k];
    const size_t c = static_cast<size_t>(car);
    // A car with no position above zero gets a dash instead of a number.
    const bool placed = c < counter->carPosition.size() && counter->carPosition[c] > 0;
    const bool finished = c < counter->raceFinished.size() && counter->raceFinished[c];
    if (engine::Text* t = Table::ColumnText(*row, Table::kPlace)) t->text = placed ? std::to_string(k + 1) : "-";
    if (engine::Text* t = Table::ColumnText(*row, Table::kName)) {
      const bool human = c < race->humanSlots.size() && race->humanSlots[c];
      t->text = race->DriverName(car);
      // Set on both branches because the row may have held the other kind of driver on the
      // previous update.
      t->color = human ? playerColor : cpuNameColor_;
    }
    if (engine::Text* t = Table::ColumnText(*row, Table::kTime))
      t->text = finished ? LapCounter::RaceClockText(counter->carTime[c]) : "racing";
  }
}

void OnlineRaceResults::LeaveRace() {
  if (OnlineRace* race = OnlineRace::Of(world())) {
    race->LeaveRace();
    return;
  }
  // No race on this scene (opened by hand): back to the menu.
  engine::SceneManager& scenes = world().scenes();
  if (scenes.index_of(OnlineRace::kMenuScene) >= 0) scenes.load_scene(OnlineRace::kMenuScene);
}

void OnlineRaceResults::ResumeRace() {
  if (OnlineRace* race = OnlineRace::Of(world())) race->ResumeRace();
}

}  // namespace online
