// Touch controls: on-screen buttons pressed and released through the
// interface's pointer events drive player 1's car; the layer shows only when
// touch controls are on, hides at the race end and comes back after a pause
// only if it was shown from the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "game/common/pref_keys.h"
#include "game/race/default_inputs.h"
#include "game/race/init_mobile_inputs.h"
#include "game/race/mobile_buttons.h"
#include "game/race/mobile_init_after_pause.h"
#include "game/race/pause_manager.h"
#include "support/test_world.h"
#include "tests/engine/ui/ui_test_scene.h"
#include "tests/game/race/race_test_scene.h"

namespace {

enum class Btn { Left, Right, Accelerate, Break, Respawn };

/// Window rectangles of the buttons (x, y from the top left, width, height).
struct Place {
  // One pair of coordinates serves both a button's top left corner and the point where a finger
  // touches. The extent isn't stored here, because each button is a square of side kSize.
  float x, y;
};
constexpr float kSize = 100.0f;
// The rectangles must not overlap each other or kEmpty, or a touch would reach the wrong button.
// Left covers x 50 to 150 and Right 200 to 300, so a gap of 50 lies between them; kEmpty at (640,
// 360) shares Respawn's x range but lies below its bottom edge at 150.
Place PlaceOf(Btn b) {
  switch (b) {
    case Btn::Left: return {50, 550};
    case Btn::Right: return {200, 550};
    case Btn::Break: return {930, 550};
    case Btn::Accelerate: return {1080, 550};
    case Btn::Respawn: return {600, 50};
  }
  // Reached only by a value outside the enumerators; it gives the function a result on every path.
  return {0, 0};
}
/// The middle of a button, where a finger lands.
Place Middle(Btn b) { return {PlaceOf(b).x + kSize / 2, PlaceOf(b).y + kSize / 2}; }
/// A point of the window that no button covers.
constexpr Place kEmpty{640, 360};

/// Turns the process-wide touch setting on or off for one test.
class TouchSetting {
 public:
  // The flag is static, so it outlasts any world. Create this object before the layer's first
  // frame. The destructor sets the flag to false rather than to its earlier value, so two of these
  // must not overlap in one test.
  explicit TouchSetting(bool on) { InitMobileInputs::b_TouchControls = on; }
  ~TouchSetting() { InitMobileInputs::b_TouchControls = false; }
  // A copy would switch the setting off when it was destroyed, while the first object was still
  // meant to hold it on.
  TouchSetting(const TouchSetting&) = delete;
  TouchSetting& operator=(const TouchSetting&) = delete;
};

// The test ground and its car (player 1, no countdown, no race manager), with a touch layer of
// five buttons built before the car starts. One physics step per frame.
class TouchTest : public ::testing::Test {
 protected:
  TouchTest() : world(testing_support::config_for(testing_support::content_dir())) {}

  // Call once per test, before anything that uses `layer` or Car(). The order matters: the setting
  // and the default bindings are in place before the scene loads, and the buttons exist before the
  // first frame. A second call would build the new TouchSetting before destroying the old one,
  // whose destructor clears the flag.
  void Open(bool touch) {
    setting_ = std::make_unique<TouchSetting>(touch);
    engine::Screen::reset();
    DefaultInputs::InputsNoData(world.store());
    world.scenes().load_build_list();
    world.scenes().load_scene("TestGround");
    world.create_object("EventSystem").add_component<engine::EventSystem>();
    engine::GameObject& root = ui_test::make_canvas(world, "Canvas_MobileButtons").game_object();
    layer = &root.add_component<InitMobileInputs>();
    for (Btn b : {Btn::Left, Btn::Right, Btn::Accelerate, Btn::Break, Btn::Respawn}) {
      engine::GameObject& o = ui_test::make_element(world, root, "Btn", PlaceOf(b).x, PlaceOf(b).y, kSize, kSize);
      o.add_component<engine::Image>();
      auto& button = o.add_component<MobileButtons>();
      button.grpInputs = layer;
      // Comparing with `b` sets exactly one of the five flags on each button, and that flag
      // decides which control the button works.
      button.btn_Left = b == Btn::Left;
      button.btn_Right = b == Btn::Right;
      button.btn_Accelerate = b == Btn::Accelerate;
      button.btn_Break = b == Btn::Break;
      button.btn_Respawn = b == Btn::Respawn;
    }
    Step();  // the car starts: it loads its bindings and registers on the layer
  }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.step_frame_us(engine::World::kFixedStepUs);
  }
  /// One frame in which finger `finger` goes down (or up) at `at`.
  void Finger(int finger, Place at, bool down) {
    // The lambda runs later, inside Step(), so it captures its values by copy. Without the Step()
    // that follows, the touch would stay queued and the car's flags would not change.
    feed.next_frame([=](engine::Input& in) {
      if (down)
        in.pointer_down(finger, at.x, at.y);
      else
        in.pointer_up(finger, at.x, at.y);
    });
    Step();
  }
  CarController& Car() { return *world.find_component<CarController>(); }

