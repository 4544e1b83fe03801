// Scene changes from interface buttons: restarting the active scene, back to
// the menu with its loading page, by name and by build index, and targets that
// are not in the build list.
#include "game/frontend/load_a_scene.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "game/frontend/menu_manager.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;
using testing_support::TestProbe;

/// "Start", "Menu" and "Track_01" in the build list; every scene holds a probe named after it.
/// The test opens "Track_01" and adds the buttons' LoadAScene to it.
class LoadASceneTest : public ::testing::Test {
 protected:
  // The build list has to be loaded before Open, which asks for a scene by name. The log sink is
  // set before that first load and captures this fixture, so TearDown has to remove it again.
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("load_a_scene");
    testing_support::write_probe_scenes(dir_, {"Start", "Menu", "Track_01"});
    world_ = std::make_unique<engine::World>(testing_support::config_for(dir_));
    world_->scenes().load_build_list();
    engine::log::set_sink([this](engine::log::Level, std::string_view line) { log_.emplace_back(line); });
    Open("Track_01");
  }
  // The sink goes first because it writes into log_ through the captured fixture pointer. The
  // world is destroyed before the folder it was configured on is deleted.
  void TearDown() override {
    engine::log::set_sink({});
    world_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Loading a scene destroys the previous loader together with its scene, so loader_ is pointed at
  // a fresh component each time. The single frame lets the new object start before a test uses it.
  void Open(const std::string& scene) {
    world_->scenes().load_scene(scene);
    loader_ = &world_->create_object("Buttons").add_component<LoadAScene>();
    world_->step_frame(1.0 / 60.0);
  }
  /// The track interface: a page manager on "Canvas_MainMenu" with pages 0…10, page 0 shown.
  Menu_Manager& TrackInterface() {
    GameObject& canvas = world_->create_object(std::string(LoadAScene::kCanvasName));
    Menu_Manager& m = canvas.add_component<Menu_Manager>();
    // Eleven pages make index 7 a real page and 10 the last one. With page 0 alone active, seeing
    // page 7 active afterwards proves that the loader switched it.
    for (int i = 0; i < 11; ++i) {
      GameObject& page = world_->create_object("Page_" + std::to_string(i), &canvas);
      page.set_active(i == 0);
      m.List_GroupCanvas.push_back(&page.add_component<engine::CanvasGroup>());
    }
    world_->step_frame(1.0 / 60.0);
    return m;
  }
  TestProbe* Probe() const {
    GameObject* o = world_->find("Probe");
    return o ? o->get_component<TestProbe>() : nullptr;
  }
  std::string Active() const { return world_->scenes().active_scene_name(); }
  void Frames(int n) { world_->run_frames(n, 1.0 / 60.0); }
  // Searches every line caught since SetUp for a fragment, so a match does not say which call
  // logged it.
  bool Logged(std::string_view part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::string dir_;
  std::unique_ptr<engine::World> world_;
  std::vector<std::string> log_;
  engine::Ref<LoadAScene> loader_;
};

TEST_F(LoadASceneTest, ReloadRestartsTheActiveSceneWithNewObjects) {
  engine::Ref<TestProbe> before = Probe();
  ASSERT_TRUE(before);
  ASSERT_TRUE(loader_->invoke_operation("ReloadAScene", {}));
  // The change takes three frames from the request: after two the old probe is still there, and
  // the third replaces it. The reference taken before the reload then turns false, which tells a
  // real restart from a scene left alone.
  Frames(2);
  EXPECT_EQ(Probe(), before.get()) << "the old scene stays while the new one loads";
  Frames(1);
  EXPECT_EQ(Active(), "Track_01");
  EXPECT_FALSE(before) << "the old objects are gone";
  ASSERT_NE(Probe(), nullptr);
  EXPECT_EQ(Probe()->label, "Track_01");
  EXPECT_EQ(Probe()->creates, 1);
  EXPECT_FALSE(loader_);
}

TEST_F(LoadASceneTest, BackToTheMenuShowsTheLoadingPageFirst) {
  Menu_Manager& interface = TrackInterface();
  ASSERT_TRUE(loader_->invoke_operation("Vexo_LoadMenuScene", engine::OpArg{7}));
  EXPECT_EQ(interface.CurrentPage, 7);
  EXPECT_TRUE(interface.List_GroupCanvas[7]->game_object().active_self());
  // The page switches within the call itself, while the scene change is still pending. That gap is
  // what lets the player see page 7.
  EXPECT_EQ(Active(), "Track_01");
  Frames(3);
  EXPECT_EQ(Active(), "Menu");
  EXPECT_EQ(Probe()->label, "Menu");
}

TEST_F(LoadASceneTest, BackToTheMenuWithoutAnInterfaceStillLoadsIt) {
  // TrackInterface is not called here, so there is no canvas or page manager to find, and page 10
  // has nothing to refer to.
  loader_->Vexo_LoadMenuScene(10);
  Frames(3);
  EXPECT_EQ(Active(), "Menu");
}

TEST_F(LoadASceneTest, ByNameAndByBuildIndex) {
  struct Case {
    bool byIndex;
    std::string name;
    int index;
    int frames;  // the index load first waits two ends of frame
  };
  // Indexes follow the order given in SetUp: 1 is "Menu" and 0 is "Start". Index cases leave the
  // name empty and look up the expected one in the scene manager.
  const Case cases[] = {{false, "Menu", 0, 3}, {true, "", 1, 4}, {true, "", 0, 4}};
  for (const Case& c : cases) {
    Open("Track_01");
    if (c.byIndex)
      ASSERT_TRUE(loader_->invoke_operation("LoadASceneWithThisNumber", engine::OpArg{c.index}));
    else
      ASSERT_TRUE(loader_->invoke_operation("Vexo_LoadAScene", engine::OpArg{c.name}));
    // No frame has run since the request, so the old scene must still be active whichever way the
    // target was given.
    EXPECT_EQ(Active(), "Track_01");
    Frames(c.frames);
    EXPECT_EQ(Active(), c.byIndex ? world_->scenes().scene_name(c.index) : c.name) << c.name << c.index;
  }
}

TEST_F(LoadASceneTest, TargetOutsideTheBuildListIsReportedAndTheSceneStays) {
  loader_->Vexo_LoadAScene("Vexo_Lobby");
  EXPECT_TRUE(Logged("no scene named \"Vexo_Lobby\" in the build list; staying on \"Track_01\""));
  // Three scenes occupy indexes 0 to 2, so 3 is the first one past the end, and -1 below covers
  // the other side.
  loader_->LoadASceneWithThisNumber(3);
  Frames(2);
  loader_->LoadASceneWithThisNumber(-1);
  Frames(4);
  EXPECT_TRUE(Logged("no scene with build index 3 (the build list has 3)"));
  EXPECT_TRUE(Logged("no scene with build index -1"));
  EXPECT_EQ(Active(), "Track_01");
  EXPECT_TRUE(loader_);
  // A reload of the same scene would also leave "Track_01" active, so the live loader and the
  // probe's single creation are what show that nothing was loaded.
  EXPECT_EQ(Probe()->creates, 1);
}

}  // namespace
