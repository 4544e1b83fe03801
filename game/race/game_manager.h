#pragma once
// Game_Manager: the race manager, on the scene object named "Game_Manager" of
// every track scene. When the scene opens it turns the choices the menu stored
// (mode, number of human players, difficulty, one car per grid slot) into a
// ready grid: it removes the placeholder cars, instantiates the chosen car
// templates on the start positions, numbers them (playerNumber 1 …
// howManyCarsInRace), decides which cars the computer drives (a car is
// computer driven exactly when its CarAI is enabled), shows or hides the
// second player's heads-up objects, builds the car list (index =
// playerNumber − 1), hands it to the AI trigger zones, assigns the chase
// cameras (full screen or split screen) and arms the countdown. Later it
// releases the cars (RaceStart), runs the race end, toggles its pause flag,
// writes the default input bindings on first run and drives the in-race
// advertising (through engine::Ads::current()).
//
// Test mode (InventoryGlobalPrefs entry 0's b_TestMode) and the tuning zone
// (b_TuningZone) skip the spawning and race with the cars placed in the scene.
// The mode "OnlineMultiPlayer" spawns nothing, builds no list and assigns no
// camera; only the advertising hooks run. The online race (online::OnlineRace,
// added to this object on start when a race link is there) builds its grid
// with this manager's spawning helpers on the race's first frame.
//
// The grid. howManyCarsInRace (at least 2; races of 2 to 8 cars are tested) is the
// number of cars of an arcade or championship race. The scene provides one place
// per car:
//   * the start position of slot n (1-based), "Start_Position_0" + n for n below
//     ten ("Start_Position_01" … "Start_Position_09"), "Start_Position_" + n from
//     ten on ("Start_Position_10"): two digits at least, the names the first nine
//     have always had (StartPositionName);
//   * the path targets "P<n>_Target" with their child "P<n>_Target_Part2";
//   * one value per car in every AI trigger zone's lists, and one per opponent
//     (howManyCarsInRace − 1) in every list of the DifficultyManager on this object
//     (a shorter difficulty list refuses the scene).
// The race configuration should list a slot per car: a slot past its list gets
// slot 0's first car (reported). A slot without its start position gets no car
// (reported): a car with no place would stand unnumbered wherever its template
// put it, in the way of the others. The time trial's lone car starts on the
// fourth place, or on the last one of a shorter grid (TimeTrialStartName).
//
// Track-interface pages used (numbers of canvas_MainMenu's pages): 7 while the
// manager is created, 5 once the grid is ready, 10 the congratulation page at
// the finish, then 6 (arcade result), 12 (championship result) or 9 (time-trial
// name entry).
//
// The component is spread over files by role:
//   game_manager.cpp            creation and start, pause, bindings, advertising
//   game_manager_bootstrap.cpp  the grid: I_InitGame, car list, cameras, test start, race start
//   game_manager_race_end.cpp   RaceIsFinished and the two winning sequences

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/fields.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/event_system.h"
#include "game/frontend/menu_manager.h"
#include "game/race/cam_follow.h"
#include "game/race/default_inputs.h"
#include "game/race/inventory_car.h"
#include "game/race/inventory_global_prefs.h"
#include "game/vehicle/car_controller.h"

class CarAI;
class Countdown;
namespace online {
class OnlineRace;
}
class LapCounter;
class LeaderboardSystem;

class Game_Manager : public engine::Component {
  VEXO_COMPONENT(Game_Manager)
 public:
  /// Name of the scene object that carries the race manager.
  static constexpr std::string_view kObjectName = "Game_Manager";

  /// The scene's race manager: set by the first one created; reads as empty once it is gone.
  static engine::Ref<Game_Manager> instance;

