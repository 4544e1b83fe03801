#pragma once
// Per-difficulty handicaps of the computer drivers, on the scene object named
// "Game_Manager". `difficulties` is indexed by the stored "DifficultyChoise"
// (0 Easy, 1 Medium, 2 Expert); each list inside by opponent slot =
// playerNumber − 2, so every list holds one value per computer opponent of the
// grid: Game_Manager.howManyCarsInRace − 1 of the race manager on the same
// object. A scene whose table falls short is refused at load, naming the list.

#include <string>
#include <vector>

#include "engine/core/component.h"

class DifficultyManager : public engine::Component {
  VEXO_COMPONENT(DifficultyManager)
 public:
  struct _difficulties {
    std::vector<float> addGlobalSpeedOffset;  ///< the car's offsetSpeedDifficultyManager
    std::vector<int> waypointSuccesRate;      ///< AI successRate_BestTargetPos, percent
    std::vector<float> waypointMinTarget;     ///< AI TargetPosMin
    std::vector<float> waypointMaxTarget;     ///< AI TargetPosMax
    std::vector<int> speedSuccesRate;         ///< AI successRate_BestOffsetSpeed, percent
    std::vector<float> speedOffset;           ///< AI offsetSpeedMin
    std::vector<int> rotationSuccesRate;      ///< AI successRate_BestOffsetRandomEulerAngle, percent
    std::vector<float> rotationOffset;        ///< AI offsetRandomEulerAngleMin

    template <class V>
    void fields(V& v) {
      v("addGlobalSpeedOffset", addGlobalSpeedOffset);
      v("waypointSuccesRate", waypointSuccesRate);
      v("waypointMinTarget", waypointMinTarget);
      v("waypointMaxTarget", waypointMaxTarget);
      v("speedSuccesRate", speedSuccesRate);
      v("speedOffset", speedOffset);
      v("rotationSuccesRate", rotationSuccesRate);
      v("rotationOffset", rotationOffset);
    }
  };

  std::vector<_difficulties> difficulties;
  /// Authoring only: nothing reads these at run time.
  int selectedDifficulties = 0;
  bool b_ShowDifficulties = false;
  bool b_ShowOffsets = false;

  template <class V>
  void fields(V& v) {
    v("difficulties", difficulties);
    v("selectedDifficulties", selectedDifficulties);
    v("b_ShowDifficulties", b_ShowDifficulties);
    v("b_ShowOffsets", b_ShowOffsets);
  }

  /// A table without its three difficulties is refused at load.
  bool check_fields(std::string& field, std::string& problem) const override;
  /// Whether every list of every difficulty holds a value for each of `opponents` computer
  /// cars; false names the first list that falls short.
  bool CoversOpponents(int opponents, std::string& field, std::string& problem) const;
};
