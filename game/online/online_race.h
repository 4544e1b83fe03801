#pragma once
// OnlineRace: an online race ("OnlineMultiPlayer") in a track scene. The race
// manager adds it to its own object "Game_Manager" when the scene opens in
// that mode and a race link is there (OnlineRace::SetLink's, else
// online::Session::current()); without a link the scene stays empty and one
// error line says why.
//
// Every machine simulates the whole race (lockstep, see race_link.h), so
// everything that moves the race happens on numbered frames that
// OnlineRaceDriver runs, never on a machine's own clock:
//   frame 0     the World's random numbers are reseeded with setup().seed, the
//               physics world is rebuilt (Physics::restart_world: the steps a
//               machine ran before, in a load frame of its own length, leave
//               nothing behind) and the grid is built: slot s < players gets
//               that player's car,
//               the other places computer cars; playerNumber = slot + 1;
//   frame 50    the countdown's first text ("3"), then one text a second; the
//               cars are released with the last one ("GO", frame 200 with
//               four texts) and the text is cleared a second later;
//   any frame   FrameInputs drive the human cars; a computer_mask bit hands
//               that car to the computer driver for good.
// Until frame 0 the grid does not exist: the machines reach the scene after
// different histories, and nothing that runs before frame 0 may shape it.
//
// The local player's car gets the first chase camera (full screen) and
// player 1's heads-up texts (place and lap). When the local player finishes,
// the results page (page 14) shows every car; the race runs on until every car
// has finished (or 90 s after the first finish), then the link is told the
// results are final and the frames are no longer held in lockstep. A link
// failure stops the race at once and shows its line on the same page.
//
// The computer drivers race at one difficulty on every machine (the stored
// choice is a machine's own): kOnlineDifficulty while the race runs, the
// player's choice put back when the race is left.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "game/online/race_link.h"

class CarController;
class Game_Manager;

namespace online {

class OnlineRace : public engine::Component {
  VEXO_COMPONENT(OnlineRace)
 public:
  // ---------------------------------------------------------------- the frame schedule
  static constexpr uint32_t kFirstCountFrame = 50;  ///< the countdown's first text
  static constexpr uint32_t kFramesPerCount = 50;   ///< one text a second
  /// After the first car finishes, the race ends for everyone at the latest this many frames later.
  static constexpr uint32_t kFinishGraceFrames = 90 * 50;
  static constexpr int kRacePage = 5;
  static constexpr int kResultsPage = 14;
  static constexpr int kOnlineDifficulty = 1;
  static constexpr std::string_view kLobbyScene = "Vexo_Lobby";
  static constexpr std::string_view kMenuScene = "Menu";

  // ---------------------------------------------------------------- the link
  /// The link the next online track scene races on, set by whoever starts the race before the
  /// track loads (a test, a race on one machine); nullptr (the default) uses Session::current().
  /// The caller keeps the link alive for the race.
  static void SetLink(RaceLink* link);
  /// SetLink's link, else the current session, else nullptr.
  static RaceLink* LinkToUse();
  /// Called by the race manager on start in the online mode: adds the race to its object.
  /// nullptr (one error line) without a link.
  static OnlineRace* AttachTo(Game_Manager& manager);
  /// The online race of the World's scene, or nullptr.
  static OnlineRace* Of(engine::World& world);

  // ---------------------------------------------------------------- state (dumps show it)
  std::vector<std::string> driverNames;  ///< per grid slot: the player's name or the computer car's
  std::vector<bool> humanSlots;          ///< per grid slot: a player's car (autopilot included)
  int localSlot = 0;
  int releaseFrame = 0;                  ///< the frame that releases the cars
  bool raceOver = false;                 ///< every car finished (or the grace ran out): results final
  std::string failureText;               ///< the link's failure line, once it failed

  template <class V>
  void fields(V& v) {
    v("driverNames", driverNames);
    v("humanSlots", humanSlots);
    v("localSlot", localSlot);
    v("releaseFrame", releaseFrame);
    v("raceOver", raceOver);
    v("failureText", failureText);
  }
  template <class R>
  void operations(R& r) {
    r("LeaveRace", &OnlineRace::LeaveRace);
    r("ResumeRace", &OnlineRace::ResumeRace);
  }

  /// Tells the link the scene is loaded and shows the waiting line on the countdown text.
  void on_start() override;
  /// Keeps the local player's place and lap texts.
  void on_update() override;

  // ---------------------------------------------------------------- called by OnlineRaceDriver
  /// Frames run in lockstep: the link is there, the scene is loaded, the race is neither over
  /// nor failed.
  bool InLockstep() const { return link_ && loaded_ && !raceOver && failureText.empty(); }
  /// Whether the local controls count: the local car races and no computer drives it.
  bool LocalControlsLive() const;
  /// Just before frame `frame` runs: frame 0 builds the grid; the countdown; the inputs.
  void BeforeFrame(uint32_t frame, const FrameInputs& inputs);
  /// Just after frame `frame` ran: the results at the local finish, the race end.
  void AfterFrame(uint32_t frame);
  /// The link failed: the race stops (paused) and the results page shows `message`.
  void Fail(const std::string& message);

  // ---------------------------------------------------------------- buttons
  /// Leaves the race: the session goes back to the lobby after a finished race, or leaves
  /// (the computer takes the car over for the others); then the lobby loads ("Menu" without
  /// a session or without the lobby scene).
  void LeaveRace();
  /// Page 15's resume: the race page again (the results page once the local player finished).
  void ResumeRace();

  // ---------------------------------------------------------------- queries
  RaceLink* link() const { return link_; }
  Game_Manager* Manager() const { return manager_; }
  /// The car of grid slot `slot`, or nullptr (before frame 0, an empty place).
  CarController* CarOf(int slot) const;
  CarController* LocalCar() const { return CarOf(localSlot); }
  /// Name of slot `slot`'s driver ("" outside the grid).
  std::string DriverName(int slot) const;
  /// The local player crossed the line (or the race ended): the results page is up.
  bool ResultsShown() const { return resultsShown_; }

 private:
  void BuildGrid();
  /// The template of slot `slot`: a player's chosen car, or a computer car drawn from the slot's list.
  const engine::GameObject* TemplateFor(int slot);
  void RunCountdown(uint32_t frame);
  void ApplyInputs(const FrameInputs& inputs);
  void HandToComputer(int slot);
  void ShowResults();
  void RestoreDifficulty();
  std::string Where() const;

  RaceLink* link_ = nullptr;
  Game_Manager* manager_ = nullptr;
  bool loaded_ = false;
  bool gridBuilt_ = false;
  bool resultsShown_ = false;
  uint8_t computerMask_ = 0;
  uint32_t firstFinishFrame_ = 0;
  bool anyFinished_ = false;
  bool difficultySaved_ = false;
  bool hadDifficulty_ = false;
  int savedDifficulty_ = 0;
  std::string lastPlaceText_, lastLapText_;
};

}  // namespace online
