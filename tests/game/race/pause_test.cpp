// Pause: the touch pause button and the resume button of the pause page flip
// every moving part of a race together, and everything continues where it
// stopped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/common/game_modes.h"
#include "game/common/pref_keys.h"
#include "game/race/pause_manager.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::json;
using race_test::RaceSceneOptions;
using race_test::RaceTestWorld;

// Ids of the objects this file adds to the race test scene.
enum PauseId : int {
  kPauseManager = 600,
  kBtnPause = 601,
  kBtnResume = 602,
  kBtnSound = 603,
  kBtnResumeOnline = 604,
  kSmoke = 605,   // a looping effect playing from the start
  kSparks = 606,  // an effect that waits to be played
  // Base for computed ids: page p gets 610 + p, so page 15 becomes 625, clear of the ids above.
  kExtraPage0 = 610,
};
/// The track interface up to page 15, the online pause page.
constexpr int kAllPages = 16;

// Copies the given component list and appends a Button with a single onClick entry, which names
// the target object by id, the component on it and the operation to call.
json ButtonCalling(int id, const std::string& name, const json& components, int target, const std::string& component,
                   const std::string& operation) {
  json list = components;
  list.push_back({{"type", "Button"},
                  {"fields",
                   {{"onClick", json::array({{{"target", target}, {"component", component}, {"operation", operation}}})}}}});
  return {{"id", id}, {"name", name}, {"components", list}};
}

/// The race test scene with the pause controller, the touch pause button, the pause page's
/// buttons, two particle effects and the online pause page.
json PauseScene(const RaceSceneOptions& o) {
  json scene = race_test::TrackScene(o);
  json& objects = scene["objects"];
  for (json& object : objects) {
    if (object["id"] != race_test::kCanvas) continue;
    // Relies on the canvas object's first component being the one that owns List_GroupCanvas;
    // reordering its components would break this lookup.
    json& pageList = object["components"][0]["fields"]["List_GroupCanvas"];
    // Each page is added twice, as an inactive child of the canvas and as an id in the page list.
    // Going up from kPages keeps list position and page number equal, provided the list already
    // holds kPages entries.
    for (int p = race_test::kPages; p < kAllPages; ++p) {
      const int id = kExtraPage0 + p;
      object["children"].push_back({{"id", id},
                                    {"name", "Page_" + std::to_string(p)},
                                    {"active", false},
                                    {"components", json::array({{{"type", "CanvasGroup"}}})}});
      pageList.push_back(id);
    }
  }
  objects.push_back({{"id", kPauseManager},
                     {"name", "PauseManager"},
                     {"components", json::array({{{"type", "PauseManager"}}})}});
  // The button targets its own object, since PauseMobile sits beside the Button. Resume below
  // instead calls PauseGame on the separate PauseManager object.
  objects.push_back(ButtonCalling(kBtnPause, "btn_Pause",
                                  json::array({{{"type", "PauseMobile"}, {"fields", {{"canvas_MainMenu", race_test::kCanvas}}}}}),
                                  kBtnPause, "PauseMobile", "DisplayUIPauseMenu"));
  objects.push_back(ButtonCalling(kBtnResume, "btn_Resume", json::array(), kPauseManager, "PauseManager", "PauseGame"));
  // These two objects do nothing when pressed. They exist to be selected: btn_Sound after an
  // ordinary pause, btn_ResumeOnline after an online one.
  objects.push_back(race_test::Plain(kBtnSound, "btn_Sound"));
  objects.push_back(race_test::Plain(kBtnResumeOnline, "btn_ResumeOnline"));
  objects.push_back({{"id", kSmoke},
                     {"name", "Smoke"},
                     {"tag", "ParticleSystem"},
                     {"components", json::array({{{"type", "ParticleSystem"}}})}});
  objects.push_back({{"id", kSparks},
                     {"name", "Sparks"},
                     {"tag", "ParticleSystem"},
                     {"components", json::array({{{"type", "ParticleSystem"}, {"fields", {{"playOnAwake", false}}}}})}});
  return scene;
}

/// What the pause freezes, read at one moment.
struct Snapshot {
  std::vector<engine::Vector3> carPositions;
  float countdownTimer = 0.0f;
  std::string countdownText;
  float raceClock = 0.0f;
  std::string raceClockText;
  engine::Vector3 cameraPosition{0, 0, 0};
  // Compares member by member with exact float equality, so even a tiny drift in a timer or
  // position during a pause makes two snapshots differ.
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

/// A one-player race of the test scene with the pause objects; frames of 0.25 s are exact.
class PauseTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.25;

