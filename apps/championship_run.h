#pragma once
// Running a championship from the command line: the end condition of
// `--until championship-finished`, the standings table printed after it, and
// the autopilot's hand on the result pages (with --autopilot the computer
// drives player 1 and also presses Return through the championship's result,
// standings and press-a-key pages, as a player would, until the final
// standings are up).

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/system.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine
class TimeResult;
class MenuTransition;

namespace championship_run {

/// One line of the championship standings.
struct Standing {
  int place = 0;
  std::string car;     ///< the car's object name in the last race
  std::string driver;  ///< "player", "autopilot" or "computer"
  int points = 0;
};

/// The final standings page is up: the championship's last race has been scored.
bool finished(engine::World& world);
/// The standings so far, leader first (ties: the higher grid slot first, as the game shows them).
std::vector<Standing> standings(engine::World& world);
/// Place, car, driver and points, one line per car.
std::string table(engine::World& world);

/// Presses Return on the championship pages between races (with --autopilot).
class PagePresser final : public engine::System {
 public:
  /// Seconds a page stays up before the press: long enough to see it, past the stamps.
  static constexpr float kPressAfter = 1.5f;

  void begin_frame(engine::World& world) override;
  void scene_unloading(engine::World&) override;

 private:
  /// The objects the presser watches, gathered from the whole scene (active or not) and
  /// gathered again only when an object is made or deleted: looking them up by name and by
  /// type every frame cost a headless race several percent of its time.
  struct Watched {
    size_t objects = 0;            ///< the world's object count when gathered
    engine::Handle newest;         ///< and its newest object, so a swap of one for another shows
    bool gathered = false;
    std::vector<engine::Ref<engine::GameObject>> resultPages;  ///< named TimeResult::kChampionshipPage
    std::vector<engine::Ref<MenuTransition>> transitions;      ///< the first on each object that has one
  };
  void Gather(engine::World& world);
  /// What world.find(TimeResult::kChampionshipPage) gives: the first active one.
  TimeResult* ShownResultPage() const;
  /// What world.find_component<MenuTransition>() gives.
  MenuTransition* ActiveTransition() const;

  Watched watched_;
  float shown_for_ = 0.0f;
  bool held_ = false;
};

}  // namespace championship_run
