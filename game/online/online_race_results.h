#pragma once
// OnlineRaceResults: the online race's results page (page 14 of the track
// interface): every car in race order with its place, its driver (the
// player's name, or the computer car's) and its time; cars still racing read
// "racing". The title says whether the results are final; a failed race shows
// the link's line under it. The page's buttons call this component's
// LeaveRace (and page 15's Resume its ResumeRace), which hand over to the
// scene's online::OnlineRace.
//
// Rows use the score-row template of the other result tables (place, name,
// time, points; points stay empty). The page focuses btn_Leave when it opens,
// so pads and keys can leave at once.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/fields.h"
#include "engine/ui/text.h"

namespace online {

class OnlineRaceResults : public engine::Component {
  VEXO_COMPONENT(OnlineRaceResults)
 public:
  engine::Ref<engine::GameObject> objScoreContent;  ///< parent of the rows (required)
  engine::TemplateRef objScore;                     ///< the score-row template (required)
  engine::Ref<engine::Text> txt_Title;
  engine::Ref<engine::Text> txt_Message;
  engine::Ref<engine::GameObject> btn_Leave;        ///< focused when the page opens
  engine::Color playerColor{1.0f, 0.58f, 0.12f, 1.0f};  ///< name colour of the players' rows

  template <class V>
  void fields(V& v) {
    v("objScoreContent", objScoreContent);
    v("objScore", objScore);
    v("txt_Title", txt_Title);
    v("txt_Message", txt_Message);
    v("btn_Leave", btn_Leave);
    v("playerColor", playerColor);
  }
  template <class R>
  void operations(R& r) {
    r("LeaveRace", &OnlineRaceResults::LeaveRace);
    r("ResumeRace", &OnlineRaceResults::ResumeRace);
  }

  /// Builds the rows once the race's grid is there, then refreshes them and the title.
  void on_update() override;

  void LeaveRace();
  void ResumeRace();

  static constexpr const char* kFinalTitle = "Results";
  static constexpr const char* kRacingTitle = "Results - the others are still racing";
  static constexpr const char* kStoppedTitle = "Race stopped";

 private:
  bool BuildRows(int count);
  std::vector<engine::Ref<engine::GameObject>> rows_;
  engine::Color cpuNameColor_;
  bool setupReported_ = false;
  bool focused_ = false;
};

}  // namespace online