  // The world is declared before the feeder that is built on it, so it is constructed first and
  // destroyed last.
  engine::World world;
  ui_test::InputFeeder feed{world};
  InitMobileInputs* layer = nullptr;

 private:
  std::unique_ptr<TouchSetting> setting_;
};

TEST_F(TouchTest, HoldingTheAcceleratorDrivesPlayerOnesCarAndLettingGoStopsAccelerating) {
  Open(true);
  CarController& car = Car();
  ASSERT_EQ(car.playerNumber, 1);
  EXPECT_EQ(layer->carController.get(), &car);
  // Position and heading are taken before the touch. The dot product further down then measures
  // only the distance covered along the original heading, so sideways or vertical drift doesn't
  // count as driving.
  const engine::Vector3 start = car.transform().position();
  const engine::Vector3 forward = car.transform().forward();

  Finger(0, Middle(Btn::Accelerate), true);
  EXPECT_TRUE(car.b_btn_Acce);
  Step(50);
  EXPECT_EQ(car.Input_Acceleration, 1.0f);
  EXPECT_GT(glm::dot(car.transform().position() - start, forward), 0.3f);

  Finger(0, Middle(Btn::Accelerate), false);
  EXPECT_FALSE(car.b_btn_Acce);
  // The button's flag falls in the frame of the release itself; the car's own acceleration values
  // are checked one step later.
  Step();
  EXPECT_FALSE(car.b_CarAccelerate);
  EXPECT_LT(car.Input_Acceleration, 1.0f);
}

struct Touch {
  int finger;
  Place at;
  bool down;
  // The car's touch flags after this touch.
  bool acce, brake, left, right;
};
struct TouchCase {
  const char* name;
  std::vector<Touch> touches;
};

// All cases share one car and one world, so each case has to end with every finger lifted and all
// four flags false. Within a case the touches build on each other.
TEST_F(TouchTest, FlagsFollowEachFingerOnItsButton) {
  // Each row reads finger, place, down, then the expected accelerate, brake, left and right. In
  // the first case finger 1 brakes while finger 0 keeps accelerating, so both flags are true;
  // lifting finger 1 clears both, although finger 0 is still down. In the third case pressing the
  // accelerator clears the brake flag, and letting go doesn't bring the brake back.
  const std::vector<TouchCase> cases = {
      {"brake while accelerating, then let go of the brake: the car coasts",
       {{0, Middle(Btn::Accelerate), true, true, false, false, false},
        {1, Middle(Btn::Break), true, true, true, false, false},
        {1, Middle(Btn::Break), false, false, false, false, false},
        {0, Middle(Btn::Accelerate), false, false, false, false, false}}},
      {"left held, then right: right wins and letting go of left keeps it",
       {{0, Middle(Btn::Left), true, false, false, true, false},
        {1, Middle(Btn::Right), true, false, false, false, true},
        {0, Middle(Btn::Left), false, false, false, false, true},
        {1, Middle(Btn::Right), false, false, false, false, false}}},
      {"accelerator pressed then brake alone: accelerate off",
       {{0, Middle(Btn::Break), true, false, true, false, false},
        {1, Middle(Btn::Accelerate), true, true, false, false, false},
        {1, Middle(Btn::Accelerate), false, false, false, false, false},
        {0, Middle(Btn::Break), false, false, false, false, false}}},
      {"a finger lifted off the button still releases it",
       {{0, Middle(Btn::Right), true, false, false, false, true},
        {0, kEmpty, false, false, false, false, false}}},
      {"a touch beside every button does nothing",
       {{0, kEmpty, true, false, false, false, false}, {0, kEmpty, false, false, false, false, false}}},
  };
  Open(true);
  CarController& car = Car();
  for (const TouchCase& c : cases) {
    for (size_t i = 0; i < c.touches.size(); ++i) {
      const Touch& t = c.touches[i];
      Finger(t.finger, t.at, t.down);
      EXPECT_EQ(car.b_btn_Acce, t.acce) << c.name << ", touch " << i;
      EXPECT_EQ(car.b_btn_Break, t.brake) << c.name << ", touch " << i;
      EXPECT_EQ(car.b_btn_Left, t.left) << c.name << ", touch " << i;
      EXPECT_EQ(car.b_btn_Right, t.right) << c.name << ", touch " << i;
    }
  }
}

