// MyAppStart: the advertising start-up of the run, its order of calls, the
// app key setting (file, environment, bad values) and the pause forwarding.
#include "game/race/my_app_start.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/screen_saver.h"
#include "engine/scene/scene_manager.h"
#include "game/race/ads_settings.h"
#include "support/test_world.h"

namespace {

/// An advertising service that records the start-up calls in order.
class RecordingAds : public engine::Ads {
 public:
  // Start-up and pause calls share this one log, so a test clears it when it wants to see only
  // what happens from then on.
  std::vector<std::string> calls;
  void init(const std::string& key) override { calls.push_back("init " + key); }
  void enable_client_side_callbacks(bool on) override { calls.push_back(on ? "callbacks on" : "callbacks off"); }
  std::string advertiser_id() override {
    calls.push_back("advertiser id");
    return "id-1";
  }
  void validate_integration() override { calls.push_back("validate"); }
  void on_application_pause(bool paused) override { calls.push_back(paused ? "paused" : "resumed"); }
  // The banner and interstitial overrides leave no entry, so the exact comparisons of calls
  // neither expect nor notice them.
  void load_banner(engine::BannerSize, engine::BannerPosition) override {}
  void display_banner() override {}
  void hide_banner() override {}
  void load_interstitial() override {}
  bool is_interstitial_ready() override { return false; }
  void show_interstitial() override {}
};

// These calls are expected with or without a usable key. A valid key adds one more entry at the
// end, "init " followed by the key.
const std::vector<std::string> kStartUp = {"callbacks on", "advertiser id", "validate"};

/// Two scenes, "Start" with a MyAppStart and "Menu" without; the settings file is written
/// by each test.
class MyAppStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("my_app_start");
    Write("project.json", R"({ "scenes": [
      { "name": "Start", "file": "scenes/start.json" },
      { "name": "Menu", "file": "scenes/menu.json" } ] })");
    Write("scenes/start.json", R"({ "scene": "Start", "objects": [
      { "name": "MyAppStart", "components": [ { "type": "MyAppStart" } ] } ] })");
    Write("scenes/menu.json", R"({ "scene": "Menu", "objects": [ { "name": "Title" } ] })");
    // The static key and the environment variable outlive a test, so they are cleared at both
    // ends. Otherwise a value from an earlier test or from the shell could decide the result.
    MyAppStart::appKey.clear();
    unsetenv(std::string(AdsSettings::kEnvironmentKey).c_str());
    // Only a pointer is handed over and the fixture keeps ownership, so TearDown must uninstall
    // the recorder before ads_ is destroyed. It is installed before any world opens, so that
    // start-up calls reach it.
    engine::Ads::install(&ads_);
    // The sink captures this and must be removed before the fixture ends. Each warning is copied
    // into a string because the view need not outlive the call; other levels are dropped.
    engine::log::set_sink([this](engine::log::Level level, std::string_view line) {
      if (level == engine::log::Level::Warning) warnings_.emplace_back(line);
    });
  }
  void TearDown() override {
    // Sink and service are detached before the world is destroyed, so nothing logged or called
    // during its destruction lands in the fixture's records.
    engine::log::set_sink({});
    engine::Ads::install(nullptr);
    world_.reset();
    MyAppStart::appKey.clear();
    unsetenv(std::string(AdsSettings::kEnvironmentKey).c_str());
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& path, const std::string& text) { testing_support::write_file(dir_ + "/" + path, text); }
  // The argument is pasted in as raw JSON, so a caller who wants a text must include the quotes.
  // Without them, 12345678 becomes a number, which is how the wrong-type case is made.
  void Settings(const std::string& key_json) {
    Write("assets/ads_settings.json", R"({ "asset": "AdsSettings", "fields": { "appKey": )" + key_json + " } }");
  }
  // Call this after the settings file and the environment variable are in place, since start-up
  // runs in here, when "Start" is loaded and its first frame stepped.
  void Open() {
    world_ = std::make_unique<engine::World>(testing_support::config_for(dir_));
    world_->scenes().load_build_list();
    world_->scenes().load_scene("Start");
    world_->step_frame(1.0 / 60.0);
  }

  std::string dir_;
  RecordingAds ads_;
  std::unique_ptr<engine::World> world_;
  std::vector<std::string> warnings_;
};