  // The pause scene and the store values must be written before start(). The player count reaches
  // the race through the store, while the scene options stay at their defaults.
  std::unique_ptr<RaceTestWorld> Open(const std::string& mode = "Arcade", int players = 1) {
    RaceSceneOptions o;
    auto race = std::make_unique<RaceTestWorld>(o);
    race->write("scenes/track.json", PauseScene(o).dump(1));
    race->store().set_string(PrefKeys::Which_GameMode, mode);
    race->store().set_int(PrefKeys::HowManyPlayers, players);
    race->start();
    return race;
  }
  static void Frames(RaceTestWorld& race, int n) { race.world->run_frames(n, kDt); }
  // Goes through the Button and not straight to the method, so the onClick wiring written into the
  // scene is exercised as well.
  static void Press(RaceTestWorld& race, std::string_view button) {
    race.object(button).get_component<engine::Button>()->press();
  }

  // Empty slots in list_Cars are skipped, so an index into the result need not match the slot. The
  // pointers are not owned and must not be used after the race is gone.
  static std::vector<CarController*> Cars(const RaceTestWorld& race) {
    std::vector<CarController*> cars;
    for (const auto& car : race.manager().list_Cars)
      if (car) cars.push_back(car.get());
    return cars;
  }
  static Countdown& CountdownOf(const RaceTestWorld& race) { return *race.object("Game_Manager").get_component<Countdown>(); }
  static LapCounter& Lap(const RaceTestWorld& race) { return *race.object("StartLine_lapCounter").get_component<LapCounter>(); }
  static Cam_Follow& Camera(const RaceTestWorld& race, std::string_view name) {
    return *race.object(name).get_component<Cam_Follow>();
  }
  static engine::ParticleSystem& Effect(const RaceTestWorld& race, std::string_view name) {
    return *race.object(name).get_component<engine::ParticleSystem>();
  }
  static engine::EventSystem& Events(const RaceTestWorld& race) {
    return *race.object("EventSystem").get_component<engine::EventSystem>();
  }

  // Takes the timers together with the texts shown for them, so a display that changed while its
  // timer stood still would be noticed too. Of the cameras, only Cam_P1 is recorded.
  static Snapshot Snap(const RaceTestWorld& race) {
    Snapshot s;
    for (CarController* car : Cars(race)) s.carPositions.push_back(car->transform().position());
    s.countdownTimer = CountdownOf(race).Timer;
    s.countdownText = race.text("Txt_Countdown");
    s.raceClock = Lap(race).Timer;
    s.raceClockText = race.text("Txt_Timer");
    s.cameraPosition = Camera(race, "Cam_P1").transform().position();
    return s;
  }

  /// Every pause flag the controller flips, in the order it flips them; `paused` is what each should read.
  static void ExpectAllPaused(const RaceTestWorld& race, bool paused) {
    EXPECT_EQ(CountdownOf(race).b_Pause, paused);
    EXPECT_EQ(race.manager().b_Pause, paused);
    for (CarController* car : Cars(race)) {
      EXPECT_EQ(car->b_Pause, paused) << car->playerNumber;
      // Player 1's driver is switched off, and is flipped all the same.
      EXPECT_EQ(car->game_object().get_component<CarAI>()->b_Pause, paused) << car->playerNumber;
    }
    // Only the first camera is checked here because most races in these tests have one player;
    // Cam_P2 is covered by the two-player test.
    EXPECT_EQ(Camera(race, "Cam_P1").b_Pause, paused);
    EXPECT_EQ(Lap(race).b_Pause, paused);
  }
};

