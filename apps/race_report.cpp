/*
 * Follows a race while it runs and turns it into results for people and scripts. end_frame
 * compares each car's lap count and respawn flag with the copy kept in cars_ and books the
 * changes, so it has to run every frame. results joins those records with the places, times and
 * finish flags the lap counter holds at the moment of the call, and table and write_results format
 * what it returns. The vectors share one index, the grid slot, but may differ in length, hence the
 * bounds checks. Results must be fetched before the scene is unloaded, as that clears cars_.
 */
#include "apps/race_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/scene/scene_manager.h"
#include "game/frontend/menu_manager.h"
#include "game/online/online_race.h"
#include "game/progress/lap_counter.h"
#include "game/race/game_manager.h"
#include "game/vehicle/car_controller.h"

namespace {

// The game manager's own counter is preferred; the search through the world serves scenes without
// one. The result is null when neither has a counter, and callers test for that.
LapCounter* lap_counter(engine::World& world) {
  Game_Manager* gm = Game_Manager::instance.get();
  if (gm && gm->lapcounter) return gm->lapcounter.get();
  return world.find_component<LapCounter>();
}

std::string clock(float seconds) { return seconds > 0.0f ? LapCounter::RaceClockText(seconds) : "-"; }

/// Seconds rounded to the millisecond the race clock shows; null when not reached.
nlohmann::json seconds_or_null(float seconds) {
  if (seconds <= 0.0f) return nullptr;
  // Widening to double before rounding keeps the JSON short: 83.4567 becomes 83457 and then
  // 83.457, where a float would bring stray digits along.
  return std::round(static_cast<double>(seconds) * 1000.0) / 1000.0;
}

}  // namespace

void RaceReport::end_frame(engine::World& world) {
  LapCounter* lc = lap_counter(world);
  if (!lc) return;
  // The list only grows here, so records already begun keep their slot.
  if (cars_.size() < lc->carLap.size()) cars_.resize(lc->carLap.size());
  for (size_t i = 0; i < lc->carLap.size() && i < lc->carController.size(); ++i) {
    CarWatch& w = cars_[i];
    const int lap = lc->carLap[i];
    if (lap != w.lap) {
      // A lap ends when the count moves on; the first count is the start line at the start.
      if (w.lap > 0) {
        // Say the count goes from 0 to 1 at Timer 2.0 and to 2 at 62.5: the first change only sets
        // lap_start, the second books a lap of 60.5 s, which becomes the best because 0 stands for
        // none.
        const float t = lc->Timer - w.lap_start;
        if (w.best_lap == 0.0f || t < w.best_lap) w.best_lap = t;
        ++w.laps;
      }
      w.lap = lap;
      w.lap_start = lc->Timer;
    }
    if (CarController* car = lc->carController[i].get()) {
      // The flag can stay set for many frames, so only its change from false to true counts as a
      // respawn. The old value must be overwritten after this test, not before.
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
  // Without this flag a grid of empty slots would pass for a finished race, since the loop would
  // meet no car still driving.
  bool any = false;
  for (size_t i = 0; i < lc->raceFinished.size() && i < lc->carController.size(); ++i) {
    if (!lc->carController[i]) continue;  // an empty grid slot
    any = true;
    if (!lc->raceFinished[i]) return false;
  }
  return any;
}

std::vector<RaceReport::CarResult> RaceReport::results(engine::World& world) const {
  LapCounter* lc = lap_counter(world);
  if (!lc) return {};
  std::vector<size_t> order;
  for (size_t i = 0; i < lc->carController.size(); ++i)
    if (lc->carController[i]) order.push_back(i);
  auto place_of = [&](size_t i) { return i < lc->carPosition.size() ? lc->carPosition[i] : 0; };
  // Place 0 means unranked and is given a huge key to sort last. Slots 0, 1 and 2 with places 2, 0
  // and 1 come out as 2, 0, 1; cars with equal places stay in grid order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    auto key = [](int p) { return p == 0 ? 1 << 30 : p; };
    return key(place_of(a)) < key(place_of(b));
  });
  const Game_Manager* gm = Game_Manager::instance.get();
  const online::OnlineRace* onlineRace = online::OnlineRace::Of(world);
  std::vector<CarResult> out;
  for (size_t i : order) {
    const CarController& car = *lc->carController[i];
    // A car that end_frame has not sampled yet gets an empty record instead of a read past the
    // end.
    const CarWatch w = i < cars_.size() ? cars_[i] : CarWatch{};
    CarResult r;
    r.place = place_of(i);
    r.car = car.game_object().name;
    if (!Game_Manager::IsComputerDriven(car))
      r.driver = "player";
    else
      r.driver = car.playerNumber == 1 && gm && gm->b_AutopilotPlayer1 ? "autopilot" : "computer";
    // Online, a player's car goes by the player's name, on autopilot or handed to the computer
    // too: every machine prints the same table.
    if (onlineRace && i < onlineRace->humanSlots.size() && onlineRace->humanSlots[i])
      r.driver = onlineRace->DriverName(static_cast<int>(i));
    r.finished = i < lc->raceFinished.size() && lc->raceFinished[i];
    // The time is taken over only for a finished car; otherwise it stays 0, which prints as a dash
    // or null.
    r.race_time = r.finished && i < lc->carTime.size() ? lc->carTime[i] : 0.0f;
    r.best_lap = w.best_lap;
    r.respawns = w.respawns;
    r.laps = w.laps;
    if (const CarAI* ai = car.carAI.get()) {
      r.contacts = ai->carContacts;
      r.longest_roll_back = ai->longestRollBack;
    }
    out.push_back(r);
  }
  return out;
}