TEST_F(TouchTest, TheRespawnButtonAsksForARespawnOnlyWhileTheCarIsInPlay) {
  struct Case {
    const char* name;
    bool finished, countdown, respawning, expected;
  };
  const Case cases[] = {
      {"in play", false, false, false, true},
      {"held by the countdown", false, true, false, false},
      {"after the finish", true, false, false, false},
      {"already respawning", false, false, true, false},
  };
  Open(true);
  CarController& car = Car();
  for (const Case& c : cases) {
    // All three states are written for every case, since the car keeps whatever the previous case
    // left behind.
    car.raceIsFinished = c.finished;
    car.b_CountdownActivate = c.countdown;
    car.b_CarIsRespawning = c.respawning;
    car.b_RespawnMobile = false;
    // Read before the next physics step takes the request.
    feed.next_frame([](engine::Input& in) { in.pointer_down(0, Middle(Btn::Respawn).x, Middle(Btn::Respawn).y); });
    // A frame of zero length delivers the touch without advancing the physics, so the request is
    // still there to be read.
    world.step_frame_us(0);
    EXPECT_EQ(car.b_RespawnMobile, c.expected) << c.name;
    // Cleared by hand so that the check after the release can only see a request made by the
    // release itself.
    car.b_RespawnMobile = false;
    Finger(0, Middle(Btn::Respawn), false);
    EXPECT_FALSE(car.b_RespawnMobile) << c.name << ": nothing on release";
  }
}

// The car is still in the scene and the press lands where the accelerator would be, so an unset
// flag shows that the hidden layer passes nothing on.
TEST_F(TouchTest, WithTouchControlsOffTheLayerHidesAndDrivesNothing) {
  Open(false);
  EXPECT_FALSE(layer->game_object().active_self());
  EXPECT_FALSE(layer->carController);
  Finger(0, Middle(Btn::Accelerate), true);
  EXPECT_FALSE(Car().b_btn_Acce);
}

TEST(MobileInitAfterPause, TheLayerComesBackOnlyIfItWasShownWhenTheSceneStarted) {
  struct Case {
    const char* name;
    bool canvasSet;
    bool shownAtStart;
    bool shownLater;  // shown after the start, before the pause hides it
    bool expected;
  };
  const Case cases[] = {
      {"shown at the start", true, true, false, true},
      {"hidden at the start", true, false, false, false},
      {"hidden at the start, shown later", true, false, true, false},
      {"no layer set", false, true, false, false},
  };
  for (const Case& c : cases) {
    engine::World world;
    engine::GameObject& canvas = world.create_object("Canvas_MobileButtons");
    // The state has to be set before the first frame, because that is when the component records
    // whether the canvas is shown.
    canvas.set_active(c.shownAtStart);
    auto& after = world.create_object("PauseManager").add_component<MobileInitAfterPause>();
    if (c.canvasSet) after.MobileInputCanvas = &canvas;
    world.step_frame(0.0);
    // In the last case the canvas is visible but not assigned, so nothing is recorded and the flag
    // stays false.
    EXPECT_EQ(after.b_MobileInputActivated, c.canvasSet && c.shownAtStart) << c.name;
    // Showing the canvas after the first frame must not alter the recorded answer: in the third
    // case it is visible just before the pause and still stays hidden afterwards.
    if (c.shownLater) canvas.set_active(true);
    canvas.set_active(false);  // hidden while paused
    after.ActivateMobileInput();
    EXPECT_EQ(canvas.active_self(), c.expected) << c.name;
  }
}

