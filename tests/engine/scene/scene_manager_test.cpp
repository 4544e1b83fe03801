// The scene list and scene changes: loading by name and index, objects kept
// across scenes, background loads with held activation, broken scenes, and
// scene changes asked for in the middle of a frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/scene/scene_manager.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace {

using engine::DataError;
using engine::GameObject;
using engine::World;
using testing_support::TestProbe;

// Keeps the first instance and destroys later copies.
class SmSingleton : public engine::Component {
  VEXO_COMPONENT(SmSingleton)
 public:
  // Shared by every World in the process, so SetUp and TearDown both reset it. A pointer left over
  // from an earlier test would make the next test's first instance take itself for a copy and
  // destroy itself.
  static SmSingleton* instance;
  int visits = 0;
  void on_create() override {
    // The early return matters: a later copy must neither replace the pointer nor ask to be kept.
    // The destroyed copy can stay in the object list for a while, which is why count_named skips
    // destroyed objects.
    if (instance) return world().destroy(game_object());
    instance = this;
    world().keep_across_scenes(game_object());
  }
};
SmSingleton* SmSingleton::instance = nullptr;
VEXO_REGISTER_COMPONENT(SmSingleton)

// Changes the scene from its update, a sequence or a delayed call, then keeps using itself.
class SmChanger : public engine::Component {
  VEXO_COMPONENT(SmChanger)
 public:
  static int after;               // uses of itself after the change (the object is gone by the next frame)
  static std::string seen_scene;  // the active scene right after the change
  // The default -1 matches none of the three ways, so the component does nothing until the test
  // sets a value. The test sets it after add_component returns, which works because on_start and
  // on_update read it later, in the first frame.
  int how = -1;                   // 0: update, 1: sequence, 2: delayed call
  uint64_t first_frame = 0;
  template <class R>
  void operations(R& r) {
    r("Change", &SmChanger::Change);
  }
  void on_start() override {
    // Remembers the starting frame F. Way 0 changes the scene in F+1. Ways 1 and 2 wait 0.04 s,
    // which at 0.02 s per frame falls in F+2, so all three ways fit in the three frames the test
    // runs.
    first_frame = world().frame_count();
    if (how == 1) start_sequence("change", Later());
    if (how == 2) invoke("Change", 0.04f);
  }
  void on_update() override {
    if (how == 0 && world().frame_count() == first_frame + 1) Change();
  }
  void Change() {
    world().scenes().load_scene("Menu");
    // Runs when the object's own scene has already been replaced. Reading game_object().name here
    // relies on destroyed objects staying in memory until the end of the frame; the expected text
    // is "Menu from Changer".
    seen_scene = world().scenes().active_scene_name() + " from " + game_object().name;
    ++after;
  }
  engine::Sequence Later() {
    co_await engine::WaitForSeconds{0.04f};
    Change();
    // The change destroys this component's object, so the sequence is stopped at this wait. If it
    // were resumed, after would reach 2 and the test's check for exactly 1 would fail.
    co_await engine::NextFrame{};
    ++after;  // never: the object is gone
  }
};
int SmChanger::after = 0;
std::string SmChanger::seen_scene;
VEXO_REGISTER_COMPONENT(SmChanger)

class SmSystem : public engine::System {
 public:
  // Goes up with each scene replacement, including the first load into a world that has no scene
  // yet: loading Track and then Menu gives 2. A load that fails must leave it unchanged.
  int unloads = 0;
  void scene_unloading(World&) override { ++unloads; }
};

