#pragma once
// TimeResult: the results screen of a track scene, on its result pages.
//
// While active it watches the lap counter and records each car's finishing
// place as the car crosses the line. In a championship every finisher gets a
// score row (place, name, race time, points); in the other modes player 1's
// finish shows a placing message and earns coins ("TotalCoins"). Every frame
// it fades the cars' sounds down. In a championship the next-page button
// completes the rows of the cars still racing, hands the race's points to the
// championship manager and shows the standings it returns, with a next-track
// or, after the last track, a restart choice; after the last track it also
// decides whether the next championship opens.
//
// The score-row template (objScore) has four children with a text each:
// place, name, time, points. Rows are instantiated under objScoreContent and
// named with their place.
//
// Split by concern: recording, names and coins in time_result.cpp; the
// standings, the unlock decision and the loading actions in
// time_result_standings.cpp.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/fields.h"
#include "engine/ui/text.h"
#include "game/championship/update_sprite_scale.h"
#include "game/frontend/vexo_change_button_navigation.h"
#include "game/presentation/obj_stamp.h"
#include "game/progress/lap_counter.h"

class championshipM;

class TimeResult : public engine::Component {
  VEXO_COMPONENT(TimeResult)
 public:
  /// Name of the scene object whose TimeResult shows the championship standings.
  static constexpr std::string_view kChampionshipPage = "Result_Championship";
  /// Height of one score row, canvas units.
  static constexpr float kRowHeight = 40.0f;
  /// Time column of a car that was still racing when the results closed.
  static constexpr std::string_view kDidNotFinish = "DNF";

  std::vector<bool> TimeIsCalulated;  ///< per car: its row (or, outside a championship, its placing) is done
  engine::Ref<LapCounter> lapCounter; ///< found on "StartLine_lapCounter" when empty
  bool useCarName = false;            ///< standings: computer cars by their object's name
  std::string stringForPlayerText = "P";
  std::string stringForCPUText = "CPU ";
  engine::Ref<engine::GameObject> objScoreContent;  ///< parent of the rows; its height follows the car count
  engine::TemplateRef objScore;                     ///< the score-row template
  int PositionCounter = 1;            ///< place the next row shows
  bool b_btn_NextTrack = false;       ///< the standings phase has begun; recording stops
  engine::Ref<engine::GameObject> objNextPage;
  engine::Ref<engine::GameObject> objNextTrack;
  engine::Ref<engine::GameObject> objRestartChampionship;
  engine::Ref<engine::Text> txt_ScreenTitle;
  std::string s_NewTitleGlobalresult = "Global Result";
  std::string s_NewTitleFinalResult = "Final Result";
  engine::Ref<engine::GameObject> objTxt_Time;       ///< time column header; hidden in the standings
  std::vector<engine::Ref<engine::GameObject>> listScore;  ///< the rows in finishing order
  std::vector<int> listPoints;        ///< points of each row
  std::vector<int> listCarPosition;   ///< car index of each row
  engine::Ref<engine::GameObject> grp_Medal;         ///< optional: shown when a championship opens
  engine::Ref<objStamp> objStamp_01;  ///< optional stamp: race result
  engine::Ref<objStamp> objStamp_02;  ///< optional stamp: intermediate standings
  engine::Ref<objStamp> objStamp_03;  ///< optional stamp: final standings
  engine::Ref<UpdateSpriteScale> updateSpriteScale;  ///< track preview of the standings
  float fadeSpeed = 0.1f;             ///< engine-sound fade, volume units per second
  engine::Ref<engine::Text> playerPos;
  engine::Ref<engine::Text> totalCoins;
  engine::Ref<engine::Text> ingameCoins;
  engine::Ref<engine::Text> dummyText;
  engine::Ref<engine::GameObject> btn_MainMenu;
  engine::Ref<engine::GameObject> btn_NextPage;
  engine::Ref<engine::GameObject> btn_NextTrack;
  engine::Ref<engine::GameObject> btn_RestartChampionship;
  bool bForceUnlockChampioniship = false;  ///< open the next championship whatever the standings
  int totalCoinsNo = 0;
  int ingameCoinsNo = 0;

