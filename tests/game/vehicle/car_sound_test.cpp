// The car's own sounds: the impact sound on contact, the engine sound's set-up
// on start and its fade-in.

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "game/common/game_modes.h"
#include "game/track/car_ai.h"
#include "tests/game/vehicle/car_test_world.h"

namespace {

using car_testing::CarWorldTest;
using engine::Vector3;

// Feeds hand-made contacts straight to the car's collision handler, so a test picks the contact
// speed and tag exactly without having to crash the car into anything.
class CarSoundTest : public CarWorldTest {
 protected:
  // Each call creates a new "Other" object that stays in the world until the test ends. The
  // contact speed is the length of relativeVelocity, and no rigidbody is filled in.
  engine::Collision Contact(const char* otherTag, float speed) {
    engine::GameObject& other = world.create_object("Other");
    other.tag = otherTag;
    engine::Collision c;
    c.gameObject = &other;
    c.relativeVelocity = Vector3(0, 0, -speed);
    return c;
  }
};

struct ImpactSoundCase {
  const char* other;
  float speed;
  bool sounds;
  float volumeShare;  // of impactVolumeMax
};

// The cases give 0.1 of the maximum per unit of speed for walls and road, and 0.2 per unit for
// cars up to the full volume. A wall at 4 therefore expects 0.5 * 0.4 = 0.2, while a wall at 5 or
// more stays silent.
TEST_F(CarSoundTest, TheImpactSoundFollowsTheContactSpeedAndWhatWasHit) {
  const std::vector<ImpactSoundCase> cases = {
      {"Wall", 4, true, 0.4f},  {"Wall", 6, false, 0},   {"Wall", 5, false, 0}, {"Road", 1, true, 0.1f},
      {"Car", 6, true, 1.0f},   {"Car", 5, true, 1.0f},  {"Car", 2, true, 0.4f},
  };
  CarController& car = SceneCar();
  ASSERT_TRUE(car.obj_CarImpact_Sound);
  engine::AudioSource& sound = *car.obj_CarImpact_Sound;
  car.impactVolumeMax = 0.5f;
  for (const ImpactSoundCase& c : cases) {
    const std::string name = std::string(c.other) + " at " + std::to_string(c.speed);
    sound.stop();
    // An odd starting volume no case would produce, so a silent contact can be seen to leave the
    // volume alone.
    sound.volume = 0.77f;
    car.on_collision_enter(Contact(c.other, c.speed));
    EXPECT_EQ(sound.is_playing(), c.sounds) << name;
    EXPECT_NEAR(sound.volume, c.sounds ? 0.5f * c.volumeShare : 0.77f, 1e-6f) << name;
  }
}

TEST_F(CarSoundTest, APlayingImpactSoundIsNotRestarted) {
  CarController& car = SceneCar();
  engine::AudioSource& sound = *car.obj_CarImpact_Sound;
  car.on_collision_enter(Contact("Car", 6));
  // Moves playback off its start, so that a restart by the second contact would show in time().
  sound.set_time(0.3f);
  car.on_collision_enter(Contact("Wall", 1));
  EXPECT_TRUE(sound.is_playing());
  EXPECT_EQ(sound.time(), 0.3f);
  EXPECT_NEAR(sound.volume, car.impactVolumeMax * 0.1f, 1e-6f) << "the volume still follows the new contact";
}

struct EngineSoundCase {
  const char* name;
  bool menuCamera;
  bool online;
  bool computer;
  bool mutedAfter;
  float spatialBlendAfter;
};

// InitCarAudioSource is called directly, so the camera, the game mode and the driver must all be
// in place before it.
TEST_F(CarSoundTest, TheEngineSoundIsHeardInARaceAndPositionalForComputerCars) {
  const std::vector<EngineSoundCase> cases = {
      {"human car in a race", false, false, false, false, 0.25f},
      {"computer car in a race", false, false, true, false, 1.0f},
      {"car in the menu", true, false, false, true, 0.25f},
      {"online race", false, true, true, false, 0.5f},
  };
  for (const EngineSoundCase& c : cases) {
    CarController& car = SpawnCar({-5, 0.05f, 0});
    engine::GameObject* camera = nullptr;
    if (c.menuCamera) {
      camera = &world.create_object("Camera");
      camera->tag = "CameraMainMenu";
    }
    world.store().set_string(PrefKeys::Which_GameMode,
                             std::string(c.online ? GameMode::OnlineMultiPlayer : GameMode::Arcade));
    car.carAI = c.computer ? &car.game_object().add_component<CarAI>() : nullptr;
    engine::AudioSource& engineSound = *car.audio_;
    // Both start values differ from what a human car in a race should get. The online case expects
    // the blend to stay at this 0.5 while the mute is lifted.
    engineSound.mute = true;
    engineSound.spatialBlend = 0.5f;
    car.InitCarAudioSource();
    EXPECT_EQ(engineSound.mute, c.mutedAfter) << c.name;
    EXPECT_EQ(engineSound.spatialBlend, c.spatialBlendAfter) << c.name;
    world.destroy(car.game_object());
    // The menu camera must go with its car, as the online case after it expects an engine that is
    // heard.
    if (camera) world.destroy(*camera);
    Step();
  }
}

TEST_F(CarSoundTest, TheEngineSoundFadesInToItsVolumeAndHoldsWhilePaused) {
  CarController& car = SceneCar();
  engine::AudioSource& engineSound = *car.audio_;
  // Ends a fade that may already be running, so the one started below is the only one changing the
  // volume.
  car.stop_sequence("Vexo_I_audioFadeIn");
  engineSound.stop();
  // The fade takes the volume it finds at its start as its goal, so this has to be set before
  // start_sequence.
  engineSound.volume = 0.5f;
  ASSERT_TRUE(car.start_sequence("Vexo_I_audioFadeIn"));
  EXPECT_TRUE(engineSound.is_playing());
  // The first step is taken at once, with the last frame's time (0.02 s).
  EXPECT_NEAR(engineSound.volume, 0.004f, 1e-6f);

  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) world.step_frame(0.05);
  };
  frames(20);  // 1 s more: 0.2 louder
  EXPECT_NEAR(engineSound.volume, 0.204f, 1e-5f);
  car.b_Pause = true;
  frames(10);
  EXPECT_NEAR(engineSound.volume, 0.204f, 1e-5f) << "held while the car is paused";
  car.b_Pause = false;
  // At 0.2 per second a 0.05 s frame adds 0.01, so 29 frames lead from 0.204 to 0.494. One more
  // would give 0.504, which has to be cut to 0.5.
  frames(29);
  EXPECT_NEAR(engineSound.volume, 0.494f, 1e-5f);
  frames(1);
  EXPECT_EQ(engineSound.volume, 0.5f) << "lands exactly on the authored volume";
  frames(1);
  EXPECT_TRUE(car.is_sequence_running("Vexo_I_audioFadeIn")) << "one more frame before it ends";
  frames(1);
  EXPECT_FALSE(car.is_sequence_running("Vexo_I_audioFadeIn"));
  EXPECT_EQ(engineSound.volume, 0.5f);
}

}  // namespace