TEST(MobileInitAfterPause, ALayerHiddenBecauseTouchControlsAreOffNeverComesBack) {
  TouchSetting off(false);
  engine::World world;
  engine::GameObject& canvas = world.create_object("Canvas_MobileButtons");
  canvas.add_component<InitMobileInputs>();
  auto& after = world.create_object("PauseManager").add_component<MobileInitAfterPause>();
  after.MobileInputCanvas = &canvas;
  // This single frame lets the layer hide itself and the pause component take its record; the
  // later call must then leave the canvas hidden.
  world.step_frame(0.0);
  after.ActivateMobileInput();
  EXPECT_FALSE(canvas.active_self());
}

// The race test scene's touch layer made real: a canvas with an accelerator in the middle of
// the window.
race_test::json TouchRaceScene(const race_test::RaceSceneOptions& o) {
  race_test::json scene = race_test::TrackScene(o);
  for (race_test::json& object : scene["objects"])
    if (object["id"] == race_test::kMobile) {
      // Only the components and children are replaced. The object keeps its id, so references to
      // kMobile, including the button's own grpInputs, still resolve.
      object["components"] = race_test::json::array({{{"type", "Canvas"}}, {{"type", "InitMobileInputs"}}});
      object["children"] = race_test::json::array(
          {{{"id", 700},
            {"name", "Btn_Accelerate"},
            {"components",
             race_test::json::array({{{"type", "RectTransform"}},
                                     {{"type", "Image"}},
                                     {{"type", "MobileButtons"},
                                      {"fields", {{"grpInputs", race_test::kMobile}, {"btn_Accelerate", true}}}}})}}});
    }
  return scene;
}

TEST(TouchRace, PlayerOnesSpawnedCarTakesTheLayerWhichHidesAtTheRaceEnd) {
  TouchSetting on(true);
  engine::Screen::reset();
  race_test::RaceSceneOptions o;
  race_test::RaceTestWorld race(o);
  // The scene is written from the same options as the test world, and before start(), so that the
  // race runs with the real touch layer.
  race.write("scenes/track.json", TouchRaceScene(o).dump(1));
  race.store().set_string(PrefKeys::Which_GameMode, "Arcade");
  race.store().set_int(PrefKeys::HowManyPlayers, 1);
  ui_test::InputFeeder feed(*race.world);
  race.start();
  // 20 frames of 0.25 s make 5 seconds.
  race.world->run_frames(20, 0.25);  // past the countdown

  engine::GameObject& layerObject = race.object("Canvas_MobileButtons");
  CarController* player1 = race.manager().list_Cars[0].get();
  ASSERT_NE(player1, nullptr);
  EXPECT_TRUE(layerObject.active_self());
  EXPECT_EQ(layerObject.get_component<InitMobileInputs>()->carController.get(), player1);

  const auto press = [&](bool down) {
    feed.next_frame([down](engine::Input& in) {
      if (down)
        in.pointer_down(0, 640, 360);
      else
        in.pointer_up(0, 640, 360);
    });
    race.world->step_frame(0.25);
  };
  press(true);
  EXPECT_TRUE(player1->b_btn_Acce);
  press(false);
  EXPECT_FALSE(player1->b_btn_Acce);

  race.manager().RaceIsFinished();
  EXPECT_FALSE(layerObject.active_self());
  // The same press set the flag before the race ended, so the result can only differ because the
  // layer is now hidden.
  press(true);
  EXPECT_FALSE(player1->b_btn_Acce);  // a hidden layer is never touched
}

}  // namespace

