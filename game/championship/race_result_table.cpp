// The arcade result page's table of every car.
#include "game/championship/race_result_table.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// Finds the lap counter, creates one row per car the first time cars are registered, and from then
// on rewrites place, name and time in those rows each frame. A row is not tied to a car: the sort
// by finished state and place decides anew on every refresh which car row k shows, so texts and
// colours must be written in full each time. The per-car lists are read through a bounds-checked
// accessor, so a list shorter than the car list yields defaults.
VEXO_REGISTER_COMPONENT(RaceResultTable)

namespace {

std::string Where(const RaceResultTable& t) { return "RaceResultTable on '" + t.game_object().name + "': "; }


// Returns a copy, so the fallback may be a temporary. The sign test comes before the cast, because
// -1 as size_t would be a huge index.
template <class T>
T At(const std::vector<T>& list, int i, T fallback) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : fallback;
}

}  // namespace

// Example: places {2, 0, 1, 3} with only car 2 finished give the keys (1,2,0), (2,0,1), (0,1,2),
// (1,3,3) and so the order 2, 0, 3, 1.
std::vector<int> RaceResultTable::RaceOrder(const LapCounter& counter) {
  // (group, place, car): finished cars with a place, then racing cars with a place, then
  // cars that have no place yet.
  std::vector<std::tuple<int, int, int>> keys;
  const int cars = static_cast<int>(counter.carController.size());
  keys.reserve(static_cast<size_t>(cars));
  for (int i = 0; i < cars; ++i) {
    const int place = At(counter.carPosition, i, 0);
    const bool finished = At<bool>(counter.raceFinished, i, false);
    // The place is tested first, so a car flagged finished but without a place still goes to the
    // last group.
    const int group = place <= 0 ? 2 : finished ? 0 : 1;
    // Zero replaces the place in the last group, so negative places cannot influence the order
    // there. The car index as last element breaks ties the same way every frame.
    keys.emplace_back(group, group == 2 ? 0 : place, i);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<int> order;
  order.reserve(keys.size());
  for (const auto& key : keys) order.push_back(std::get<2>(key));
  return order;
}

void RaceResultTable::on_update() {
  if (!lapCounter)
    if (engine::GameObject* line = world().find(LapCounter::kObjectName)) lapCounter = line->get_component<LapCounter>();
  if (!lapCounter) return;
  const int cars = static_cast<int>(lapCounter->carController.size());
  if (cars == 0) return;  // the lap counter has not registered the grid yet
  // A failed build leaves rows_ empty, so it is tried again on the next frame.
  if (rows_.empty() && !BuildRows(cars)) return;
  Refresh();
}

engine::Text* RaceResultTable::ColumnText(const engine::GameObject& row, int column) {
  const auto& children = row.children();
  return column >= 0 && column < static_cast<int>(children.size())
             ? children[static_cast<size_t>(column)]->get_component<engine::Text>()
             : nullptr;
}

std::string RaceResultTable::RowTemplateProblem(const engine::Ref<engine::GameObject>& content,
                                                const engine::TemplateRef& rowTemplate) {
  if (!content) return "field 'objScoreContent' is empty";
  // This check must stay ahead of the loop, which dereferences the template's root.
  if (!rowTemplate) return "field 'objScore': template \"" + rowTemplate.path + "\" is not loaded";
  for (int column = 0; column < kColumns; ++column)
    if (!ColumnText(*rowTemplate.root, column))
      return "field 'objScore': template \"" + rowTemplate.path + "\" needs " + std::to_string(kColumns) +
             " children with a Text each (place, name, time, points); child " + std::to_string(column) + " has none";
  return {};
}

bool RaceResultTable::BuildRows(int count) {
  auto report = [this](const std::string& problem) {
    if (!setupReported_) engine::log::error(Where(*this) + problem + "; no result table");
    setupReported_ = true;
    return false;
  };
  if (const std::string problem = RowTemplateProblem(objScoreContent, objScore); !problem.empty())
    return report(problem);
  const engine::GameObject& row = *objScore.root;
  // Kept because Refresh recolours rows as cars change places. The dereference relies on the
  // column check above.
  cpuNameColor_ = ColumnText(row, kName)->color;

  for (int k = 0; k < count; ++k) {
    engine::GameObject& made = world().instantiate(row, objScoreContent.get());
    made.name = std::to_string(k + 1);
    // Rows are anchored at the top of the content; a layout group, when the content has
    // one, places them the same way.
    if (auto* rect = made.get_component<engine::RectTransform>()) rect->anchoredPosition.y = -kRowHeight * k;
    // Cleared once here, since Refresh does not touch this column.
    if (engine::Text* points = ColumnText(made, kPoints)) points->text.clear();
    rows_.push_back(&made);
  }
  return true;
}

void RaceResultTable::Refresh() {
  const LapCounter& counter = *lapCounter;
  const std::vector<int> order = RaceOrder(counter);
  // The car count may differ from the one the rows were built for; surplus rows keep their text
  // and surplus cars are not shown.
  for (size_t k = 0; k < rows_.size() && k < order.size(); ++k) {
    engine::GameObject* row = rows_[k].get();
    if (!row) continue;
    const int car = order[k];
    // The row number is shown rather than the stored place, so shared or skipped places still read
    // 1, 2, 3.
    if (engine::Text* place = ColumnText(*row, kPlace))
      place->text = At(counter.carPosition, car, 0) > 0 ? std::to_string(k + 1) : "-";
    if (engine::Text* name = ColumnText(*row, kName)) {
      bool human = false;
      name->text = CarName(car, human);
      name->color = human ? playerColor : cpuNameColor_;
    }
    if (engine::Text* time = ColumnText(*row, kTime)) {
      const bool finished = At<bool>(counter.raceFinished, car, false);
      time->text = LapCounter::RaceClockText(finished ? At(counter.carTime, car, 0.0f) : counter.Timer);
    }
  }
}

std::string RaceResultTable::CarName(int index, bool& human) const {
  human = index == 0 || (index == 1 && !lapCounter->player2IsManageByCPU);
  if (human) return stringForPlayerText + std::to_string(index + 1);
  // An empty car reference falls through to the numbered label, for example "CPU 4" for index 3.
  if (useCarName)
    if (const CarController* car = At(lapCounter->carController, index, engine::Ref<CarController>()).get())
      return car->game_object().name;
  return stringForCPUText + " " + std::to_string(index + 1);
}
