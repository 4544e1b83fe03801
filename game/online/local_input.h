#pragma once
// The local player's controls in an online race, as InputBits. In that mode no
// car reads keys, pads or the touch buttons itself (the local car would move
// before the other machines knew): the race samples them here once per frame
// and sends them, and every machine applies them on the same frame.
//
// What counts: player 1's stored keyboard and pad bindings (as the controls
// page rebinds them), player 2's keyboard keys too (a lone player may use
// either side of the keyboard: arrows or WASD by default), and the on-screen
// touch buttons of "Canvas_MobileButtons". The pad axes are read as the car
// reads them (separate pedal axes or one shared axis; separate steering axes
// or one).

#include <cstdint>
#include <string>

#include "engine/input/key_code.h"

namespace engine {
class World;
}

namespace online {

/// One player's bindings, read once from the store.
struct LocalBindings {
  engine::KeyCode left = engine::KeyCode::None, right = engine::KeyCode::None, up = engine::KeyCode::None,
                  down = engine::KeyCode::None, respawn = engine::KeyCode::None;
  std::string padLeft, padRight, padAccelerator, padBreak, padRespawn;  ///< empty: not bound
};

/// Player `player`'s (1 or 2) stored bindings; a missing or damaged entry binds nothing
/// (or its default, reported, as the car reads them).
LocalBindings LoadBindings(engine::World& world, int player);

/// The controls held now under these bindings (keys of `also` count too; its pad names do not).
uint8_t SampleLocalInput(engine::World& world, const LocalBindings& bindings, const LocalBindings& also);
/// The same with the bindings read from the store now.
uint8_t SampleLocalInput(engine::World& world);

}  // namespace online
