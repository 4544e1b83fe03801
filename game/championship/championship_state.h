#pragma once
// The championships: their definitions (the data asset `championshipInventory`)
// and the manager `championshipM` that keeps which championship and which of
// its tracks are current. The manager sits on the scene object named
// "championshipManager", which survives scene changes; a track scene raced in
// the championship reads the current track's computer difficulty from it.
//
// The manager's behaviour is split by concern: lifecycle, unlock state and
// scene loading in championship_manager.cpp, the points and standings in
// championship_points.cpp.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/sequence/sequence.h"

class championshipInventory : public engine::Asset {
  VEXO_ASSET(championshipInventory)
 public:
  /// One championship: its tracks in race order and how it is shown in the menu.
  /// The per-track lists are indexed by the same track number and are of equal length.
  struct _Championship {
    std::string championshipName = "New Championship";
    std::vector<std::string> scenesName;    ///< scene of each track; the count is the championship's length
    std::vector<std::string> scenesSprite;  ///< preview picture of each track (image path)
    std::vector<std::string> TracksName;    ///< display name of each track
    std::vector<int> AI_Difficulty;         ///< computer difficulty of each track (0 Easy, 1 Medium, 2 Expert)
    bool showInfoInCustomEditor = true;     ///< editor only
    std::string championshipIconOn;         ///< picture of the menu slot (image path)
    std::string championshipIconOff;        ///< second picture; not displayed
    engine::Vector2 championshipIconSize{0.5f, 0.5f};  ///< horizontal and vertical scale of the menu slot
    bool UnlockChampionship = true;         ///< unlocked state when nothing is saved

    template <class V>
    void fields(V& v) {
      v("championshipName", championshipName);
      v("scenesName", scenesName);
      v("scenesSprite", scenesSprite);
      v("TracksName", TracksName);
      v("AI_Difficulty", AI_Difficulty);
      v("showInfoInCustomEditor", showInfoInCustomEditor);
      v("championshipIconOn", championshipIconOn);
      v("championshipIconOff", championshipIconOff);
      v("championshipIconSize", championshipIconSize);
      v("UnlockChampionship", UnlockChampionship);
    }
  };

  /// The championships in menu order; the index is the championship number.
  std::vector<_Championship> listOfChampionship;
  int CheckModification = 0;                   ///< editor bookkeeping
  bool UnlockTrackInArcadeAndTimeTrial = true; ///< unlocking a championship also unlocks its tracks elsewhere

  template <class V>
  void fields(V& v) {
    v("listOfChampionship", listOfChampionship);
    v("CheckModification", CheckModification);
    v("UnlockTrackInArcadeAndTimeTrial", UnlockTrackInArcadeAndTimeTrial);
  }
};

class championshipM : public engine::Component {
  VEXO_COMPONENT(championshipM)
 public:
  /// Name of the scene object that carries the manager.
  static constexpr std::string_view kObjectName = "championshipManager";

  /// The one manager: set by the first manager created; reads as empty once it is gone.
  static engine::Ref<championshipM> instance;

  engine::AssetRef<championshipInventory> champInventory;
  std::vector<bool> listChampionshipState;  ///< unlocked flag per championship
  int currentSelectedChampionship = 0;      ///< championship being played or last selected
  int currentTrackInTheList = 0;            ///< track number within the current championship
  std::vector<int> listScore;               ///< points total per car index; empty before the first scoring
  bool b_InitSave = false;                  ///< forget the stored unlock state at start
  bool b_GlobalSkidMark = true;             ///< global skid-mark switch
  bool SeeInspector = false;                ///< editor only

  template <class V>
  void fields(V& v) {
    v("champInventory", champInventory);
    v("listChampionshipState", listChampionshipState);
    v("currentSelectedChampionship", currentSelectedChampionship);
    v("currentTrackInTheList", currentTrackInTheList);
    v("listScore", listScore);
    v("b_InitSave", b_InitSave);
    v("b_GlobalSkidMark", b_GlobalSkidMark);
    v("SeeInspector", SeeInspector);
  }

