// The race view's heads-up display on Track_01 after the race set-up: which
// player groups show, where their parts sit on the screen for one player and
// both split screens, the per-half countdown, the minimap; and the lap times
// and final-lap banner from the lap counter's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "engine/ui/line_graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_raycast.h"
#include "game/progress/lap_counter.h"
#include "game/race/game_manager.h"
#include "game/race/hud_lap_times.h"
#include "game/race/hud_layout.h"
#include "game/race/hud_minimap.h"
#include "game/race/init_mobile_inputs.h"
#include "support/test_world.h"

namespace {

constexpr engine::Vector2 kScreen{1280, 720};

struct ViewsCase {
  const char* name;
  int stored_players;  ///< 0: the store has no player count
  bool vertical;
  HUD_Layout::Views views;
};

class HudOnTrack : public ::testing::TestWithParam<ViewsCase> {
 protected:
  void SetUp() override {
    InitMobileInputs::b_TouchControls = true;  // a touch screen: its pause button is up too
    const ViewsCase& c = GetParam();
    world_.store().set_string("Which_GameMode", "Arcade");
    if (c.stored_players > 0) world_.store().set_int("HowManyPlayers", c.stored_players);
    world_.scenes().load_build_list();
    world_.scenes().load_scene("Track_01");
    Game_Manager::instance->splitScreenVertical = c.vertical;
    for (int i = 0; i < 90; ++i) world_.step_frame_us(engine::World::kFixedStepUs);  // inside the countdown
  }

  /// The object of that name, shown or hidden.
  void TearDown() override { InitMobileInputs::b_TouchControls = false; }

  engine::GameObject& object(const std::string& name) {
    for (const auto& o : world_.objects())
      if (o->name == name && !o->is_destroyed()) return *o;
    ADD_FAILURE() << "no object " << name;
    return *world_.objects().front();
  }
  /// The object's rectangle on a 1280 x 720 screen; fails when it is not drawn.
  engine::Rect on_screen(const std::string& name, engine::Vector2 screen = kScreen) {
    const engine::GameObject* o = &object(name);
    for (const engine::UiElement& e : engine::ui_draw_list(world_, screen))
      if (e.object == o) return e.screen_rect;
    ADD_FAILURE() << name << " is not drawn";
    return {};
  }
  static engine::Vector2 centre(const engine::Rect& r) { return {r.x + 0.5f * r.width, r.y + 0.5f * r.height}; }
  static bool within(const engine::Rect& r, const engine::Rect& area) {
    return r.x >= area.x - 0.5f && r.y >= area.y - 0.5f && r.x + r.width <= area.x + area.width + 0.5f &&
           r.y + r.height <= area.y + area.height + 0.5f;
  }
  static bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }

  engine::World world_{testing_support::config_for(testing_support::content_dir())};
};

