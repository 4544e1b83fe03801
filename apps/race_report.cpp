#include "apps/race_report.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/world.h"
#include "game/frontend/menu_manager.h"
#include "game/progress/lap_counter.h"
#include "game/race/game_manager.h"
#include "game/vehicle/car_controller.h"

namespace {

LapCounter* lap_counter(engine::World& world) {
  Game_Manager* gm = Game_Manager::instance.get();
  if (gm && gm->lapcounter) return gm->lapcounter.get();
  return world.find_component<LapCounter>();
}

std::string clock(float seconds) { return seconds > 0.0f ? LapCounter::RaceClockText(seconds) : "-"; }

}  // namespace

void RaceReport::end_frame(engine::World& world) {
  LapCounter* lc = lap_counter(world);
  if (!lc) return;
  if (cars_.size() < lc->carLap.size()) cars_.resize(lc->carLap.size());
  for (size_t i = 0; i < lc->carLap.size() && i < lc->carController.size(); ++i) {
    CarWatch& w = cars_[i];
    const int lap = lc->carLap[i];
    if (lap != w.lap) {
      // A lap ends when the count moves on; the first count is the start line at the start.
      if (w.lap > 0) {
        const float t = lc->Timer - w.lap_start;
        if (w.best_lap == 0.0f || t < w.best_lap) w.best_lap = t;
      }
      w.lap = lap;
      w.lap_start = lc->Timer;
    }
    if (CarController* car = lc->carController[i].get()) {
      if (car->b_CarIsRespawning && !w.respawning) ++w.respawns;
      w.respawning = car->b_CarIsRespawning;
    }
  }
}

bool RaceReport::result_page_shown(engine::World&) {
  Game_Manager* gm = Game_Manager::instance.get();
  if (!gm || !gm->canvas_MainMenu) return false;
  // 6: arcade results, 9: time-trial name entry, 12: championship results.
  const int page = gm->canvas_MainMenu->CurrentPage;
  return page == 6 || page == 9 || page == 12;
}

bool RaceReport::all_cars_finished(engine::World& world) {
  LapCounter* lc = lap_counter(world);
  if (!lc || lc->raceFinished.empty()) return false;
  bool any = false;
  for (size_t i = 0; i < lc->raceFinished.size() && i < lc->carController.size(); ++i) {
    if (!lc->carController[i]) continue;  // an empty grid slot
    any = true;
    if (!lc->raceFinished[i]) return false;
  }
  return any;
}

std::string RaceReport::table(engine::World& world) const {
  LapCounter* lc = lap_counter(world);
  if (!lc) return "no race in this scene\n";
  struct Row {
    int place;
    size_t index;
  };
  std::vector<Row> rows;
  for (size_t i = 0; i < lc->carController.size(); ++i)
    if (lc->carController[i]) rows.push_back({i < lc->carPosition.size() ? lc->carPosition[i] : 0, i});
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    auto key = [](int p) { return p == 0 ? 1 << 30 : p; };
    return key(a.place) < key(b.place);
  });
  std::string out = "place  car                   driver    race time   best lap    respawns\n";
  char line[200];
  for (const Row& r : rows) {
    CarController* car = lc->carController[r.index].get();
    const bool human = !Game_Manager::IsComputerDriven(*car);
    const float race = r.index < lc->carTime.size() ? lc->carTime[r.index] : 0.0f;
    const CarWatch w = r.index < cars_.size() ? cars_[r.index] : CarWatch{};
    std::snprintf(line, sizeof line, "%-6d %-21s %-9s %-11s %-11s %d\n", r.place,
                  car->game_object().name.c_str(), human ? "player" : "computer", clock(race).c_str(),
                  clock(w.best_lap).c_str(), w.respawns);
    out += line;
  }
  return out;
}
