// The championship points: one race's points added to the totals, and the
// standings handed to the results screen.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/championship/championship_state.h"
#include "game/championship/time_result.h"
#include "game/progress/lap_counter.h"
#include "game/race/game_manager.h"

namespace {

std::string Where(const championshipM& m) { return "championshipM on '" + m.game_object().name + "': "; }

/// Number of grid slots of the race: the race manager's car list, or the lap counter's
/// when the scene has no race manager; -1 when neither is there.
int GridSize(engine::World& world) {
  if (engine::GameObject* o = world.find(Game_Manager::kObjectName))
    if (const Game_Manager* manager = o->get_component<Game_Manager>())
      return static_cast<int>(manager->list_Cars.size());
  if (engine::GameObject* o = world.find(LapCounter::kObjectName))
    if (const LapCounter* counter = o->get_component<LapCounter>())
      return static_cast<int>(counter->carController.size());
  return -1;
}

}  // namespace

void championshipM::AddPointsAndRank(const std::vector<int>& listCarPosition, const std::vector<int>& listPoints,
                                     int carCount, std::vector<int>& cars, std::vector<int>& totals) {
  cars.clear();
  totals.clear();
  if (listScore.empty()) listScore.assign(static_cast<size_t>(std::max(carCount, 0)), 0);

  if (listPoints.size() != listCarPosition.size())
    engine::log::error(Where(*this) + "the race gives " + std::to_string(listCarPosition.size()) + " cars but " +
                       std::to_string(listPoints.size()) + " points; only the places with both are scored");
  const size_t places = std::min(listCarPosition.size(), listPoints.size());
  for (size_t k = 0; k < places; ++k) {
    const int car = listCarPosition[k];
    if (car < 0 || car >= static_cast<int>(listScore.size())) {
      engine::log::error(Where(*this) + "field 'listScore': car " + std::to_string(car) + " of place " +
                         std::to_string(k + 1) + " has no total (" + std::to_string(listScore.size()) +
                         " cars); its points are skipped");
      continue;
    }
    listScore[static_cast<size_t>(car)] += listPoints[k];
  }

  // One record per car of the race, by car index; a car without a total was reported above.
  std::vector<carPositionCompare> records;
  const size_t count = std::min(listCarPosition.size(), listScore.size());
  records.reserve(count);
  for (size_t i = 0; i < count; ++i) records.push_back({static_cast<int>(i), listScore[i]});
  // Ascending and stable, then reversed: highest total first and, among equal totals, the
  // higher car index first, so a human who only ties a computer car for the lead does not
  // take the championship.
  std::stable_sort(records.begin(), records.end(),
                   [](const carPositionCompare& a, const carPositionCompare& b) { return a.CompareTo(&b) < 0; });
  std::reverse(records.begin(), records.end());

  cars.reserve(records.size());
  totals.reserve(records.size());
  for (const carPositionCompare& r : records) {
    cars.push_back(r.car);
    totals.push_back(r.total);
  }
}

void championshipM::Vexo_CalculateResult(const std::vector<int>& listCarPosition, const std::vector<int>& listPoints) {
  int carCount = 0;
  if (listScore.empty()) {
    carCount = GridSize(world());
    if (carCount < 0) {
      carCount = static_cast<int>(listCarPosition.size());
      engine::log::error(Where(*this) + "field 'listScore': no '" + std::string(Game_Manager::kObjectName) +
                         "' race manager nor '" + std::string(LapCounter::kObjectName) +
                         "' lap counter to count the grid; the totals are sized from the race's " +
                         std::to_string(carCount) + " results");
    }
  }
  std::vector<int> cars;
  std::vector<int> totals;
  AddPointsAndRank(listCarPosition, listPoints, carCount, cars, totals);

  engine::GameObject* page = world().find(TimeResult::kChampionshipPage);
  TimeResult* result = page ? page->get_component<TimeResult>() : nullptr;
  if (!result) {
    engine::log::error(Where(*this) + "no active object '" + std::string(TimeResult::kChampionshipPage) +
                       "' with a TimeResult; the standings are not shown");
    return;
  }
  result->Vexo_NextTrackOrRestartChampionship_Part2(cars, totals);
}
