// The order in which the World calls components: creation at scene load and
// instantiation, creation deferred for inactive objects, start before the
// first step, no calls for disabled components or inactive objects, and the
// application pause notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/scene/scene_manager.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace {

using testing_support::probe_events;
using testing_support::TestProbe;
using Events = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("lifecycle");
    // The event list outlives a test, so what an earlier one left is dropped before the World is
    // made.
    probe_events().clear();
    world_ = std::make_unique<engine::World>(testing_support::config_for(dir_));
  }
  void TearDown() override {
    // The World goes first, so that it is gone before its data folder is removed.
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& path, const std::string& text) { testing_support::write_file(dir_ + "/" + path, text); }
  // Goes through a real file because load_scene_file takes a path below the configured folder; a
  // second call would overwrite the first scene.
  void load(const std::string& text) {
    write("scenes/test.json", text);
    world_->scenes().load_scene_file("scenes/test.json", "Test");
  }
  TestProbe& probe(const std::string& object) {
    engine::GameObject* o = find_any(object);
    EXPECT_NE(o, nullptr) << object;
    return *o->get_component<TestProbe>();
  }
  /// By name, active or not.
  engine::GameObject* find_any(const std::string& name) {
    // Walks the World's whole object list, as World::find() passes over inactive objects; with
    // equal names the first in the list wins.
    for (auto& o : world_->objects())
      if (o->name == name) return o.get();
    return nullptr;
  }
  // Hands out the events and leaves the list empty, so a check sees just what happened since the
  // one before.
  static Events take_events() { return std::exchange(probe_events(), {}); }

  std::string dir_;
  std::unique_ptr<engine::World> world_;
};

// a1 alone sets "trace", and its fixed, update and late calls alone show up in the event list;
// create and start are listed for the others too. A has two probes and A2 a child of its own, so
// component order and depth can both be told from the list.
constexpr const char* kTreeScene = R"({ "scene": "Test", "objects": [
  { "id": 1, "name": "A", "components": [
      { "type": "TestProbe", "fields": { "label": "a1", "value": 11, "trace": true } },
      { "type": "TestProbe", "fields": { "label": "a2", "value": 12 } } ],
    "children": [
      { "name": "A1", "components": [ { "type": "TestProbe", "fields": { "label": "A1" } } ] },
      { "name": "A2", "components": [ { "type": "TestProbe", "fields": { "label": "A2" } } ],
        "children": [ { "name": "A2x", "components": [ { "type": "TestProbe", "fields": { "label": "A2x" } } ] } ] } ] },
  { "name": "B", "components": [ { "type": "TestProbe", "fields": { "label": "b" } } ] }
] })";

TEST_F(Lifecycle, SceneLoadCreatesInFileOrderDepthFirstAndStartsBeforeTheFirstStep) {
  load(kTreeScene);
  // A2x comes before b: a whole subtree is finished before the next top-level object.
  EXPECT_EQ(take_events(), (Events{"a1:create", "a2:create", "A1:create", "A2:create", "A2x:create", "b:create"}));
  // Fields are read before creation.
  auto& a = *find_any("A");
  // value_at_create holds what value was when creation ran, so 11 shows that the JSON value was
  // already in place.
  EXPECT_EQ(static_cast<TestProbe&>(*a.components()[0]).value_at_create, 11);
  EXPECT_EQ(static_cast<TestProbe&>(*a.components()[1]).value_at_create, 12);

  world_->step_frame(0.02);
  // 0.02 s owes one fixed step, so a1 has each call once, after the starts of the whole scene.
  EXPECT_EQ(take_events(), (Events{"a1:start", "a2:start", "A1:start", "A2:start", "A2x:start", "b:start",
                                   "a1:fixed", "a1:update", "a1:late"}));
  world_->run_frames(5, 0.02);
  for (const char* name : {"A1", "A2", "A2x", "B"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(probe(name).creates, 1);
    EXPECT_EQ(probe(name).starts, 1);
    EXPECT_EQ(probe(name).updates, 6);
    EXPECT_EQ(probe(name).fixed_updates, 6);
  }
}

TEST_F(Lifecycle, InstantiateCreatesTheCopyInTreeOrderWithOrWithoutAParent) {
  write("templates/t.json", R"({ "name": "T", "components": [ { "type": "TestProbe", "fields": { "label": "t" } } ],
    "children": [
      { "name": "C1", "components": [ { "type": "TestProbe", "fields": { "label": "c1" } } ],
        "children": [ { "name": "G", "components": [ { "type": "TestProbe", "fields": { "label": "g" } } ] } ] },
      { "name": "C2", "components": [ { "type": "TestProbe", "fields": { "label": "c2" } } ] } ] })");
  const engine::GameObject& tmpl = world_->assets().load_template("templates/t.json");
  EXPECT_TRUE(probe_events().empty()) << "a template is never created itself";
  engine::GameObject& holder = world_->create_object("Holder");
  // g follows c1 because a child's subtree comes before its sibling c2.
  const Events expected{"t:create", "c1:create", "g:create", "c2:create"};

  world_->instantiate(tmpl);
  EXPECT_EQ(take_events(), expected) << "no parent";
  world_->instantiate(tmpl, &holder);
  EXPECT_EQ(take_events(), expected) << "under a parent";
  world_->instantiate(tmpl, engine::Vector3(1, 2, 3), engine::Quaternion(1, 0, 0, 0), &holder);
  EXPECT_EQ(take_events(), expected) << "placed, under a parent";
  EXPECT_EQ(holder.children().size(), 2u);
}

