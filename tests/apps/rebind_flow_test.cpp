// Rebinding as a player does it, with keys only: from the start page to Options ->
// Controls, player 1's Left moved to "A", back to the hub and into a one-player arcade
// race on Track_01, where holding A (and the accelerator) turns player 1's car left.
// The script: content/scripts/rebind_keyboard.json (the race starts at about 11 s; the
// accelerator is held from 14 s, A from 20 s; the run ends at 22.6 s).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/store/store.h"
#include "support/run_vexo.h"
#include "support/test_world.h"

namespace {

using testing_support::ProcessResult;
using testing_support::run_vexo;

/// The first object named `name` anywhere in a dumped object list, or nullptr.
const nlohmann::json* FindObject(const nlohmann::json& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
      if (const nlohmann::json* found = FindObject(o["children"], name)) return found;
  }
  return nullptr;
}

/// The dumped component `type` of `object`, or nullptr.
const nlohmann::json* FindComponent(const nlohmann::json& object, const std::string& type) {
  for (const auto& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

/// Player 1's car: the object tagged "Car" whose CarController has playerNumber 1.
const nlohmann::json* PlayerOneCar(const nlohmann::json& objects) {
  for (const auto& o : objects) {
    if (o.value("tag", "") == "Car")
      if (const nlohmann::json* c = FindComponent(o, "CarController"))
        if ((*c)["fields"].value("playerNumber", 0) == 1) return &o;
    if (o.contains("children"))
      if (const nlohmann::json* found = PlayerOneCar(o["children"])) return found;
  }
  return nullptr;
}

class RebindFlow : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("rebind-flow"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(RebindFlow, ANewLeftKeyFromTheControlsPageSteersPlayerOnesCar) {
  const std::string script = testing_support::content_dir() + "/scripts/rebind_keyboard.json";
  const ProcessResult r = run_vexo("--headless --script " + script + " --frames 1130 --frame-time 0.02 --data-dir " +
                                   dir_ + " --dump " + dir_ + "/dump.json");
  ASSERT_EQ(r.code, 0) << r.output;

  auto store = engine::Store::open_in_folder(dir_);
  EXPECT_EQ(store->get_string("PP_1_Desktop_Left"), "A");
  EXPECT_EQ(store->get_string("PP_1_Desktop_Right"), "RightArrow") << "a key binds one direction only";

  std::ifstream in(dir_ + "/dump.json");
  const nlohmann::json dump = nlohmann::json::parse(in);
  ASSERT_EQ(dump["scene"], "Track_01") << r.output;
  const nlohmann::json* car = PlayerOneCar(dump["objects"]);
  ASSERT_NE(car, nullptr);
  const nlohmann::json& fields = (*FindComponent(*car, "CarController"))["fields"];
  EXPECT_EQ(fields["key_Left"], "A");
  EXPECT_LT(fields["btn_Rotation"].get<float>(), -0.5f) << "A is held: the car steers left";

  // Heading: the car turned left (counter-clockwise seen from above) from its grid slot.
  const nlohmann::json* start = FindObject(dump["objects"], "Start_Position_01");
  ASSERT_NE(start, nullptr);
  const float startYaw = (*start)["rotation"][1].get<float>();
  const float yaw = (*car)["rotation"][1].get<float>();
  // Counted leftward over a whole turn: a car that keeps the key held may circle past 180 degrees.
  const float turnedLeft = std::fmod(startYaw - yaw + 720.0f, 360.0f);
  EXPECT_GT(turnedLeft, 20.0f) << "yaw " << yaw << " from " << startYaw;
  // Facing +z at the start, left is −x (the circuit itself bends right here).
  EXPECT_LT((*car)["position"][0].get<float>(), (*start)["position"][0].get<float>() - 1.0f);
}

}  // namespace
