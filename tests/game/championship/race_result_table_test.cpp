// The arcade results table: race order, the rows built from the score-row
// template, their texts for finished and racing cars, and a broken template.
#include "game/championship/race_result_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/progress/lap_counter.h"
#include "game/vehicle/car_controller.h"
#include "support/test_world.h"
#include "tests/game/championship/championship_test_world.h"

namespace {

using championship_test::LogLines;

// Two parallel lists decide the order: a finished flag and a race place for each car index. Cars
// with a place come first, finished ones ahead of racing ones, each group sorted by place. A car
// on place 0 goes last, whether it has finished or not.
TEST(RaceResultTableOrder, FinishedByPlaceThenRacingByPlaceThenNoPlace) {
  struct Case {
    std::vector<bool> finished;
    std::vector<int> place;
    std::vector<int> order;
  };
  // In the first case cars 1 and 3 have finished in places 1 and 2, cars 2 and 0 still race in
  // places 2 and 3, and car 4 has no place. Car 3 comes before car 2 although both hold place 2,
  // because the finished flag is compared before the place.
  const Case cases[] = {
      {{false, true, false, true, false}, {3, 1, 2, 2, 0}, {1, 3, 2, 0, 4}},
      {{true, true, false, false}, {1, 1, 3, 3}, {0, 1, 2, 3}},  // ties by car index
      {{false, false, false}, {2, 1, 3}, {1, 0, 2}},
      {{true, false}, {0, 1}, {1, 0}},  // a finisher the ranking left without a place
  };
  for (const Case& c : cases) {
    LapCounter counter;
    // The entries get no car objects, so the order has to come from the flags and places alone.
    counter.carController.resize(c.place.size());
    counter.raceFinished = c.finished;
    counter.carPosition = c.place;
    EXPECT_EQ(RaceResultTable::RaceOrder(counter), c.order);
  }
  LapCounter empty;
  EXPECT_TRUE(RaceResultTable::RaceOrder(empty).empty());
}

/// A lap counter of four cars on "StartLine_lapCounter" and the table with its row template.
class RaceResultTableTest : public ::testing::Test {
 protected:
  // The same four numbers stand in the colour of the "Name" child in SetUp's template; change both
  // together.
  static constexpr engine::Color kTemplateNameColor{0.2f, 0.4f, 0.6f, 1.0f};

  void SetUp() override {
    dir_ = testing_support::make_temp_dir("race_result_table");
    // Columns are found by position, so the order Place, Name, Time, Points matters: Row joins the
    // children in this order and NameColor reads child 1. The file must be on disk before
    // load_template runs below.
    testing_support::write_file(dir_ + "/templates/score_row.json", R"({ "name": "ScoreRow",
      "components": [ { "type": "RectTransform" } ],
      "children": [
        { "name": "Place", "components": [ { "type": "Text", "fields": { "text": "0" } } ] },
        { "name": "Name", "components": [ { "type": "Text", "fields": { "text": "?", "color": [0.2, 0.4, 0.6, 1] } } ] },
        { "name": "Time", "components": [ { "type": "Text", "fields": { "text": "00:000" } } ] },
        { "name": "Points", "components": [ { "type": "Text", "fields": { "text": "+0" } } ] } ] })");
    world_ = std::make_unique<engine::World>(testing_support::config_for(dir_));

    // SetUp never assigns the table's lapCounter. The table has to find this object by its name.
    engine::GameObject& line = world_->create_object(std::string(LapCounter::kObjectName));
    counter_ = &line.add_component<LapCounter>();
    counter_->b_Pause = true;  // the test sets the race state itself

    engine::GameObject& page = world_->create_object("Page_Result");
    table_ = &page.add_component<RaceResultTable>();
    table_->objScoreContent = &world_->create_object("Content", &page);
    table_->objScore.path = "templates/score_row.json";
    table_->objScore.root = &world_->assets().load_template(table_->objScore.path);
  }
  void TearDown() override {
    world_.reset();
    std::filesystem::remove_all(dir_);
  }

  /// Four cars (objects "Car_0"…"Car_3", kept inactive: only their names matter here).
  void Grid() {
    // The lists are parallel by car index, so all of them get four entries. Place 0 stands for a
    // car that is not ranked yet.
    for (int i = 0; i < 4; ++i) {
      engine::GameObject& car = world_->create_object("Car_" + std::to_string(i));
      car.set_active(false);
      counter_->carController.push_back(&car.add_component<CarController>());
    }
    counter_->carTime.assign(4, 0.0f);
    counter_->raceFinished.assign(4, false);
    counter_->carPosition.assign(4, 0);
  }
  void Frame() { world_->step_frame(1.0 / 60.0); }
  std::vector<engine::GameObject*> Rows() const { return table_->objScoreContent->children(); }
  /// The four column texts of row k, joined by "|".
  std::string Row(size_t k) const {
    // A blank column still adds its separator once something precedes it. A row whose points text
    // is empty therefore ends in "|", as in "1|CPU 2|45:250|".
    std::string out;
    for (engine::GameObject* column : Rows().at(k)->children())
      out += (out.empty() ? "" : "|") + column->get_component<engine::Text>()->text;
    return out;
  }
  engine::Color NameColor(size_t k) const { return Rows().at(k)->children()[1]->get_component<engine::Text>()->color; }

