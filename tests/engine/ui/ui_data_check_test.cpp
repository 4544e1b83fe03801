// The load-time check of interface data: broken bindings and out-of-range
// widget values are refused with one line naming file, object, component and
// field; sound data loads and its bindings run.
#include "engine/ui/ui_data_check.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/data_error.h"
#include "engine/data/object_file.h"
#include "engine/ui/button.h"
#include "ui_test_scene.h"

namespace engine {
namespace {

// Each test builds a small scene as JSON text, with a probe object and one widget under a canvas,
// and passes it through load(), which parses, reads and checks it. Broken scenes must end in a
// DataError whose whole message is compared, so a change of wording in the checker shows up here.
// The sound scene goes on into a World, where pressing the button proves that its bindings reach
// the probe.
const std::string kFile = "scenes/menu.json";

// A probe object and a canvas holding one widget object whose components are `widget`.
std::string scene_with(const std::string& widget) {
  // The probe has id 1, which is the number the actions below use as their target.
  return R"({ "scene": "Menu", "objects": [
    { "id": 1, "name": "Probe", "components": [ { "type": "UiTestProbe" } ] },
    { "id": 2, "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "id": 3, "name": "btn_Play", "components": [ { "type": "RectTransform" }, )" +
         widget + R"( ] } ] } ] })";
}

// The text goes straight into the JSON array, so several actions can be passed if the caller
// writes the commas between them.
std::string button_with(const std::string& actions) {
  return R"({ "type": "Button", "fields": { "onClick": [ )" + actions + " ] } }";
}

// The 7 comes back as "Count 7" in the probe's calls when this action runs.
const std::string kGoodAction = R"({ "target": 1, "component": "UiTestProbe", "operation": "Count", "argument": "Int", "intArgument": 7 })";

// Reads the scene and checks it, as the loader does.
ObjectTree load(World& world, const std::string& text) {
  // The tree is still separate from the World's objects here, so when the check throws, nothing
  // has to be taken out again.
  ObjectTree tree = read_objects(parse_json(text, kFile)["objects"], kFile, world.assets());
  check_ui_data(tree, kFile);
  return tree;
}

TEST(UiDataCheck, BrokenBindingsAndValuesAreRefusedWithOneLine) {
  // The prefix stops inside an open quote; each case closes it with its component type, as in
  // Button'.
  const std::string where = kFile + ": object 'btn_Play': component '";
  struct Case {
    std::string widget;
    std::string error;
  };
  // The second case puts a good action first, so the message has to name index 1, not 0. In the
  // last, two options allow only 0 and 1, so 2 is the first value past the end.
  const Case cases[] = {
      {button_with(R"({ "target": 1, "component": "UiTestProbe", "operation": "Jump" })"),
       where + "Button': field 'onClick[0].operation': UiTestProbe of object 'Probe' has no operation 'Jump'"},
      {button_with(kGoodAction + R"(, { "target": 1, "component": "Canvas", "operation": "Hit" })"),
       where + "Button': field 'onClick[1].component': object 'Probe' has no Canvas"},
      {button_with(R"({ "target": 1, "component": "Nope", "operation": "Hit" })"),
       where + "Button': field 'onClick[0].component': unknown component type 'Nope'"},
      {button_with(R"({ "target": null, "component": "UiTestProbe", "operation": "Hit" })"),
       where + "Button': field 'onClick[0].target': no target object"},
      {button_with(R"({ "target": 1, "component": "UiTestProbe" })"),
       where + "Button': field 'onClick[0].operation': no operation named"},
      {R"({ "type": "Slider", "fields": { "onValueChanged": [ { "target": 1, "component": "UiTestProbe", "operation": "Volume" } ] } })",
       where + "Slider': field 'onValueChanged[0].operation': UiTestProbe of object 'Probe' has no operation 'Volume'"},
      {R"({ "type": "Image", "fields": { "fillAmount": 1.5 } })", where + "Image': field 'fillAmount': 1.5 is outside 0 to 1"},
      {R"({ "type": "Slider", "fields": { "minValue": 0, "maxValue": 10, "value": 11 } })",
       where + "Slider': field 'value': 11 is outside 0 to 10"},
      {R"({ "type": "Dropdown", "fields": { "options": ["Low", "High"], "value": 2 } })",
       where + "Dropdown': field 'value': 2 is not an option index (0 to 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widget);
    // A new World for each case lets the emptiness check below speak for that case alone.
    World world;
    try {
      load(world, scene_with(c.widget));
      // Reached only when load() returns without throwing.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
    EXPECT_TRUE(world.objects().empty());  // nothing joined the World
  }
}

TEST(UiDataCheck, SoundBindingsLoadAndRun) {
  World world;
  // adopt() moves the checked tree into the World, and only then can find() see its objects.
  world.adopt(load(world, scene_with(button_with(kGoodAction + R"(, { "target": 1, "component": "UiTestProbe", "operation": "Hit" })"))));
  GameObject* play = world.find("btn_Play");
  ASSERT_NE(play, nullptr);
  play->get_component<Button>()->press();
  // The calls are compared in order, so the actions must run in the order they are listed.
  EXPECT_EQ(world.find("Probe")->get_component<ui_test::UiTestProbe>()->calls, (std::vector<std::string>{"Count 7", "Hit"}));
}

}  // namespace
}  // namespace engine
