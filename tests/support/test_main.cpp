/*
 * Runs the linked GoogleTest cases with the engine log at Warning.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::log::set_level(engine::log::Level::Warning);
  return RUN_ALL_TESTS();
}