std::string RaceReport::table(engine::World& world) const {
  if (!lap_counter(world)) return "no race in this scene\n";
  std::string out = "place  car                   driver    race time   best lap    respawns\n";
  char line[200];
  for (const CarResult& r : results(world)) {
    // The widths match the heading, and a longer name pushes the rest of its line to the right.
    // The clock strings are temporaries that live until the call ends, so their pointers hold long
    // enough.
    std::snprintf(line, sizeof line, "%-6d %-21s %-9s %-11s %-11s %d\n", r.place, r.car.c_str(), r.driver.c_str(),
                  clock(r.race_time).c_str(), clock(r.best_lap).c_str(), r.respawns);
    out += line;
  }
  return out;
}

void RaceReport::write_results(engine::World& world, const std::string& path) const {
  // ordered_json writes the keys in the order they are added; the plain json type would sort them
  // by name.
  nlohmann::ordered_json cars = nlohmann::ordered_json::array();
  for (const CarResult& r : results(world)) {
    nlohmann::ordered_json car;
    car["place"] = r.place;
    car["car"] = r.car;
    car["driver"] = r.driver;
    car["race_time"] = seconds_or_null(r.race_time);
    car["best_lap"] = seconds_or_null(r.best_lap);
    car["respawns"] = r.respawns;
    car["finished"] = r.finished;
    car["laps"] = r.laps;
    car["contacts"] = r.contacts;
    // Rounded here rather than through seconds_or_null, because 0 is a real value for this field
    // and must not turn into null.
    car["longest_roll_back"] = std::round(static_cast<double>(r.longest_roll_back) * 1000.0) / 1000.0;
    cars.push_back(std::move(car));
  }
  nlohmann::ordered_json doc;
  doc["scene"] = world.scenes().active_scene_name();
  doc["cars"] = std::move(cars);
  std::ofstream out(path);
  // A failed open leaves the stream in its fail state, so the write is skipped and the next test
  // reports both kinds of failure.
  if (out) out << doc.dump(2) << "\n";
  if (!out) throw engine::DataError(path + ": cannot write the race results");
}