TEST_F(PauseTest, PauseDuringTheCountdownHoldsItAndTheRestOfItRunsAsIfNothingHappened) {
  // What the first six seconds show without a pause (one race manager per process at a time).
  std::vector<std::string> unpaused, resumed;
  float unpausedTimer = 0.0f;
  {
    auto reference = Open();
    // 24 frames of 0.25 s make the six seconds.
    for (int f = 0; f < 24; ++f) {
      Frames(*reference, 1);
      // Each entry joins the countdown text with a mark for the running lap clock, so one
      // comparison of the lists checks both the texts and the frame in which the clock starts.
      unpaused.push_back(reference->text("Txt_Countdown") + (Lap(*reference).startTimer ? " started" : ""));
    }
    unpausedTimer = CountdownOf(*reference).Timer;
  }

  auto paused = Open();

  for (int f = 0; f < 6; ++f) {  // to 1.5 s
    Frames(*paused, 1);
    resumed.push_back(paused->text("Txt_Countdown") + (Lap(*paused).startTimer ? " started" : ""));
  }
  // Taken before the press, so the press itself may not alter a timer, text or position either.
  const Snapshot before = Snap(*paused);
  Press(*paused, "btn_Pause");
  ExpectAllPaused(*paused, true);
  Frames(*paused, 40);  // ten seconds
  EXPECT_EQ(Snap(*paused), before);
  // The countdown must not run out behind the pause: after ten seconds the cars still have
  // b_CountdownActivate set and the lap clock has not started.
  for (CarController* car : Cars(*paused)) EXPECT_TRUE(car->b_CountdownActivate) << car->playerNumber;
  EXPECT_FALSE(Lap(*paused).startTimer);

  Press(*paused, "btn_Resume");
  ExpectAllPaused(*paused, false);
  // The index carries on from 6, so 6 + 18 frames give 24 entries, as many as the reference run
  // recorded. The paused frames are left out of the list on purpose, since they should leave no
  // trace.
  for (int f = 6; f < 24; ++f) {
    Frames(*paused, 1);
    resumed.push_back(paused->text("Txt_Countdown") + (Lap(*paused).startTimer ? " started" : ""));
  }
  EXPECT_EQ(resumed, unpaused);
  // Exact equality is fair here because both runs add the same 0.25 s steps the same number of
  // times.
  EXPECT_EQ(CountdownOf(*paused).Timer, unpausedTimer);
}

TEST_F(PauseTest, PauseWhileRacingFreezesEveryPartAndResumeGivesTheCarsTheirVelocityBack) {
  auto race = Open();
  Frames(*race, 20);  // the countdown is over and the clock runs
  ASSERT_TRUE(Lap(*race).startTimer);
  const std::vector<CarController*> cars = Cars(*race);
  ASSERT_EQ(cars.size(), 4u);
  for (size_t i = 0; i < cars.size(); ++i) {
    // Each car gets its own velocity, for example (1, 0, 3) for index 2, so handing one car's
    // velocity back to another would fail the test.
    cars[i]->rb->set_kinematic(false);
    cars[i]->rb->set_velocity({0.5f * static_cast<float>(i), 0.0f, 1.0f + static_cast<float>(i)});
  }
  Frames(*race, 1);
  std::vector<engine::Vector3> velocities;
  // Read again after a frame has run, because the simulation may have changed the values set
  // above. What must come back is the velocity at the moment of the pause.
  for (CarController* car : cars) velocities.push_back(car->rb->velocity());
  const Snapshot before = Snap(*race);

  Press(*race, "btn_Pause");
  EXPECT_EQ(race->pages().CurrentPage, Vexo::PauseMobile::kPausePage);
  EXPECT_EQ(Events(*race).currentSelectedGameObject(), &race->object("btn_Sound"));
  EXPECT_EQ(Events(*race).submitButton, "Submit");
  ExpectAllPaused(*race, true);
  for (size_t i = 0; i < cars.size(); ++i) {
    // While paused the body is kinematic and its velocity is parked in tmpVelocity, from which the
    // resume has to restore it.
    EXPECT_TRUE(cars[i]->rb->isKinematic) << i;
    EXPECT_EQ(cars[i]->tmpVelocity, velocities[i]) << i;
  }
  Frames(*race, 8);
  EXPECT_EQ(Snap(*race), before);  // no car, clock or camera moved

  Press(*race, "btn_Resume");
  ExpectAllPaused(*race, false);
  for (size_t i = 0; i < cars.size(); ++i) {
    EXPECT_FALSE(cars[i]->rb->isKinematic) << i;
    // No frame runs between the press and this check, so the velocity must be back by the time the
    // press returns.
    EXPECT_EQ(cars[i]->rb->velocity(), velocities[i]) << i;
  }
  Frames(*race, 1);
  const Snapshot after = Snap(*race);
  // The clock gains exactly one frame, 0.25 s; the eight paused frames, two seconds in all, add
  // nothing.
  EXPECT_EQ(after.raceClock, before.raceClock + static_cast<float>(kDt));
  // All cars were given a positive z velocity, the slowest 1, so a single frame is enough to show
  // each one moving forward again.
  for (size_t i = 0; i < cars.size(); ++i) EXPECT_GT(after.carPositions[i].z, before.carPositions[i].z) << i;
}