  LogLines log_;
  std::string dir_;
  std::unique_ptr<engine::World> world_;
  LapCounter* counter_ = nullptr;
  RaceResultTable* table_ = nullptr;
};

TEST_F(RaceResultTableTest, RowsAppearOnceTheLapCounterHasCarsAndFollowTheRace) {
  Frame();
  EXPECT_TRUE(Rows().empty()) << "no cars registered yet";
  EXPECT_EQ(table_->lapCounter.get(), counter_) << "found by the start line's name";

  Grid();
  counter_->Timer = 80.25f;
  counter_->raceFinished = {true, true, false, false};
  counter_->carTime = {75.5f, 45.25f, 0.0f, 0.0f};
  // The rows follow cars 1, 0, 2, 3: the two finishers by place, then car 2 on place 3, then car 3
  // without a place, which shows "-".
  counter_->carPosition = {2, 1, 3, 0};
  Frame();
  ASSERT_EQ(Rows().size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(Rows()[k]->name, std::to_string(k + 1));
    EXPECT_EQ(Rows()[k]->get_component<engine::RectTransform>()->anchoredPosition.y, -40.0f * static_cast<float>(k));
  }
  // A computer car's label is its index plus one, so car 1 is "CPU 2". Finishers show their own
  // time, and minutes appear only from 60 seconds on: 45.25 gives "45:250" and 75.5 gives
  // "1:15:500".
  EXPECT_EQ(Row(0), "1|CPU 2|45:250|");
  EXPECT_EQ(Row(1), "2|P1|1:15:500|");
  EXPECT_EQ(Row(2), "3|CPU 3|1:20:250|") << "still racing: the race clock";
  EXPECT_EQ(Row(3), "-|CPU 4|1:20:250|");
  EXPECT_EQ(NameColor(1), table_->playerColor);
  EXPECT_EQ(NameColor(0), kTemplateNameColor);

  // Car 2 crosses the line; the second car is a human's.
  counter_->player2IsManageByCPU = false;
  // The clock moves past car 2's finishing time on purpose. Car 2 must show its own 80.5 seconds,
  // while car 3, still racing, shows 81.
  counter_->Timer = 81.0f;
  counter_->raceFinished[2] = true;
  counter_->carTime[2] = 80.5f;
  counter_->carPosition[3] = 4;
  Frame();
  ASSERT_EQ(Rows().size(), 4u) << "rows are made once";
  EXPECT_EQ(Row(0), "1|P2|45:250|");
  EXPECT_EQ(Row(2), "3|CPU 3|1:20:500|");
  EXPECT_EQ(Row(3), "4|CPU 4|1:21:000|");
  EXPECT_EQ(NameColor(0), table_->playerColor);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(RaceResultTableTest, ComputerCarsByTheirObjectsNames) {
  table_->useCarName = true;
  table_->stringForCPUText = "Bot";
  Grid();
  counter_->carPosition = {1, 2, 3, 4};
  Frame();
  ASSERT_EQ(Rows().size(), 4u);
  EXPECT_EQ(Row(0), "1|P1|00:000|");
  EXPECT_EQ(Row(1), "2|Car_1|00:000|");
  // Clearing the flag after the rows exist shows that the names are rewritten on later frames and
  // not fixed when the rows are made.
  table_->useCarName = false;
  Frame();
  EXPECT_EQ(Row(3), "4|Bot 4|00:000|");
}

TEST_F(RaceResultTableTest, ABrokenTemplateIsReportedOnceAndMakesNoRows) {
  // This template fails in its second child, which has no Text.
  testing_support::write_file(dir_ + "/templates/short_row.json", R"({ "name": "Short",
      "children": [ { "name": "Place", "components": [ { "type": "Text" } ] }, { "name": "Name" } ] })");
  table_->objScore.path = "templates/short_row.json";
  table_->objScore.root = &world_->assets().load_template(table_->objScore.path);
  Grid();
  // Five frames give the table five chances to repeat the message, yet one line is expected.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(Rows().empty());
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.count("RaceResultTable on 'Page_Result': field 'objScore'"), 1);
  EXPECT_EQ(log_.count("child 1 has none"), 1);
}

}  // namespace