// Each test gets its own temporary project folder and its own World. The scene files share object
// names on purpose, and the probes' labels show in the event log which scene's objects were
// created.
class Scenes : public ::testing::Test {
 protected:
  // The order counts: the files must exist before load_build_list reads the project, and the probe
  // log is emptied before the World is made so that it holds this test's events alone.
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("scenes");
    SmSingleton::instance = nullptr;
    // The position in this array is the scene index, so Start is 0, Menu 1 and Track 2. No
    // scenes/missing.json is written below; the list still loads, and the error comes when that
    // scene is asked for.
    write("project.json", R"({ "scenes": [
      { "name": "Start", "file": "scenes/start.json" },
      { "name": "Menu", "file": "scenes/menu.json" },
      { "name": "Track", "file": "scenes/track.json" },
      { "name": "Broken", "file": "scenes/broken.json" },
      { "name": "Missing", "file": "scenes/missing.json" } ] })");
    // Speaker is a child of Music so that a test can ask to keep the child and see the whole tree
    // survive. Manager also appears in the Menu scene, which gives the singleton a copy to destroy
    // on each change.
    write("scenes/start.json", R"({ "scene": "Start", "objects": [
      { "name": "Music", "components": [ { "type": "TestProbe", "fields": { "label": "music" } } ],
        "children": [ { "name": "Speaker" } ] },
      { "name": "Title", "components": [ { "type": "TestProbe", "fields": { "label": "title" } } ] },
      { "name": "Manager", "components": [ { "type": "SmSingleton" } ] } ] })");
    write("scenes/menu.json", R"({ "scene": "Menu", "objects": [
      { "name": "Manager", "components": [ { "type": "SmSingleton" } ] },
      { "name": "Buttons", "components": [ { "type": "TestProbe", "fields": { "label": "buttons" } } ] } ] })");
    write("scenes/track.json", R"({ "scene": "Track", "objects": [
      { "name": "Road", "components": [ { "type": "TestProbe", "fields": { "label": "road" } } ] } ] })");
    // The misspelled field "lable" is what breaks this scene. The valid object Fine stands before
    // Bad, so a loader that created objects while still reading would leave a "fine:create" event
    // behind.
    write("scenes/broken.json", R"({ "scene": "Broken", "objects": [
      { "name": "Fine", "components": [ { "type": "TestProbe", "fields": { "label": "fine" } } ] },
      { "name": "Bad", "components": [ { "type": "TestProbe", "fields": { "lable": "bad" } } ] } ] })");
    testing_support::probe_events().clear();
    world_ = std::make_unique<World>(testing_support::config_for(dir_));
    world_->add_system(system_);
    world_->scenes().load_build_list();
  }
  void TearDown() override {
    // The World goes first, while the system it refers to and the project folder still exist.
    world_.reset();
    SmSingleton::instance = nullptr;
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& path, const std::string& text) { testing_support::write_file(dir_ + "/" + path, text); }
  engine::SceneManager& scenes() { return world_->scenes(); }
  // Counts live objects alone. Objects marked destroyed can still be in the list until the frame
  // ends, and counting them would report a replaced scene's objects as present.
  int count_named(const std::string& name) const {
    int n = 0;
    for (auto& o : world_->objects())
      if (o->name == name && !o->is_destroyed()) ++n;
    return n;
  }
  // Gives null both when no object has the name and when the object has no probe, so callers check
  // with ASSERT_NE before they dereference it.
  TestProbe* probe(const std::string& name) const {
    GameObject* o = world_->find(name);
    return o ? o->get_component<TestProbe>() : nullptr;
  }

  std::string dir_;
  // Declared before world_ so that it is destroyed after it; the World uses this system until its
  // own end.
  SmSystem system_;
  std::unique_ptr<World> world_;
};