TEST_F(PauseTest, InATwoPlayerRaceBothCamerasArePaused) {
  auto race = Open("Arcade", 2);
  // Pressed straight after start(), without stepping a frame, so both cameras must already be
  // known to the race by then.
  Press(*race, "btn_Pause");
  EXPECT_TRUE(Camera(*race, "Cam_P1").b_Pause);
  EXPECT_TRUE(Camera(*race, "Cam_P2").b_Pause);
  Press(*race, "btn_Resume");
  EXPECT_FALSE(Camera(*race, "Cam_P1").b_Pause);
  EXPECT_FALSE(Camera(*race, "Cam_P2").b_Pause);
}

TEST_F(PauseTest, ParticleEffectsAreToggledPlayingOnesHeldOthersStarted) {
  auto race = Open();
  Frames(*race, 2);
  engine::ParticleSystem& smoke = Effect(*race, "Smoke");
  engine::ParticleSystem& sparks = Effect(*race, "Sparks");
  ASSERT_TRUE(smoke.is_playing());
  ASSERT_FALSE(sparks.is_playing());
  // Kept to show that the effect is held in place: the two paused frames below, half a second,
  // must not advance it.
  const float smokeTime = smoke.time();

  Press(*race, "btn_Pause");
  EXPECT_TRUE(smoke.is_paused());
  EXPECT_TRUE(sparks.is_playing());
  Frames(*race, 2);
  EXPECT_EQ(smoke.time(), smokeTime);

  Press(*race, "btn_Resume");
  EXPECT_TRUE(smoke.is_playing());
  // The second press flips each effect by its state at that moment. Sparks was started by the
  // pause, so the resume holds it and does not return it to its unplayed state.
  EXPECT_TRUE(sparks.is_paused());
}

TEST_F(PauseTest, OnlineThePauseButtonShowsTheOnlinePageAndNothingStops) {
  auto race = Open(std::string(GameMode::OnlineMultiPlayer));
  Frames(*race, 2);
  Press(*race, "btn_Pause");
  // Online, the press changes just the page and the selected button. The flags checked below stay
  // false and the smoke keeps playing, since the race goes on for the other players.
  EXPECT_EQ(race->pages().CurrentPage, Vexo::PauseMobile::kOnlinePausePage);
  EXPECT_EQ(Events(*race).currentSelectedGameObject(), &race->object("btn_ResumeOnline"));
  EXPECT_EQ(Events(*race).submitButton, "Submit");
  EXPECT_FALSE(CountdownOf(*race).b_Pause);
  EXPECT_FALSE(race->manager().b_Pause);
  EXPECT_FALSE(Camera(*race, "Cam_P1").b_Pause);
  EXPECT_FALSE(Lap(*race).b_Pause);
  EXPECT_TRUE(Effect(*race, "Smoke").is_playing());
}

// A scene with none of the race's named objects: only what is there is flipped.
TEST(PauseBareScene, MissingPartsAreSkippedAndThePauseButtonStillPauses) {
  // No scene is loaded here. The objects are made by hand with the tags used in a race but without
  // the components that usually go with them, so each missing part has to be skipped without
  // stopping the rest.
  engine::World world;
  engine::GameObject& car = world.create_object("Car_Without_Controller");
  car.tag = "Car";
  CarAI& driver = car.add_component<CarAI>();
  // The driver is disabled and its car has no controller, yet its flag must flip, as it does for
  // player 1's switched-off driver in a full race.
  driver.set_enabled(false);
  world.create_object("Camera_Without_Follow").tag = "CarCamera";
  world.create_object("Effect_Without_Particles").tag = "ParticleSystem";
  world.create_object("PauseManager").add_component<PauseManager>();
  auto& button = world.create_object("btn_Pause").add_component<Vexo::PauseMobile>();  // no page manager, no event system

  // Called directly, as this object has no Button. The first call pauses and the second resumes,
  // which shows that the method toggles even when there is no page to open.
  button.DisplayUIPauseMenu();
  EXPECT_TRUE(driver.b_Pause);
  // The missing event system leaves this reference empty, and the pause has gone through all the
  // same.
  EXPECT_EQ(button.eventSystem.get(), nullptr);
  button.DisplayUIPauseMenu();
  EXPECT_FALSE(driver.b_Pause);
}

}  // namespace