TEST_F(Lifecycle, InactiveObjectsAreCreatedAtTheirFirstActivationOnly) {
  load(R"({ "objects": [
    { "name": "Off", "active": false, "components": [ { "type": "TestProbe", "fields": { "label": "off" } } ],
      "children": [ { "name": "Kid", "components": [ { "type": "TestProbe", "fields": { "label": "kid" } } ] } ] },
    { "name": "On", "components": [ { "type": "TestProbe", "fields": { "label": "on" } } ] } ] })");
  // Kid is not marked inactive itself; its parent holds it back.
  EXPECT_EQ(take_events(), (Events{"on:create"}));
  world_->run_frames(3, 0.02);
  EXPECT_EQ(take_events(), (Events{"on:start"}));
  EXPECT_EQ(probe("Off").updates, 0);
  EXPECT_EQ(probe("Kid").updates, 0);

  // A component added while the object is inactive waits for the activation too.
  engine::GameObject& off = *find_any("Off");
  off.add_component<TestProbe>("added");
  EXPECT_TRUE(probe_events().empty());

  off.set_active(true);
  // Activation goes through the tree, an object's components before its children, so added comes
  // ahead of kid.
  EXPECT_EQ(take_events(), (Events{"off:create", "added:create", "kid:create"}));
  world_->step_frame(0.02);
  // Here the order is that in which the components were made: kid came with the scene, added
  // later.
  EXPECT_EQ(take_events(), (Events{"off:start", "kid:start", "added:start"})) << "start follows creation order";

  // Turned off and on between two frames, the objects keep their state; Kid has then had 2
  // updates, one from each frame since the first activation.
  off.set_active(false);
  off.set_active(true);
  world_->step_frame(0.02);
  EXPECT_TRUE(take_events().empty()) << "creation and start happen once";
  EXPECT_EQ(probe("Kid").creates, 1);
  EXPECT_EQ(probe("Kid").updates, 2);
}

TEST_F(Lifecycle, DisabledComponentsAndInactiveObjectsGetNoStepOrFrameCalls) {
  // Off and Child cover the two ways to be inactive: by the object's own flag and by its parent's.
  load(R"({ "objects": [
    { "name": "On", "components": [ { "type": "TestProbe" } ] },
    { "name": "Disabled", "components": [ { "type": "TestProbe", "enabled": false } ] },
    { "name": "Off", "active": false, "components": [ { "type": "TestProbe" } ] },
    { "name": "Parent", "active": false, "children": [ { "name": "Child", "components": [ { "type": "TestProbe" } ] } ] } ] })");
  world_->run_frames(10, 0.02);
  EXPECT_EQ(probe("On").fixed_updates, 10);
  EXPECT_EQ(probe("On").updates, 10);
  EXPECT_EQ(probe("On").late_updates, 10);
  EXPECT_EQ(probe("Disabled").creates, 1) << "a disabled component is still created with its object";
  for (const char* name : {"Disabled", "Off", "Child"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(probe(name).starts, 0);
    EXPECT_EQ(probe(name).fixed_updates, 0);
    EXPECT_EQ(probe(name).updates, 0);
    EXPECT_EQ(probe(name).late_updates, 0);
  }

  // Enabling starts it before its first call; disabling and enabling again does not start it twice.
  probe("Disabled").set_enabled(true);
  probe("On").set_enabled(false);
  world_->run_frames(4, 0.02);
  // The probe was created during loading but not started, so its start falls into these 4 frames,
  // and the 10 earlier frames are not made up for.
  EXPECT_EQ(probe("Disabled").starts, 1);
  EXPECT_EQ(probe("Disabled").updates, 4);
  EXPECT_EQ(probe("On").updates, 10);
  probe("On").set_enabled(true);
  world_->step_frame(0.02);
  EXPECT_EQ(probe("On").starts, 1);
  EXPECT_EQ(probe("On").updates, 11);
}

// Adds a traced probe to its own object during its first frame.
class LcAdder : public engine::Component {
  VEXO_COMPONENT(LcAdder)
 public:
  void on_update() override {
    // on_update() runs frame after frame, so without this flag the second frame would add another
    // probe.
    if (added_) return;
    added_ = true;
    game_object().add_component<TestProbe>("new", true);
  }

 private:
  bool added_ = false;
};

TEST_F(Lifecycle, ComponentAddedDuringAFrameIsCreatedAtOnceAndStartedBeforeItsFirstStep) {
  world_->create_object("Adder").add_component<LcAdder>();
  world_->step_frame(0.02);
  // The probe arrives in the update phase, and even the late update that follows in the same frame
  // passes it by.
  EXPECT_EQ(take_events(), (Events{"new:create"})) << "no frame call in the frame it was added";
  world_->step_frame(0.02);
  EXPECT_EQ(take_events(), (Events{"new:start", "new:fixed", "new:update", "new:late"}));
}

TEST_F(Lifecycle, ApplicationPauseAndResumeReachActiveComponentsInCreationOrder) {
  load(R"({ "objects": [
    { "name": "A", "components": [ { "type": "TestProbe", "fields": { "label": "a" } } ] },
    { "name": "Off", "active": false, "components": [ { "type": "TestProbe", "fields": { "label": "off" } } ] },
    { "name": "B", "components": [ { "type": "TestProbe", "fields": { "label": "b" } } ] } ] })");
  // Gets the starts out of the way; take_events() then drops them, so that the last check sees
  // just the notices.
  world_->step_frame(0.02);
  take_events();
  // No frame runs between the two calls, so the notices come from the setter itself, and both
  // pauses precede the first resume.
  world_->set_application_paused(true);
  world_->set_application_paused(false);
  EXPECT_EQ(take_events(), (Events{"a:pause", "b:pause", "a:resume", "b:resume"}));
}

}  // namespace