TEST_F(Scenes, BuildListComesFromTheProjectFile) {
  EXPECT_EQ(scenes().scene_count(), 5);
  EXPECT_EQ(scenes().scene_name(0), "Start");
  EXPECT_EQ(scenes().scene_name(2), "Track");
  // With five scenes the valid indices are 0 to 4. One past the end and -1 both give an empty name
  // instead of an error, whereas loading by such an index throws.
  EXPECT_EQ(scenes().scene_name(5), "");
  EXPECT_EQ(scenes().scene_name(-1), "");
  EXPECT_EQ(scenes().index_of("Menu"), 1);
  EXPECT_EQ(scenes().index_of("Nope"), -1);

  // Each faulty project file is paired with text its error must contain. A missing "file" is
  // reported at the entry itself, scenes[0], and a repeated name at the second use, scenes[1].
  const std::pair<const char*, const char*> broken[] = {
      {R"({ "levels": [] })", "field 'scenes'"},
      {R"({ "scenes": [ { "name": "A" } ] })", "field 'scenes[0]'"},
      {R"({ "scenes": [ { "name": "A", "file": "a.json" }, { "name": "A", "file": "b.json" } ] })",
       "field 'scenes[1]'"},
      {R"({ "scenes": [ )", "broken JSON"},
  };
  for (const auto& [text, mention] : broken) {
    SCOPED_TRACE(text);
    write("bad_project.json", text);
    try {
      scenes().load_build_list("bad_project.json");
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("bad_project.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(mention), std::string::npos) << e.what();
    }
    // A failed reload must not leave a half-read list: the five scenes from SetUp are still there
    // after each faulty file.
    EXPECT_EQ(scenes().scene_count(), 5) << "the list stays as it was";
  }
  EXPECT_THROW(scenes().load_build_list("no_such_project.json"), DataError);
}

TEST_F(Scenes, LoadByNameAndByIndex) {
  scenes().load_scene("Track");
  EXPECT_EQ(scenes().active_scene_name(), "Track");
  EXPECT_EQ(scenes().active_scene_index(), 2);
  ASSERT_NE(probe("Road"), nullptr);
  // No frame has run yet, so a direct load has created its objects by the time the call returns.
  EXPECT_EQ(probe("Road")->creates, 1);

  scenes().load_scene(1);
  EXPECT_EQ(scenes().active_scene_name(), "Menu");
  EXPECT_EQ(world_->find("Road"), nullptr);
  ASSERT_NE(probe("Buttons"), nullptr);
  world_->step_frame(0.02);
  // Objects loaded between two frames get their first update in the very next one.
  EXPECT_EQ(probe("Buttons")->updates, 1);
  EXPECT_EQ(count_named("Road"), 0);
  // One for loading Track into the empty world and one for replacing Track with Menu.
  EXPECT_EQ(system_.unloads, 2);
}

TEST_F(Scenes, UnknownSceneIsAnErrorAndChangesNothing) {
  scenes().load_scene("Track");
  // The unary plus turns each captureless lambda into a plain function pointer. Without it the
  // five lambdas would have five different types and the braced list could not be deduced. Index 5
  // is the first one past the end.
  for (auto load : {+[](engine::SceneManager& s) { s.load_scene("Nope"); },
                    +[](engine::SceneManager& s) { s.load_scene(5); },
                    +[](engine::SceneManager& s) { s.load_scene(-1); },
                    +[](engine::SceneManager& s) { s.load_scene_async("Nope"); },
                    +[](engine::SceneManager& s) { s.load_scene_async(7); }}) {
    // The background variants also throw from the call itself when the scene is not in the list. A
    // listed scene with a bad file behaves differently: its background load starts and reports the
    // failure through the load object.
    EXPECT_THROW(load(scenes()), DataError);
  }
  try {
    scenes().load_scene("Nope");
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("\"Nope\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(scenes().active_scene_name(), "Track");
  ASSERT_NE(probe("Road"), nullptr);
  world_->run_frames(3, 0.02);
  // Three frames give exactly three updates, so the refused loads neither replaced Road nor ran or
  // skipped a frame for it.
  EXPECT_EQ(probe("Road")->updates, 3);
}

TEST_F(Scenes, KeptObjectsSurviveAndSceneObjectsAreReplaced) {
  scenes().load_scene("Start");
  GameObject* music = world_->find("Music");
  GameObject* speaker = world_->find("Speaker");
  // Title and MadeInCode are expected to die, so they are held through Ref, which turns false once
  // the object is deleted. Music and Speaker must survive, so plain pointers are enough and also
  // prove that they are the same objects afterwards.
  engine::Ref<GameObject> title(world_->find("Title"));
  engine::Ref<GameObject> made(&world_->create_object("MadeInCode"));
  world_->keep_across_scenes(*speaker);  // keeps its root, the music object
  EXPECT_TRUE(speaker->keeps_across_scenes());
  world_->step_frame(0.02);

  scenes().load_scene("Menu");
  EXPECT_EQ(world_->find("Music"), music);
  EXPECT_EQ(world_->find("Speaker"), speaker);
  EXPECT_EQ(world_->find("Title"), nullptr);
  EXPECT_EQ(world_->find("MadeInCode"), nullptr);
  EXPECT_NE(world_->find("Buttons"), nullptr);
  // Lookups stop finding the old objects as soon as load_scene returns, but the deletion is
  // checked after a frame has run.
  world_->step_frame(0.02);
  EXPECT_FALSE(title) << "scene objects are deleted";
  EXPECT_FALSE(made);
  EXPECT_EQ(probe("Music")->creates, 1) << "a survivor is not created again";
  EXPECT_EQ(probe("Music")->starts, 1);
  // One update before the change and one after it.
  EXPECT_EQ(probe("Music")->updates, 2);
}

TEST_F(Scenes, SingletonKeepsTheFirstInstanceAndDestroysLaterCopies) {
  scenes().load_scene("Start");
  SmSingleton* first = SmSingleton::instance;
  ASSERT_NE(first, nullptr);
  // A mark on the original: a fresh copy would have visits at 0, so a 1 after each change shows
  // that the first instance lived on.
  first->visits = 1;
  for (const char* next : {"Menu", "Start", "Menu"}) {
    SCOPED_TRACE(next);
    scenes().load_scene(next);
    world_->step_frame(0.02);
    EXPECT_EQ(count_named("Manager"), 1);
    EXPECT_EQ(world_->find_component<SmSingleton>(), first);
    EXPECT_EQ(first->visits, 1);
  }
}

TEST_F(Scenes, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  scenes().load_scene("Start");
  std::shared_ptr<engine::SceneLoad> load = scenes().load_scene_async("Menu");
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->scene_name(), "Menu");
  // Must be set before the load's third frame, in which the scene would otherwise become active.
  load->allow_scene_activation = false;
  EXPECT_EQ(load->progress(), 0.0f);
  EXPECT_FALSE(load->is_done());

  world_->step_frame(0.02);
  // Progress moves by frames: 0 at the call, 0.45 after one frame, 0.9 after two. It then stays at
  // 0.9 for as long as activation is held.
  EXPECT_EQ(load->progress(), 0.45f);
  world_->step_frame(0.02);
  EXPECT_EQ(load->progress(), 0.9f);
  for (int i = 0; i < 10; ++i) {
    world_->step_frame(0.02);
    EXPECT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->is_done());
  }
  EXPECT_EQ(scenes().active_scene_name(), "Start");
  EXPECT_NE(world_->find("Title"), nullptr);
  EXPECT_EQ(world_->find("Buttons"), nullptr);
  for (const std::string& e : testing_support::probe_events())
    EXPECT_NE(e, "buttons:create") << "nothing of the new scene is created before activation";

  load->allow_scene_activation = true;
  world_->step_frame(0.02);
  EXPECT_TRUE(load->is_done());
  EXPECT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(scenes().active_scene_name(), "Menu");
  EXPECT_EQ(world_->find("Title"), nullptr);
  ASSERT_NE(probe("Buttons"), nullptr);
  EXPECT_EQ(probe("Buttons")->creates, 1);
  world_->step_frame(0.02);
  // Two frames have run since activation was allowed, yet there is one update: the frame that
  // activates the scene creates Buttons without updating it.
  EXPECT_EQ(probe("Buttons")->updates, 1);
}

TEST_F(Scenes, BackgroundLoadActivatesInItsThirdFrameAndANewerLoadReplacesIt) {
  scenes().load_scene("Start");
  auto track = scenes().load_scene_async(2);
  world_->step_frame(0.02);
  EXPECT_EQ(track->progress(), 0.45f);
  auto menu = scenes().load_scene_async("Menu");  // drops the track load
  // The newer load starts from 0 and inherits nothing from the track load's 0.45, so it too needs
  // two frames to reach 0.9 and a third to finish.
  world_->run_frames(2, 0.02);
  EXPECT_EQ(menu->progress(), 0.9f);
  EXPECT_FALSE(menu->is_done());
  world_->step_frame(0.02);
  EXPECT_TRUE(menu->is_done());
  EXPECT_EQ(scenes().active_scene_name(), "Menu");
  // Three frames would be enough for a full load, so a track load that was still alive would show
  // up here by replacing Menu.
  world_->run_frames(3, 0.02);
  EXPECT_FALSE(track->is_done());
  EXPECT_EQ(world_->find("Road"), nullptr);
}

TEST_F(Scenes, BrokenSceneLeavesTheCurrentSceneInPlace) {
  scenes().load_scene("Start");
  world_->step_frame(0.02);
  for (const char* name : {"Broken", "Missing"}) {
    SCOPED_TRACE(name);
    try {
      scenes().load_scene(name);
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      const std::string file = std::string("scenes/") + (name[0] == 'B' ? "broken" : "missing") + ".json";
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
    EXPECT_EQ(scenes().active_scene_name(), "Start");
    ASSERT_NE(probe("Title"), nullptr);
    EXPECT_FALSE(world_->find("Title")->is_destroyed());
  }
  world_->step_frame(0.02);
  ASSERT_NE(probe("Title"), nullptr);
  // One update before the failed loads and one after them, so Title is the same object, still
  // running and not created anew.
  EXPECT_EQ(probe("Title")->updates, 2);
  EXPECT_EQ(world_->find("Fine"), nullptr);
  for (const std::string& e : testing_support::probe_events()) EXPECT_NE(e, "fine:create");
  EXPECT_EQ(system_.unloads, 1) << "only the first load unloaded anything";

  // In the background: the frame reports the error once, the game goes on and the current scene stays.
  for (const char* name : {"Broken", "Missing"}) {
    SCOPED_TRACE(name);
    auto load = scenes().load_scene_async(name);
    // Four frames are one more than a load needs. A bad file must not throw out of the frame loop;
    // the error is kept in the load object, with the file's path in its text.
    EXPECT_NO_THROW(world_->run_frames(4, 0.02));
    EXPECT_FALSE(load->is_done());
    EXPECT_TRUE(load->failed());
    const std::string file = std::string("scenes/") + (name[0] == 'B' ? "broken" : "missing") + ".json";
    EXPECT_NE(load->error().find(file), std::string::npos) << load->error();
  }
  EXPECT_EQ(scenes().active_scene_name(), "Start");
  EXPECT_NE(world_->find("Title"), nullptr);
}

TEST_F(Scenes, SceneChangeInTheMiddleOfAFrameIsSafe) {
  const char* ways[] = {"from an update", "from a sequence", "from a delayed call"};
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(ways[how]);
    scenes().load_scene("Start");
    SmChanger::after = 0;
    SmChanger::seen_scene.clear();
    engine::Ref<SmChanger> changer(&world_->create_object("Changer").add_component<SmChanger>());
    changer->how = how;
    // Components that come after the changer in that frame: one of the old scene, one kept.
    engine::Ref<TestProbe> late(&world_->create_object("Late").add_component<TestProbe>());
    GameObject& kept = world_->create_object("Kept");
    world_->keep_across_scenes(kept);
    TestProbe& kept_probe = kept.add_component<TestProbe>();
    // The change comes in the second frame for an update and in the third for a sequence or a
    // delayed call, so by the end of this run the changer's object is gone in each case.
    world_->run_frames(3, 0.02);
    EXPECT_EQ(SmChanger::after, 1);
    EXPECT_EQ(SmChanger::seen_scene, "Menu from Changer") << "the new scene is active at once";
    EXPECT_EQ(scenes().active_scene_name(), "Menu");
    EXPECT_FALSE(changer) << "deleted at the end of that frame";
    EXPECT_FALSE(late);
    EXPECT_EQ(kept_probe.updates, 3) << "a kept object misses no frame";
    ASSERT_NE(probe("Buttons"), nullptr);
    world_->step_frame(0.02);
    // The exact count depends on the way: a change in the second frame leaves Buttons one more
    // frame to update in than a change in the third.
    EXPECT_GE(probe("Buttons")->updates, 1);
    // A kept object survives the next pass's load of Start, so it has to be removed by hand or a
    // second "Kept" would pile up.
    world_->destroy(kept);
  }
}

}  // namespace
