#pragma once
// GhostRace: in a time trial, races player 1 against a see-through ghost of
// the best run on the track, and keeps a new best run as the track's ghost.
//
// It sits on a root object of every track scene ("GhostRace"). Only in the
// "TimeTrial" mode, with ghosts switched on (the stored "GhostsOn", 1 unless a
// player turned it off) or a ghost file given on the command line:
//   * from the physics step on which the race clock starts, player 1's car's
//     pose is recorded at every physics step (not while the race is paused);
//     each lap is cut into `splitsPerLap` splits by distance along the line,
//     and the race time at each is kept;
//   * the track's ghost (ghosts/<Track>.ghost in the data folder, or the file
//     given) is read on start; a missing one is fine, a damaged one is refused
//     with one warning and the run goes on without a ghost. Its car, made of
//     the car template's shapes only (no collider, no physics, not a "Car"),
//     see-through in `ghostColor`, takes the recorded pose of the same step,
//     and is hidden once the recording ends;
//   * at each split the HUD text `txt_Gap` shows the gap to the ghost's time
//     there ("-0.250" ahead in `aheadColor`, "+0.250" behind in
//     `behindColor`) for `gapShowSeconds`;
//   * when player 1 finishes faster than both the track's best time in its
//     table and its ghost (or neither exists), the run is written as the
//     track's ghost, whole or not at all.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "game/progress/ghost_file.h"

class LapCounter;

class GhostRace : public engine::Component {
  VEXO_COMPONENT(GhostRace)
 public:
  int splitsPerLap = 4;
  engine::Color ghostColor{0.55f, 0.85f, 1.0f, 0.35f};  ///< tints the ghost's shapes; alpha: how see-through
  engine::Ref<engine::Text> txt_Gap;                    ///< the gap at a split; hidden between splits
  float gapShowSeconds = 2.5f;
  engine::Color aheadColor{0.35f, 1.0f, 0.45f, 1.0f};
  engine::Color behindColor{1.0f, 0.35f, 0.3f, 1.0f};

  template <class V>
  void fields(V& v) {
    v("splitsPerLap", splitsPerLap);
    v("ghostColor", ghostColor);
    v("txt_Gap", txt_Gap);
    v("gapShowSeconds", gapShowSeconds);
    v("aheadColor", aheadColor);
    v("behindColor", behindColor);
  }
  bool check_fields(std::string& field, std::string& problem) const override;

  /// A ghost file to race against instead of the track's own (the command line's --ghost);
  /// empty: the track's. A new best is still kept as the track's ghost.
  static std::string& CommandLineGhost();
  /// The stored key of the options switch: int, 0 turns ghosts off.
  static constexpr std::string_view kGhostsOnKey = "GhostsOn";
  /// Whether ghosts are switched on in `store`.
  static bool GhostsOn(engine::World& world);
  /// The track's ghost file in the world's data folder; empty when nothing is kept on disk.
  static std::string TrackGhostPath(engine::World& world, std::string_view track);
  /// Deletes every kept ghost (with the rest of the save data); logs what it cannot delete.
  static void DeleteAllGhosts(engine::World& world);
  /// "+0.250" / "-0.250" / "0.000": the gap in seconds with three decimals.
  static std::string GapText(float seconds);

  void on_start() override;
  void on_fixed_update() override;
  void on_update() override;

  // What the run holds, for the HUD, tests and the time-trial page.
  bool active() const { return active_; }
  bool has_ghost() const { return hasGhost_; }
  const GhostRun& ghost() const { return ghost_; }
  const GhostRun& recording() const { return recording_; }
  /// Gaps shown so far, one per split passed that the ghost also has.
  const std::vector<float>& gaps() const { return gaps_; }
  engine::GameObject* ghost_car() const { return ghostCar_.get(); }
  /// Whether this run was written as the track's ghost.
  bool saved() const { return saved_; }

 private:
  void LoadGhost();
  void BuildGhostCar(const engine::GameObject& look);
  void PlaceGhost();
  void CheckSplit(float raceTime);
  void Finish();
  int BestTableTimeMs();

  bool active_ = false;
  bool hasGhost_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool saved_ = false;
  GhostRun ghost_;
  GhostRun recording_;
  std::vector<float> gaps_;
  std::size_t step_ = 0;
  int nextSplit_ = 0;
  float gapTimer_ = 0.0f;
  engine::Ref<engine::GameObject> ghostCar_;
  engine::Ref<LapCounter> lapCounter_;
  float coveredAtStart_ = 0.0f;  ///< player 1's distance along the line when the clock started
};
