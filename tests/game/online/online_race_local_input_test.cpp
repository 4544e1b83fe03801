// The local player's controls in an online race: the stored keys of both
// keyboard halves and the touch buttons, which online only remember that
// they are held instead of moving a car.
#include "game/online/local_input.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/store/store.h"
#include "engine/ui/ui_events.h"
#include "game/common/pref_keys.h"
#include "game/online/race_link.h"
#include "game/race/default_inputs.h"
#include "game/race/init_mobile_inputs.h"
#include "game/race/mobile_buttons.h"

namespace {

namespace bits = online::InputBits;

class OnlineRaceLocalInputTest : public ::testing::Test {
 protected:
  // Without the default bindings Key() would have no names to look up, and the stored mode is what
  // puts the touch buttons into their online behaviour.
  OnlineRaceLocalInputTest() {
    DefaultInputs::InputsNoData(world.store());
    world.store().set_string(PrefKeys::Which_GameMode, "OnlineMultiPlayer");
  }
  // Goes from the stored key name to its code, so the tests follow whatever the defaults bind and
  // see a rebinding at once.
  engine::KeyCode Key(int player, const char* action) {
    return engine::key_from_name(world.store().get_string(PrefKeys::BindingDesktop(player, action)));
  }
  engine::World world;
};

TEST_F(OnlineRaceLocalInputTest, EitherPlayersStoredKeysGiveTheirBits) {
  struct Case {
    int player;
    const char* action;
    uint8_t bit;
  };
  const Case cases[] = {{1, "Acceleration", bits::Accelerate}, {1, "Break", bits::Brake}, {1, "Left", bits::Left},
                        {1, "Right", bits::Right},             {1, "Respawn", bits::Respawn},
                        {2, "Acceleration", bits::Accelerate}, {2, "Left", bits::Left}};
  EXPECT_EQ(online::SampleLocalInput(world), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("player ") + std::to_string(c.player) + " " + c.action);
    const engine::KeyCode key = Key(c.player, c.action);
    // Pressing None would prove nothing, so a binding without a usable key ends the test here.
    ASSERT_NE(key, engine::KeyCode::None);
    world.input().set_key(key, true);
    EXPECT_EQ(online::SampleLocalInput(world), c.bit);
    // The expectation compares the whole sample, not one bit: a key left down would add Accelerate
    // to the Brake case that follows.
    world.input().set_key(key, false);
  }
  // A rebinding is what counts: the old key no longer steers.
  const engine::KeyCode old = Key(1, "Left");
  world.store().set_string(PrefKeys::BindingDesktop(1, "Left"), "K");
  world.input().set_key(old, true);
  // Both keyboard halves steer the one local car. If player 2's stored Left happens to be player
  // 1's former key, that key still gives the bit through the second half, so the expected value
  // depends on it.
  EXPECT_EQ(online::SampleLocalInput(world) & bits::Left, Key(2, "Left") == old ? bits::Left : 0);
  world.input().set_key(engine::KeyCode::K, true);
  EXPECT_EQ(online::SampleLocalInput(world) & bits::Left, bits::Left);
}

TEST_F(OnlineRaceLocalInputTest, TouchButtonsAreSampledAndDriveNoCarThemselves) {
  engine::GameObject& layer = world.create_object(std::string(InitMobileInputs::kObjectName));
  auto& pedal = world.create_object("btn_Acce", &layer).add_component<MobileButtons>();
  pedal.btn_Accelerate = true;
  auto& respawn = world.create_object("btn_Respawn", &layer).add_component<MobileButtons>();
  respawn.btn_Respawn = true;
  const engine::UiEventData press{};

  pedal.OnPointerDownDelegate(press);
  EXPECT_EQ(online::SampleLocalInput(world), bits::Accelerate);
  EXPECT_FALSE(pedal.carController) << "no car is looked up online";
  respawn.OnPointerDownDelegate(press);
  // Pressed and released between two samples: the request has to outlive the release until one
  // sample takes it, while the pedal counts only as long as it is held.
  respawn.OnPointerUpDelegate(press);
  EXPECT_EQ(online::SampleLocalInput(world), bits::Accelerate | bits::Respawn);
  EXPECT_EQ(online::SampleLocalInput(world), bits::Accelerate) << "one press asks for one respawn";
  pedal.OnPointerUpDelegate(press);
  EXPECT_EQ(online::SampleLocalInput(world), 0);
}

}  // namespace