namespace {

/// The window point (origin top left) at the middle of `object`'s rectangle.
Place WindowMiddle(const engine::GameObject& object) {
  const engine::Rect r = object.get_component<engine::RectTransform>()->screen_rect(engine::Screen::size());
  // The rectangle's y runs upwards and the pointer's runs downwards, so y is flipped: in a window
  // 720 high, a centre at y = 100 becomes 620. The object must have a RectTransform.
  return {r.center().x, static_cast<float>(engine::Screen::height()) - r.center().y};
}

// The game's first track, driven through its own interface with a finger: the pause button of
// the touch layer, the resume button of the pause page and the touch accelerator.
TEST(RealTrack, TheTouchLayerPausesResumesAndDrivesPlayerOnesCar) {
  if (!std::filesystem::exists(testing_support::content_dir() + "/scenes/track_01.json"))
    GTEST_SKIP() << "the game has no first track yet";
  constexpr double kFrame = 1.0 / 60.0;
  TouchSetting on(true);
  engine::Screen::reset();
  race_test::LogCapture log;
  engine::World world(testing_support::config_for(testing_support::content_dir()));
  ui_test::InputFeeder feed(world);
  world.store().set_string(PrefKeys::Which_GameMode, "Arcade");
  world.store().set_int(PrefKeys::HowManyPlayers, 1);
  world.scenes().load_build_list();
  world.scenes().load_scene("Track_01");
  // 300 frames at 1/60 s make 5 seconds.
  world.run_frames(300, kFrame);  // past the countdown

  const auto finger = [&](const std::string& button, bool down) {
    // The button is looked up for the press and again for the release, and the result is
    // dereferenced, so it must still be active after the press frame.
    const Place p = WindowMiddle(*world.find(button));
    feed.next_frame([=](engine::Input& in) {
      if (down)
        in.pointer_down(0, p.x, p.y);
      else
        in.pointer_up(0, p.x, p.y);
    });
    world.step_frame(kFrame);
  };
  const auto tap = [&](const std::string& button) {
    finger(button, true);
    finger(button, false);
  };
  auto& race = *world.find("Game_Manager")->get_component<Game_Manager>();
  auto& lap = *world.find("StartLine_lapCounter")->get_component<LapCounter>();
  // Empty entries are dropped, so the checks below can use every pointer. cars[0] is later taken
  // as player 1's car.
  std::vector<CarController*> cars;
  for (const auto& car : race.list_Cars)
    if (car) cars.push_back(car.get());
  ASSERT_FALSE(cars.empty());
  // The pause has to reach the race manager, the lap counter, each car and its driver alike. A car
  // without a CarAI is checked for its own flag only.
  const auto expectPaused = [&](bool paused) {
    EXPECT_EQ(race.b_Pause, paused);
    EXPECT_EQ(lap.b_Pause, paused);
    for (CarController* car : cars) {
      EXPECT_EQ(car->b_Pause, paused) << car->game_object().name;
      if (auto* driver = car->game_object().get_component<CarAI>()) {
        EXPECT_EQ(driver->b_Pause, paused) << car->game_object().name;
      }
    }
  };

  tap("btn_Pause");
  expectPaused(true);
  EXPECT_EQ(world.find("Canvas_MainMenu")->get_component<Menu_Manager>()->CurrentPage, Vexo::PauseMobile::kPausePage);
  const float clock = lap.Timer;
  // One second of frames passes, and the exact comparison shows that the timer doesn't advance at
  // all while paused.
  world.run_frames(60, kFrame);
  EXPECT_EQ(lap.Timer, clock);

  tap("btn_Resume");
  expectPaused(false);
  // find() gives null for a hidden layer, as the last check of this test relies on, so a non-null
  // result means the layer is shown again.
  ASSERT_NE(world.find("Canvas_MobileButtons"), nullptr);
  world.step_frame(kFrame);
  EXPECT_GT(lap.Timer, clock);

  finger("btn_Mobile_Accelerate", true);
  EXPECT_TRUE(cars[0]->b_btn_Acce);
  finger("btn_Mobile_Accelerate", false);
  EXPECT_FALSE(cars[0]->b_btn_Acce);

  race.RaceIsFinished();
  EXPECT_EQ(world.find("Canvas_MobileButtons"), nullptr);
}

}  // namespace