TEST_F(MyAppStartTest, StartUpRunsInOrderWithTheKeyLastAndTheScreenAwake) {
  Settings(R"("0a1b2c3d")");
  Open();
  std::vector<std::string> expected = kStartUp;
  expected.push_back("init 0a1b2c3d");
  EXPECT_EQ(ads_.calls, expected);
  EXPECT_TRUE(engine::ScreenSaver::kept_awake());
  EXPECT_EQ(MyAppStart::appKey, "0a1b2c3d");
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(MyAppStartTest, BadOrMissingKeyWarnsOnceNamingFileAndFieldAndAdvertisingStaysOff) {
  struct Case {
    const char* file;  // nullptr: no settings file
    const char* says;
  };
  const Case cases[] = {{nullptr, "assets/ads_settings.json"},
                        {R"("0A1B2C3D")", "not 8 lowercase hexadecimal"},
                        {R"("0a1b2c")", "6 characters"},
                        {R"("")", "no key is set"},
                        {"12345678", "appKey"}};  // a number, not a text
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "no file");
    // Every case needs a fresh directory and world, so the fixture is cycled by hand inside one
    // test. warnings_ and calls are cleared separately because neither TearDown nor SetUp empties
    // them. The first pass tears down before any world was opened, which is harmless because
    // resetting an empty unique_ptr does nothing.
    TearDown();
    warnings_.clear();
    ads_.calls.clear();
    SetUp();
    if (c.file) Settings(c.file);
    Open();
    EXPECT_EQ(ads_.calls, kStartUp);  // everything but the start of the service
    // An ASSERT, because the lines below index warnings_[0].
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("ads_settings.json"), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find("appKey"), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find(c.says), std::string::npos) << warnings_[0];
  }
}

TEST_F(MyAppStartTest, EnvironmentKeyOverridesTheFileAndIsCheckedTheSameWay) {
  Settings(R"("0a1b2c3d")");
  setenv(std::string(AdsSettings::kEnvironmentKey).c_str(), "ffff0000", 1);
  Open();
  EXPECT_EQ(ads_.calls.back(), "init ffff0000");

  TearDown();
  warnings_.clear();
  ads_.calls.clear();
  SetUp();
  Settings(R"("0a1b2c3d")");
  // The value has the right length, eight characters, and fails on its characters alone. The valid
  // key in the file is not used as a fallback: no "init" entry follows, and the warning names the
  // variable.
  setenv(std::string(AdsSettings::kEnvironmentKey).c_str(), "nothex!!", 1);
  Open();
  EXPECT_EQ(ads_.calls, kStartUp);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("VEXO_ADS_APP_KEY"), std::string::npos) << warnings_[0];
}

TEST_F(MyAppStartTest, PauseAndResumeReachTheServiceInLaterScenesAndStartUpRunsOnce) {
  Settings(R"("0a1b2c3d")");
  Open();
  // With the first start-up dropped from the log, a second one caused by returning to "Start",
  // whose scene holds another MyAppStart, would show up ahead of "paused".
  ads_.calls.clear();
  for (const char* next : {"Menu", "Start", "Menu"}) {
    world_->scenes().load_scene(next);
    world_->step_frame(1.0 / 60.0);
  }
  // The active scene is now "Menu", whose file has no MyAppStart, so the forwarding must come from
  // the one that outlived "Start".
  world_->set_application_paused(true);
  world_->set_application_paused(false);
  EXPECT_EQ(ads_.calls, (std::vector<std::string>{"paused", "resumed"}));
}

TEST(AdsSettings, KeyRule) {
  for (const char* good : {"00000000", "0a1b2c3d", "ffffffff"}) EXPECT_TRUE(AdsSettings::IsValidAppKey(good)) << good;
  // The bad keys cover lengths 0, 7 and 9, upper case, a letter just past f, and a leading space
  // that still makes eight characters in all.
  for (const char* bad : {"", "0000000", "000000000", "0A1B2C3D", "0a1b2c3g", " 0a1b2c3"})
    EXPECT_FALSE(AdsSettings::IsValidAppKey(bad)) << bad;
}

// Runs on the content directory and not on a file written by the test, so the key rule is applied
// to the settings kept there.
TEST(AdsSettings, TheShippedSettingsFileHoldsAValidKey) {
  engine::World world(testing_support::config_for(testing_support::content_dir()));
  EXPECT_TRUE(AdsSettings::IsValidAppKey(AdsSettings::ReadAppKey(world.assets(), nullptr)));
}

}  // namespace