  bool b_Pause = false;         ///< race paused; the winning sequences hold their timers meanwhile
  bool b_UseCountdown = true;   ///< start with the countdown; taken from InventoryCar.b_Countdown on start
  engine::Ref<Countdown> countdown;    ///< the own object's Countdown when empty on creation
  engine::Ref<LapCounter> lapcounter;  ///< "StartLine_lapCounter"'s LapCounter when empty on creation
  std::vector<engine::Ref<CarController>> list_Cars;  ///< index playerNumber − 1; entries may be empty
  engine::Ref<Cam_Follow> cam_P1;
  engine::Ref<Cam_Follow> cam_P2;
  engine::Ref<engine::GameObject> obj_LineSplitScreen_Part_01;  ///< divider of the vertical split
  engine::Ref<engine::GameObject> obj_LineSplitScreen_Part_02;
  bool splitScreenVertical = true;  ///< side by side (true) or one above the other (false)
  engine::AssetRef<InventoryGlobalPrefs> inventoryItemList;  ///< required, with at least one entry
  engine::AssetRef<InventoryCar> inventoryItemCar;           ///< required for spawning
  engine::Ref<Menu_Manager> canvas_MainMenu;                 ///< page manager of the track interface
  engine::Ref<engine::EventSystem> eventSystem;
  engine::Ref<engine::EventSystem> inputModule;  ///< the component holding the submit input name (the event system)
  engine::Ref<engine::GameObject> btn_Restart;           ///< focused on the arcade result page
  engine::Ref<engine::GameObject> btn_ChampionshipNext;  ///< focused on the championship result page
  engine::Ref<engine::GameObject> btn_LetterValidation;  ///< focused on the time-trial name entry
  engine::Ref<engine::GameObject> Player1Position;
  engine::Ref<engine::GameObject> Player1PositionPart2;
  engine::Ref<engine::GameObject> Player2Position;
  engine::Ref<engine::GameObject> Player2PositionPart2;
  engine::Ref<engine::GameObject> Player1LapCounter;  ///< carries a Text
  engine::Ref<engine::GameObject> Player2LapCounter;  ///< carries a Text
  float TimeBetweenCongratulationAndResultBoard = 2.0f;  ///< seconds of unpaused time
  engine::Ref<LeaderboardSystem> leaderboard;
  engine::Ref<engine::GameObject> canvasMobileInputs;  ///< touch controls, hidden at the race end
  engine::AssetRef<DefaultInputsValues> defaultInputsValues;
  bool b_TuningZone = false;
  bool b_initDone = false;      ///< the car list is built (the lap counter waits for it)
  /// Grid slots of a race manager whose scene sets none.
  static constexpr int kDefaultCarsInRace = 4;
  int howManyCarsInRace = kDefaultCarsInRace;  ///< grid slots, and the length of list_Cars (at least 2)

  // Grid-layout settings kept with the scenes; nothing reads them at run time.
  int numberOfLine = 2;
  float distanceXbetweenTwoCars = 0.7f;
  float distanceZbetweenTwoCars = 0.5f;
  float distanceZbetweenTwoCarsInSameLine = 0.5f;
  float offsetRoadAi = 0.4f;
  float randomRangeOffsetRoadAI = 0.1f;

  /// Demo and soak runs (the command line's --autopilot): player 1's car is computer driven
  /// too. Off in every scene; the grid set-up is otherwise unchanged.
  bool b_AutopilotPlayer1 = false;
  /// The command line's --autopilot for the whole run: every race manager created while it is
  /// set turns b_AutopilotPlayer1 on, so a race reached through the menus is driven too.
  static inline bool autopilotEveryRace = false;

  /// The grid slot (list_Cars index) whose car player 1's camera and speed readout follow: 0,
  /// except in an online race, where it is this machine's player.
  int playerOneSlot = 0;

