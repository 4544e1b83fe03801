/*
 * Reads the championship singleton and the world's result page to tell when a championship is
 * over, ranks its scores, and taps Return on the pages between races. The free functions keep no
 * state of their own, and table() only formats what standings() returns. PagePresser works frame
 * by frame: it releases last frame's key, refreshes its cached references, then times how long a
 * page has been up. It asks finished() as well, so the last result page does not itself earn a
 * press.
 */
#include "apps/championship_run.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/championship/championship_state.h"
#include "game/championship/menu_transition.h"
#include "game/championship/time_result.h"
#include "game/race/game_manager.h"
#include "game/vehicle/car_controller.h"

namespace championship_run {

namespace {

/// The championship result page's screen, when it is up.
TimeResult* shown_result_page(engine::World& world) {
  engine::GameObject* page = world.find(TimeResult::kChampionshipPage);
  if (!page || !page->active_in_hierarchy()) return nullptr;
  return page->get_component<TimeResult>();
}

}  // namespace

bool finished(engine::World& world) {
  championshipM* champ = championshipM::instance.get();
  TimeResult* page = shown_result_page(world);
  if (!champ || !page || !page->b_btn_NextTrack || !champ->champInventory) return false;
  const auto& list = champ->champInventory->listOfChampionship;
  const int s = champ->currentSelectedChampionship;
  if (s < 0 || s >= static_cast<int>(list.size())) return false;
  // The index has to move past the last scene: with 3 scenes, 2 is still running and 3 is
  // finished.
  return champ->currentTrackInTheList >= static_cast<int>(list[static_cast<size_t>(s)].scenesName.size());
}

std::vector<Standing> standings(engine::World& world) {
  std::vector<Standing> out;
  championshipM* champ = championshipM::instance.get();
  if (!champ) return out;
  // Slot indices are sorted instead of the scores, so each total still leads to its car: scores
  // 10, 20, 20 give the order 2, 1, 0.
  std::vector<int> order(champ->listScore.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Highest total first; equal totals list the higher grid slot first, as the standings page does.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int ta = champ->listScore[static_cast<size_t>(a)], tb = champ->listScore[static_cast<size_t>(b)];
    return ta != tb ? ta > tb : a > b;
  });
  const Game_Manager* gm = Game_Manager::instance.get();
  (void)world;
  for (size_t k = 0; k < order.size(); ++k) {
    const int c = order[k];
    Standing s;
    s.place = static_cast<int>(k) + 1;
    s.points = champ->listScore[static_cast<size_t>(c)];
    // Stays null without a race manager or when the score list is longer than the car list; the
    // row then shows only its slot number.
    const CarController* car =
        gm && c < static_cast<int>(gm->list_Cars.size()) ? gm->list_Cars[static_cast<size_t>(c)].get() : nullptr;
    if (car) {
      s.car = car->game_object().name;
      if (!Game_Manager::IsComputerDriven(*car))
        s.driver = "player";
      else
        s.driver = car->playerNumber == 1 && gm->b_AutopilotPlayer1 ? "autopilot" : "computer";
    } else {
      s.car = "slot " + std::to_string(c + 1);
      s.driver = "-";
    }
    out.push_back(s);
  }
  return out;
}

std::string table(engine::World& world) {
  const std::vector<Standing> rows = standings(world);
  if (rows.empty()) return "no championship standings\n";
  std::string out = "place  car                   driver    points\n";
  char line[160];
  for (const Standing& s : rows) {
    std::snprintf(line, sizeof line, "%-6d %-21s %-9s %d\n", s.place, s.car.c_str(), s.driver.c_str(), s.points);
    out += line;
  }
  return out;
}

// held_ is kept on purpose: the next begin_frame still has to release a Return pressed before the
// unload.
void PagePresser::scene_unloading(engine::World&) {
  shown_for_ = 0.0f;
  watched_ = {};
}

void PagePresser::Gather(engine::World& world) {
  const auto& objects = world.objects();
  const engine::Handle newest = objects.empty() ? engine::Handle{} : objects.back()->handle();
  // The gathered flag matters for an empty world, whose zero count and default handle equal those
  // of a fresh Watched.
  if (watched_.gathered && watched_.objects == objects.size() && watched_.newest == newest) return;
  watched_ = {};
  watched_.gathered = true;
  watched_.objects = objects.size();
  watched_.newest = newest;
  // Inactive objects are kept too, since switching one on changes neither the count nor the newest
  // handle and so triggers no new gathering.
  for (const auto& o : objects) {
    if (o->name == TimeResult::kChampionshipPage) watched_.resultPages.emplace_back(o.get());
    if (MenuTransition* t = o->get_component<MenuTransition>()) watched_.transitions.emplace_back(t);
  }
}

TimeResult* PagePresser::ShownResultPage() const {
  for (const auto& ref : watched_.resultPages)
    if (engine::GameObject* page = ref.get(); page && page->active_in_hierarchy() && !page->is_destroyed())
      return page->get_component<TimeResult>();
  return nullptr;
}

MenuTransition* PagePresser::ActiveTransition() const {
  for (const auto& ref : watched_.transitions)
    if (MenuTransition* t = ref.get()) {
      const engine::GameObject& o = t->game_object();
      if (o.active_in_hierarchy() && !o.is_destroyed() && !t->is_destroyed()) return t;
    }
  return nullptr;
}

void PagePresser::begin_frame(engine::World& world) {
  engine::Input& input = world.input();
  // Releasing comes before the early returns below, so a press lasts one frame even if its page
  // has gone.
  if (held_) {
    input.set_key(engine::KeyCode::Return, false);
    held_ = false;
  }
  Gather(world);
  const MenuTransition* transition = ActiveTransition();
  const bool between = transition && !transition->b_isMainMenu && !transition->b_isLoadingTrack;
  const bool on_page = (ShownResultPage() && !finished(world)) || between;
  if (!on_page) {
    shown_for_ = 0.0f;
    return;
  }
  shown_for_ += world.delta_time();
  if (shown_for_ < kPressAfter) return;
  input.set_key(engine::KeyCode::Return, true);
  held_ = true;
  // Restarting the count gives a page that stays up another press after a further kPressAfter
  // seconds.
  shown_for_ = 0.0f;
}

}  // namespace championship_run