TEST_P(HudOnTrack, EachPlayersPartsSitInsideTheirOwnView) {
  const ViewsCase& c = GetParam();
  const HUD_Layout& layout = *world_.find_component<HUD_Layout>();
  ASSERT_TRUE(layout.b_LayoutDone);
  EXPECT_EQ(HUD_Layout::ViewsOf(*Game_Manager::instance), c.views);

  // Views in screen pixels (origin bottom-left).
  engine::Rect view_1{0, 0, 1280, 720}, view_2{0, 0, 0, 0};
  if (c.views == HUD_Layout::Views::SideBySide) view_1 = {0, 0, 640, 720}, view_2 = {640, 0, 640, 720};
  if (c.views == HUD_Layout::Views::TopAndBottom) view_1 = {0, 360, 1280, 360}, view_2 = {0, 0, 1280, 360};

  const char* parts_1[] = {"Txt_P1", "Txt_P1_Label", "Txt_P1_Lap", "Txt_Timer", "Txt_Countdown", "Txt_KMH_P1",
                           "Minimap_P1"};
  for (const char* part : parts_1) EXPECT_TRUE(within(on_screen(part), view_1)) << part;
  // The view's centre line holds the speed and the countdown, so one player reads them in the middle.
  EXPECT_NEAR(centre(on_screen("Txt_KMH_P1")).x, centre(view_1).x, 0.5f);
  EXPECT_NEAR(centre(on_screen("Txt_Countdown")).x, centre(view_1).x, 0.5f);
  EXPECT_FALSE(object("Txt_Countdown").get_component<engine::Text>()->text.empty()) << "the countdown runs";

  const bool two = c.views != HUD_Layout::Views::Single;
  EXPECT_EQ(object("Grp_HUD_P2").active_in_hierarchy(), two);
  EXPECT_EQ(object("Txt_P2").active_in_hierarchy(), two) << "no position block follows a computer car";
  if (two) {
    const char* parts_2[] = {"Txt_P2", "Txt_P2_Label", "Txt_P2_Lap", "Txt_Timer_P2", "Txt_Countdown_P2", "Txt_KMH_P2",
                             "Minimap_P2"};
    for (const char* part : parts_2) EXPECT_TRUE(within(on_screen(part), view_2)) << part;
    EXPECT_EQ(object("Txt_Countdown_P2").get_component<engine::Text>()->text,
              object("Txt_Countdown").get_component<engine::Text>()->text);
  }

  // The pause button: on screen, in a corner, and clear of the divider and the texts.
  const engine::Rect pause = on_screen("btn_Pause");
  EXPECT_TRUE(within(pause, {0, 0, 1280, 720}));
  if (c.views == HUD_Layout::Views::SideBySide) EXPECT_TRUE(pause.x >= 640 || pause.x + pause.width <= 640);
  if (c.views == HUD_Layout::Views::TopAndBottom) EXPECT_TRUE(pause.y >= 360 || pause.y + pause.height <= 360);
  for (const char* part : {"img_ClockPanel_P1", "img_MapPanel_P1", "img_PositionPanel_P1"})
    EXPECT_FALSE(overlap(pause, on_screen(part))) << part;

  // One player on a touch screen: no touch button covers a heads-up panel, wide or narrow screen.
  if (two) return;
  for (const engine::Vector2 screen : {kScreen, engine::Vector2(1024, 768)}) {
    const char* buttons[] = {"btn_Mobile_Left", "btn_Mobile_Right", "btn_Mobile_Accelerate", "btn_Mobile_Brake",
                             "btn_Mobile_Respawn", "btn_Pause"};
    const char* panels[] = {"img_SpeedPanel_P1", "img_MapPanel_P1", "img_PositionPanel_P1", "img_ClockPanel_P1",
                            "Txt_Countdown"};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
      const engine::Rect b = on_screen(buttons[i], screen);
      EXPECT_TRUE(within(b, {0, 0, screen.x, screen.y})) << buttons[i];
      for (const char* panel : panels) EXPECT_FALSE(overlap(b, on_screen(panel, screen))) << buttons[i] << " " << panel;
      for (std::size_t j = i + 1; j < std::size(buttons); ++j)
        EXPECT_FALSE(overlap(b, on_screen(buttons[j], screen))) << buttons[i] << " " << buttons[j];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Views, HudOnTrack,
    ::testing::Values(ViewsCase{"FreshStore", 0, true, HUD_Layout::Views::Single},
                      ViewsCase{"OnePlayer", 1, true, HUD_Layout::Views::Single},
                      ViewsCase{"SideBySide", 2, true, HUD_Layout::Views::SideBySide},
                      ViewsCase{"TopAndBottom", 2, false, HUD_Layout::Views::TopAndBottom}),
    [](const auto& info) { return std::string(info.param.name); });

// A time trial has no place in the race: the position panel folds around the lap line instead of
// showing an empty box above it.
TEST(HudTimeTrial, ThePositionPanelHoldsOnlyTheLap) {
  engine::World world{testing_support::config_for(testing_support::content_dir())};
  world.store().set_string("Which_GameMode", "TimeTrial");
  world.scenes().load_build_list();
  world.scenes().load_scene("Track_01");
  for (int i = 0; i < 90; ++i) world.step_frame_us(engine::World::kFixedStepUs);
  engine::GameObject* panel = world.find("img_PositionPanel_P1");
  engine::GameObject* lap = world.find("Txt_P1_Lap");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(lap, nullptr);
  EXPECT_EQ(world.find("Txt_P1"), nullptr) << "no place in a time trial";
  const float panel_h = panel->get_component<engine::RectTransform>()->sizeDelta.y;
  const float lap_h = lap->get_component<engine::RectTransform>()->sizeDelta.y;
  EXPECT_LT(panel_h, lap_h + 20.0f);
  EXPECT_EQ(lap->get_component<engine::RectTransform>()->anchoredPosition, engine::Vector2(0.0f, 0.0f));
}

// The minimap of player 1 in a one-player race: the closed racing line inside the padding, one
// dot per car where the car is, the player's dot bigger and drawn last.
TEST(HudMinimap, DrawsTheCircuitAndADotPerCar) {
  engine::World world(testing_support::config_for(testing_support::content_dir()));
  world.store().set_string("Which_GameMode", "Arcade");
  world.scenes().load_build_list();
  world.scenes().load_scene("Track_01");
  for (int i = 0; i < 30; ++i) world.step_frame_us(engine::World::kFixedStepUs);
  engine::GameObject& map_object = *world.find("Minimap_P1");
  const HUD_Minimap& map = *map_object.get_component<HUD_Minimap>();
  ASSERT_TRUE(map.Built());
  const engine::LineGraphic& line = *map_object.get_component<engine::LineGraphic>();
  ASSERT_GT(line.points.size(), 8u);
  EXPECT_TRUE(line.closed);
  engine::Vector2 lo{1, 1}, hi{0, 0};
  for (const engine::Vector2& p : line.points) lo = glm::min(lo, p), hi = glm::max(hi, p);
  // Fitted: the longer side spans exactly the padded width, the shorter one is centred.
  EXPECT_NEAR(std::min(lo.x, lo.y), map.padding, 1e-3f);
  EXPECT_NEAR(std::max(hi.x, hi.y), 1.0f - map.padding, 1e-3f);
  EXPECT_NEAR(lo.x + hi.x, 1.0f, 1e-3f);
  EXPECT_NEAR(lo.y + hi.y, 1.0f, 1e-3f);

  const Game_Manager& gm = *Game_Manager::instance;
  ASSERT_EQ(map.Dots().size(), gm.list_Cars.size());
  for (std::size_t i = 0; i < gm.list_Cars.size(); ++i) {
    const engine::GameObject* dot = map.Dots()[i].get();
    ASSERT_NE(dot, nullptr);
    const auto* r = dot->get_component<engine::RectTransform>();
    const engine::Vector2 want = map.MapPoint(gm.list_Cars[i]->game_object().transform.position());
    EXPECT_NEAR(r->anchorMin.x, want.x, 1e-4f);
    EXPECT_NEAR(r->anchorMin.y, want.y, 1e-4f);
    EXPECT_FLOAT_EQ(r->sizeDelta.x, i == 0 ? map.playerDotSize : map.dotSize);
  }
  EXPECT_EQ(map_object.children().back(), map.Dots()[0].get()) << "the player's dot is drawn over the others";
}

// Lap times from the lap counter's rows: the lap being driven, the best completed lap, the last
// lap kept after the finish, and the banner for the race's last lap, shown for its seconds.
TEST(HudLapTimes, FollowsTheLapCounterRows) {
  engine::World world;
  engine::GameObject& line = world.create_object("StartLine_lapCounter");
  LapCounter& lc = line.add_component<LapCounter>();
  lc.set_enabled(false);  // only its rows are read here
  lc.initDone = true;
  lc.lapNumber = 3;
  lc.carLap = {1, 1};
  lc.raceFinished = {false, false};
  engine::GameObject& hud = world.create_object("Grp_HUD_P2");
  HUD_LapTimes& times = hud.add_component<HUD_LapTimes>();
  times.playerIndex = 1;
  auto make_text = [&](const char* name) { return &world.create_object(name, &hud).add_component<engine::Text>(); };
  times.txt_Clock = make_text("Clock");
  times.txt_LapTime = make_text("Lap");
  times.txt_BestLap = make_text("Best");
  times.obj_FinalLap = &world.create_object("Banner", &hud);
  times.finalLapSeconds = 3.0f;

  struct Step {
    float clock;
    int lap;
    bool finished;
    const char* lap_text;
    const char* best_text;
    bool banner;
  };
  const Step steps[] = {
      {0.0f, 1, false, "LAP 00:000", "BEST --:---", false},
      {30.5f, 1, false, "LAP 30:500", "BEST --:---", false},
      {40.0f, 2, false, "LAP 00:000", "BEST 40:000", false},   // first lap: 40 s
      {75.0f, 3, false, "LAP 00:000", "BEST 35:000", true},    // second lap, faster; the last lap starts
      {77.0f, 3, false, "LAP 02:000", "BEST 35:000", true},
      {78.5f, 3, false, "LAP 03:500", "BEST 35:000", false},   // the banner's three seconds are over
      {113.0f, 4, true, "LAP 38:000", "BEST 35:000", false},   // finished: the last lap's time
      {150.0f, 4, true, "LAP 38:000", "BEST 35:000", false},
  };
  float previous = 0.0f;
  for (const Step& s : steps) {
    lc.Timer = s.clock;
    lc.carLap[1] = s.lap;
    lc.raceFinished[1] = s.finished;
    world.step_frame_us(static_cast<int64_t>((s.clock - previous) * 1e6f));
    previous = s.clock;
    EXPECT_EQ(times.txt_Clock->text, LapCounter::RaceClockText(s.clock)) << s.clock;
    EXPECT_EQ(times.txt_LapTime->text, s.lap_text) << s.clock;
    EXPECT_EQ(times.txt_BestLap->text, s.best_text) << s.clock;
    EXPECT_EQ(times.obj_FinalLap->active_self(), s.banner) << s.clock;
  }
}

}  // namespace