  template <class V>
  void fields(V& v) {
    v("b_Pause", b_Pause);
    v("b_UseCountdown", b_UseCountdown);
    v("countdown", countdown);
    v("lapcounter", lapcounter);
    v("list_Cars", list_Cars);
    v("cam_P1", cam_P1);
    v("cam_P2", cam_P2);
    v("obj_LineSplitScreen_Part_01", obj_LineSplitScreen_Part_01);
    v("obj_LineSplitScreen_Part_02", obj_LineSplitScreen_Part_02);
    v("splitScreenVertical", splitScreenVertical);
    v("inventoryItemList", inventoryItemList);
    v("inventoryItemCar", inventoryItemCar);
    v("canvas_MainMenu", canvas_MainMenu);
    v("eventSystem", eventSystem);
    v("inputModule", inputModule);
    v("btn_Restart", btn_Restart);
    v("btn_ChampionshipNext", btn_ChampionshipNext);
    v("btn_LetterValidation", btn_LetterValidation);
    v("Player1Position", Player1Position);
    v("Player1PositionPart2", Player1PositionPart2);
    v("Player2Position", Player2Position);
    v("Player2PositionPart2", Player2PositionPart2);
    v("Player1LapCounter", Player1LapCounter);
    v("Player2LapCounter", Player2LapCounter);
    v("TimeBetweenCongratulationAndResultBoard", TimeBetweenCongratulationAndResultBoard);
    v("leaderboard", leaderboard);
    v("canvasMobileInputs", canvasMobileInputs);
    v("defaultInputsValues", defaultInputsValues);
    v("b_TuningZone", b_TuningZone);
    v("b_initDone", b_initDone);
    v("howManyCarsInRace", howManyCarsInRace);
    v("numberOfLine", numberOfLine);
    v("distanceXbetweenTwoCars", distanceXbetweenTwoCars);
    v("distanceZbetweenTwoCars", distanceZbetweenTwoCars);
    v("distanceZbetweenTwoCarsInSameLine", distanceZbetweenTwoCarsInSameLine);
    v("offsetRoadAi", offsetRoadAi);
    v("randomRangeOffsetRoadAI", randomRangeOffsetRoadAI);
    v("b_AutopilotPlayer1", b_AutopilotPlayer1);
  }
  template <class R>
  void operations(R& r) {
    r("InitGame", &Game_Manager::InitGame);
    r("I_InitGame", &Game_Manager::I_InitGame);
    r("CreateCarList", &Game_Manager::CreateCarList);
    r("RaceStart", &Game_Manager::RaceStart);
    r("RaceIsFinished", &Game_Manager::RaceIsFinished);
    r("WinProcessARcade", &Game_Manager::WinProcessARcade);
    r("WinProcessTimeTrial", &Game_Manager::WinProcessTimeTrial);
    r("showAds", &Game_Manager::showAds);
    r("loadBannerAds", &Game_Manager::loadBannerAds);
    r("InitSplitScreenPart1", &Game_Manager::InitSplitScreenPart1);
    r("InitSplitScreenPart2", &Game_Manager::InitSplitScreenPart2);
    r("DefaultInputsParameters", &Game_Manager::DefaultInputsParameters);
    r("InputsData", &Game_Manager::InputsData);
    r("InputsNoData", &Game_Manager::InputsNoData);
    r("Pause", &Game_Manager::Pause);
  }

  /// A scene without the global preferences (or with an empty list), or with fewer than
  /// two grid slots, is refused at load.
  bool check_fields(std::string& field, std::string& problem) const override;

  // ---------------------------------------------------------------- lifecycle
  /// Stores "WeAreOnTrack" = 1, shows page 7, claims `instance` (a second manager destroys
  /// its object), writes default bindings when "PP_1_Desktop_Left" is missing, finds the
  /// countdown and the lap counter, and in test mode instantiates "Canvas_TestMode".
  void on_create() override;
  /// Writes "Lap 1/<laps>" into the lap displays, takes b_UseCountdown from the race
  /// configuration, builds the grid (or the test start; nothing online) and starts the banner.
  void on_start() override;

