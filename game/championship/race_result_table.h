#pragma once
// RaceResultTable: the table of every car on the arcade result page: place,
// name and time, one row per car in race order, refreshed every frame while
// the page is shown. A car still racing shows its running time (the race
// clock) until it crosses the line. Rows use the score-row template of the
// championship page (place, name, time, points; the points text stays empty).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/fields.h"
#include "engine/ui/text.h"
#include "game/progress/lap_counter.h"

class RaceResultTable : public engine::Component {
  VEXO_COMPONENT(RaceResultTable)
 public:
  engine::Ref<LapCounter> lapCounter;               ///< found on "StartLine_lapCounter" when empty
  engine::Ref<engine::GameObject> objScoreContent;  ///< parent of the rows
  engine::TemplateRef objScore;                     ///< the score-row template
  std::string stringForPlayerText = "P";
  std::string stringForCPUText = "CPU";
  bool useCarName = false;                          ///< computer cars by their object's name
  engine::Color playerColor{1.0f, 0.58f, 0.12f, 1.0f};  ///< name colour of the human players' rows

  template <class V>
  void fields(V& v) {
    v("lapCounter", lapCounter);
    v("objScoreContent", objScoreContent);
    v("objScore", objScore);
    v("stringForPlayerText", stringForPlayerText);
    v("stringForCPUText", stringForCPUText);
    v("useCarName", useCarName);
    v("playerColor", playerColor);
  }

  /// Builds the rows once the lap counter is known, then refreshes them.
  void on_update() override;

  /// Car indices in race order: finished cars by place, then the cars still racing by
  /// place, then any car without a place, each group in car-index order.
  static std::vector<int> RaceOrder(const LapCounter& counter);
  /// Height of one row, canvas units.
  static constexpr float kRowHeight = 40.0f;

  /// The columns of a score row: its children, each with a Text.
  enum Column { kPlace = 0, kName = 1, kTime = 2, kPoints = 3, kColumns = 4 };
  /// The Text of `column` in `row`; nullptr when the row has no such child or it has no Text.
  static engine::Text* ColumnText(const engine::GameObject& row, int column);
  /// Why `rowTemplate` cannot make result rows under `content` ("field '…' …"), or empty when it can.
  static std::string RowTemplateProblem(const engine::Ref<engine::GameObject>& content,
                                        const engine::TemplateRef& rowTemplate);

 private:
  /// One row per car under objScoreContent; false (reported once) when the template or the
  /// parent cannot make rows.
  bool BuildRows(int count);
  void Refresh();
  /// The name of car `index` and whether a human drives it.
  std::string CarName(int index, bool& human) const;

  std::vector<engine::Ref<engine::GameObject>> rows_;
  engine::Color cpuNameColor_;  ///< the template's name colour, kept for the computer cars
  bool setupReported_ = false;  ///< a set-up fault is written once, not every frame
};