  template <class R>
  void operations(R& r) {
    r("Vexo_Save_ChampionshipData", &championshipM::Vexo_Save_ChampionshipData);
    r("Vexo_Load_ChampionshipData", &championshipM::Vexo_Load_ChampionshipData);
    r("Vexo_UnlockTrackInArcadeAndTimeTrialMode", &championshipM::Vexo_UnlockTrackInArcadeAndTimeTrialMode);
    r("Vexo_Init_Championship", &championshipM::Vexo_Init_Championship);
    r("Vexo_LoadASceneWhenPlayIsPressed_MainMenu", &championshipM::Vexo_LoadASceneWhenPlayIsPressed_MainMenu);
    r("AsynchronousLoad", &championshipM::AsynchronousLoad);
  }

  /// One car's points total, for the standings. Ordered by total only.
  struct carPositionCompare {
    int car = 0;    ///< car index (grid slot)
    int total = 0;  ///< championship points so far
    /// Ordered by total: +1 against a missing record, otherwise this total − the other's.
    int CompareTo(const carPositionCompare* other) const { return other ? total - other->total : 1; }
  };

  /// Creation: the first manager becomes `instance`, a later one destroys its own object;
  /// the "Wall" objects move to layer 16; the skid-mark switch is set.
  void on_create() override;
  /// Kept across scene changes; forgets the stored unlocks when b_InitSave; loads them.
  void on_start() override;

  /// Stores the unlocked flags under "chamionnshipState" ("True,False,False,").
  void Vexo_Save_ChampionshipData();
  /// Reads the unlocked flags back; with nothing stored they start from each championship's
  /// UnlockChampionship and are stored at once. A stored list shorter than the inventory is
  /// filled from the missing championships' UnlockChampionship and stored again.
  void Vexo_Load_ChampionshipData();
  /// Marks every track of championship `newChampionatUnlock` playable in the other modes
  /// (scene + "_Lock" = "Unlocked") when the inventory's UnlockTrackInArcadeAndTimeTrial is set.
  void Vexo_UnlockTrackInArcadeAndTimeTrialMode(int newChampionatUnlock);
  /// Clears the totals, goes back to the first track and loads it.
  void Vexo_Init_Championship();
  /// Loads the current track of the current championship.
  void Vexo_LoadASceneWhenPlayIsPressed_MainMenu();
  /// The background load of the current track's scene, let in as soon as it is ready.
  /// A position past the championship's last track loads nothing and says so.
  /// Start it on the manager (StartAsynchronousLoad) so it outlives the scene it came from.
  engine::Sequence AsynchronousLoad();
  /// Starts AsynchronousLoad on this manager.
  void StartAsynchronousLoad();

  /// Adds one race's points (car indices in finishing order, points in the same order) to the
  /// totals and hands the standings to the results screen on "Result_Championship".
  void Vexo_CalculateResult(const std::vector<int>& listCarPosition, const std::vector<int>& listPoints);

  /// Adds the points and returns the standings: car indices ordered by total, highest first,
  /// and among equal totals the higher car index first; `totals` in the same order. When
  /// `listScore` is empty it is first sized to `carCount` zeros. Entries naming a car outside
  /// the totals are reported and skipped.
  void AddPointsAndRank(const std::vector<int>& listCarPosition, const std::vector<int>& listPoints, int carCount,
                        std::vector<int>& cars, std::vector<int>& totals);

  /// The stored form of `flags`: "True," or "False," per championship.
  static std::string StateText(const std::vector<bool>& flags);
  /// Reads the stored form back; pieces other than "True" and "False" are skipped.
  static std::vector<bool> ParseState(std::string_view text);

  /// The record of the current championship, or nullptr (with one error line naming the
  /// field) when the inventory is missing or the index is outside its list.
  const championshipInventory::_Championship* CurrentChampionship() const;
  /// Number of championships of the inventory (0 without one).
  int ChampionshipCount() const;
  /// Whether championship `index` is unlocked (false outside the list).
  bool IsUnlocked(int index) const;
};