  // ---------------------------------------------------------------- the grid
  /// Starts the sequence I_InitGame by name; it has no wait, so the grid is ready on return.
  void InitGame();
  /// The spawning set-up: placeholders removed, cars spawned and numbered, car list,
  /// countdown armed, cameras, page 5, b_initDone.
  engine::Sequence I_InitGame();
  /// Builds list_Cars from the active cars tagged "Car" (by playerNumber) and hands it to
  /// every "TriggerAI" zone; sets b_initDone.
  void CreateCarList();
  /// Releases the cars and starts the race clock (called by the countdown with its last text).
  void RaceStart();
  /// Second camera for a two-player race: activated and aimed at car 2.
  void InitSplitScreenPart1();
  /// First camera for a two-player race: left half (with the divider line) or top half.
  void InitSplitScreenPart2();

  // ---------------------------------------------------------------- race end
  /// Called once by the lap counter when the human players have finished: interstitial in
  /// one second, "Submit" as the submit input, touch controls hidden, winning sequence.
  void RaceIsFinished();
  /// Arcade and championship: page 10, the wait, then page 6 or 12 with its button focused.
  engine::Sequence WinProcessARcade();
  /// Time trial: page 10, the wait, then page 9 and the name entry.
  engine::Sequence WinProcessTimeTrial();

  // ---------------------------------------------------------------- advertising
  /// Shows an interstitial when one is ready, then requests the next one.
  void showAds();
  /// Waits 0.5 seconds and shows the banner requested on start.
  engine::Sequence loadBannerAds();

  // ---------------------------------------------------------------- bindings and pause
  /// Writes both players' default bindings: from defaultInputsValues when set, else built in.
  void DefaultInputsParameters();
  /// Writes the defaults of defaultInputsValues (reported and skipped when none is set).
  void InputsData();
  /// Writes the built-in defaults.
  void InputsNoData();
  /// Flips b_Pause.
  void Pause();

  // ---------------------------------------------------------------- queries
  /// Whether the global preferences ask for test mode (false, reported, without them).
  bool TestModeActive() const;
  /// The start position of grid slot `slot` (0-based): "Start_Position_01" … "Start_Position_09",
  /// then "Start_Position_10", "Start_Position_11" …
  static std::string StartPositionName(int slot);
  /// Where the time trial's lone car starts on a grid of `gridSlots`: the fourth place
  /// ("Start_Position_04"), or the last one of a shorter grid.
  static std::string TimeTrialStartName(int gridSlots);
  /// Whether `car` is computer driven: it carries an enabled CarAI.
  static bool IsComputerDriven(const CarController& car);
  /// The computer driver (CarAI) on the car's object, or nullptr.
  static CarAI* CarAIOf(const engine::GameObject& car);

 private:
  friend class online::OnlineRace;  // the online grid uses the spawning helpers below
  /// Shared by the set-up and the test start.
  void AssignCameras();
  /// The test start: cars placed in the scene, countdown or free cars, cameras.
  void TestStart();
  /// The car template for grid slot `slot` (see the source for the fallbacks); nullptr
  /// (reported) when there is none.
  const engine::GameObject* SlotTemplate(int slot) const;
  /// Instantiates `tpl` keeping the template's name (no "(Clone)").
  engine::GameObject& SpawnCar(const engine::GameObject& tpl);
  /// Puts `car` 0.15 above the start position `start`, with its rotation.
  void PlaceOnStart(engine::GameObject& car, const engine::GameObject& start);
  /// Enables or disables the CarAI on `car` (reported when enabling one that is missing).
  void SetComputerDriven(engine::GameObject& car, bool driven);
  /// The winning sequences' shared wait: page 10, then TimeBetweenCongratulationAndResultBoard
  /// seconds of unpaused frame time.
  engine::Sequence CongratulationWait();
  void RegisterAdHandlers();
  std::string Where() const;

  /// Test mode as read on creation (the global preferences do not change during a race).
  bool testMode_ = false;
};

// Countdown and LapCounter refer back to the race manager; their headers come last so
// that either include order completes every class these fields name.
#include "game/progress/lap_counter.h"
#include "game/progress/leaderboard_system.h"
#include "game/race/countdown.h"
