#pragma once
// The championships: their definitions (the data asset `championshipInventory`)
// and the manager `championshipM` that keeps which championship and which of
// its tracks are current. The manager sits on the scene object named
// "championshipManager", which survives scene changes; a track scene raced in
// the championship reads the current track's computer difficulty from it.
//
// This header holds the data model only; the manager's behaviour (unlock
// state, points, scene loading) lives with the championship flow.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/asset.h"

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

  /// The record of the current championship, or nullptr (with one error line naming the
  /// field) when the inventory is missing or the index is outside its list.
  const championshipInventory::_Championship* CurrentChampionship() const;
};