  template <class V>
  void fields(V& v) {
    v("TimeIsCalulated", TimeIsCalulated);
    v("lapCounter", lapCounter);
    v("useCarName", useCarName);
    v("stringForPlayerText", stringForPlayerText);
    v("stringForCPUText", stringForCPUText);
    v("objScoreContent", objScoreContent);
    v("objScore", objScore);
    v("PositionCounter", PositionCounter);
    v("b_btn_NextTrack", b_btn_NextTrack);
    v("objNextPage", objNextPage);
    v("objNextTrack", objNextTrack);
    v("objRestartChampionship", objRestartChampionship);
    v("txt_ScreenTitle", txt_ScreenTitle);
    v("s_NewTitleGlobalresult", s_NewTitleGlobalresult);
    v("s_NewTitleFinalResult", s_NewTitleFinalResult);
    v("objTxt_Time", objTxt_Time);
    v("listScore", listScore);
    v("listPoints", listPoints);
    v("listCarPosition", listCarPosition);
    v("grp_Medal", grp_Medal);
    v("objStamp_01", objStamp_01);
    v("objStamp_02", objStamp_02);
    v("objStamp_03", objStamp_03);
    v("updateSpriteScale", updateSpriteScale);
    v("fadeSpeed", fadeSpeed);
    v("playerPos", playerPos);
    v("totalCoins", totalCoins);
    v("ingameCoins", ingameCoins);
    v("dummyText", dummyText);
    v("btn_MainMenu", btn_MainMenu);
    v("btn_NextPage", btn_NextPage);
    v("btn_NextTrack", btn_NextTrack);
    v("btn_RestartChampionship", btn_RestartChampionship);
    v("bForceUnlockChampioniship", bForceUnlockChampioniship);
    v("totalCoinsNo", totalCoinsNo);
    v("ingameCoinsNo", ingameCoinsNo);
  }
  template <class R>
  void operations(R& r) {
    r("Vexo_InstantiateScorePrefab", &TimeResult::Vexo_InstantiateScorePrefab);
    r("Vexo_NextTrackOrRestartChampionship", &TimeResult::Vexo_NextTrackOrRestartChampionship);
    r("Vexo_RestartChampionship", &TimeResult::Vexo_RestartChampionship);
    r("Vexo_LoadNextChampionshipTrack", &TimeResult::Vexo_LoadNextChampionshipTrack);
  }

  /// Shows and plays objStamp_01, focuses btn_NextPage.
  void on_start() override;
  /// Row recording, then the sound fade.
  void on_update() override;

  /// Records car `value` as the next finisher: its row in a championship, otherwise its placing.
  void Vexo_InstantiateScorePrefab(int value);
  /// Fills the name of car `value` into `objNameTxt` and, for player 1 outside a championship,
  /// the placing message and the coins of place `tempPlayerPos`.
  void PlayerName(int value, engine::Text* objNameTxt, int tempPlayerPos);
  /// Race time text: "ss:mmm" under a minute, otherwise "m:ss:mmm" (45.25 → "45:250",
  /// 75.5 → "1:15:500", 605 → "10:05:000").
  static std::string F_Timer(float value);
  /// The placing message of `place` ("Congratulations You Come On The 2nd Position !!",
  /// "You Come On The 21st Position !!").
  static std::string PlacingMessage(int place);
  /// "st", "nd", "rd" or "th" for `place` (11th, 12th, 13th, 21st, 22nd, 23rd, 111th).
  static std::string OrdinalSuffix(int place);
  /// Coins earned for finishing in `place`: 3000 / place (0 for a place below 1).
  static int CoinsForPlace(int place);

  /// Next-page button of the championship result page: completes the rows and asks the
  /// championship manager for the standings. Acts once, after objStamp_01 has ended.
  void Vexo_NextTrackOrRestartChampionship();
  /// Shows the standings: car indices in standing order and their totals.
  void Vexo_NextTrackOrRestartChampionship_Part2(const std::vector<int>& carName, const std::vector<int>& carPoints);
  /// After the last track: opens the next championship when a human player leads.
  void Vexo_checkIfNewChampionshipNeedToBeUnlocked(const std::vector<int>& carName, const std::vector<int>& carPoints);
  /// Clears the totals, goes back to the first track and loads it (on the championship manager).
  void Vexo_RestartChampionship();
  /// Loads the championship's current track (already advanced by the standings).
  void Vexo_LoadNextChampionshipTrack();

  /// The standings name of car index `c` with `players` human players.
  std::string StandingsName(int c, int players) const;

 private:
  void RecordFinishers();
  void FadeSounds();
  /// Records the cars that have no row yet, in race order, then any left without a place.
  void CompleteRows();
  bool IsChampionship() const;
  /// The lap counter, looked up on "StartLine_lapCounter" while empty.
  LapCounter* FindLapCounter();
  /// Whether the lap counter's per-car lists read by the results have one length (reported once).
  bool ListsAgree(const LapCounter& lc);
  /// The manager on "championshipManager" (or the surviving one); reported when there is none.
  championshipM* FindManager() const;
  /// The text of child `child` of a score row; reported when the template lacks it.
  engine::Text* RowText(engine::GameObject& row, int child) const;
  /// Gives the selection focus to `button` through the scene's event system.
  void Focus(engine::GameObject* button) const;
  /// Shows a stamp's object and plays its animation (nothing when not set).
  static void PlayStamp(objStamp* stamp);
  std::string Where() const;

  Vexo_ChangeButtonNavigation changeBtnNavigation;
  std::vector<bool> finishedBeforeClose_;  ///< per car: had really finished when the results closed
  bool nextPagePressed_ = false;
  bool standingsShown_ = false;            ///< the standings are shown once per result
  bool coinsAwarded_ = false;              ///< player 1's placing and coins are handled once
  bool listsReported_ = false;
  bool rowTemplateReported_ = false;
};
