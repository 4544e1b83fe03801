// The global volume: its restore on creation, the slider and the sound toggle
// kept in step both ways without feeding back into each other, the level that
// switching sound back on returns to, a damaged stored value, and the pad
// button that flips the toggle.
#include "game/presentation/audio_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/common/pref_keys.h"
#include "game/presentation/toggle_sound_manager.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;
using engine::Slider;
using engine::Toggle;
using engine::UiAction;

// Counts the change events a widget runs (bound after the AudioManager's own action).
class AudioTestEventCounter : public engine::Component {
  VEXO_COMPONENT(AudioTestEventCounter)
 public:
  int calls = 0;
  template <class R>
  void operations(R& r) {
    // The string "Count" is the operation name that SoundRow puts into its bound actions, so the
    // two spellings must stay the same.
    r("Count", &AudioTestEventCounter::Count);
  }
  void Count() { ++calls; }
};
// SoundRow's actions name this type by string rather than by C++ type, so the registered name has
// to match the one passed to bind.
VEXO_REGISTER_COMPONENT(AudioTestEventCounter)

UiAction bind(GameObject& target, std::string component, std::string operation) {
  // The action keeps a pointer to the target, so the object must outlive the widget that holds the
  // action. Component and operation are plain strings, so a misspelt name still compiles.
  UiAction a;
  a.target = &target;
  a.component = std::move(component);
  a.operation = std::move(operation);
  return a;
}

// Hands the same object back so that SoundRow can switch it off inside its initializer list,
// before any component is added to it.
GameObject& inactive(GameObject& o) {
  o.set_active(false);
  return o;
}

/// A scene's sound row built by hand: a slider and a toggle bound to an AudioManager as the
/// scene builder binds them, each with an event counter behind.
class SoundRow {
 public:
  // toggle_on is the state the scene was authored with. Tests pass the opposite of the expected
  // result to prove that the restore sets the toggle.
  explicit SoundRow(engine::World& world, bool toggle_on = false)
      : world_(world),
        manager_object(inactive(world.create_object("Sound_Manager"))),
        slider_object(world.create_object("Slider_Volume")),
        toggle_object(world.create_object("Mute")),
        manager(manager_object.add_component<AudioManager>()),
        slider(slider_object.add_component<Slider>()),
        toggle(toggle_object.add_component<Toggle>()),
        slider_events(slider_object.add_component<AudioTestEventCounter>()),
        toggle_events(toggle_object.add_component<AudioTestEventCounter>()) {
    // The manager's action comes first and the counter second, so a counted event is one whose
    // volume change has already been requested.
    slider.onValueChanged = {bind(manager_object, "AudioManager", "ChangeGlobalVolume"),
                             bind(slider_object, "AudioTestEventCounter", "Count")};
    // Written straight to the field while no action is bound yet, so the authored state cannot
    // count as a click.
    toggle.isOn = toggle_on;
    toggle.onValueChanged = {bind(manager_object, "AudioManager", "MuteUnmuteAudio"),
                             bind(toggle_object, "AudioTestEventCounter", "Count")};
    manager.tmpSliderVolume = &slider;
    manager.tmpToggleEnebleAudio = &toggle;
    // Created inactive so that the fields are set before its creation call, as a scene sets them.
    manager_object.set_active(true);
  }
  /// A player's move of the slider / click on the toggle.
  void drag_to(float v) { slider.set_value(v); }
  // Goes through set_is_on, which runs the bound actions, unlike a write to isOn.
  void click_toggle() { toggle.set_is_on(!toggle.isOn); }

  // Initializers run in this declaration order, so the objects must stay above the components
  // added to them. These are all references into the world: a row must not be used once its world
  // has been replaced or reset.
  engine::World& world_;
  GameObject& manager_object;
  GameObject& slider_object;
  GameObject& toggle_object;
  AudioManager& manager;
  Slider& slider;
  Toggle& toggle;
  AudioTestEventCounter& slider_events;
  AudioTestEventCounter& toggle_events;
};

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture's world already exists here, but no frame has run and no row has been built, so
    // the managers under test only meet this backend.
    engine::AudioBackend::install(&backend_);
    engine::log::set_sink([this](engine::log::Level, std::string_view l) { lines_.emplace_back(l); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to be removed before lines_ is destroyed.
    engine::log::set_sink({});
    engine::AudioBackend::install(nullptr);
  }
  void frame() { world_->step_frame(1.0 / 60.0); }
  engine::Store& store() { return world_->store(); }
  float stored() { return store().get_float(PrefKeys::GlobalVolume); }
  float output() const { return backend_.global_volume(); }

  // Declared before world_ so that it is destroyed after it; components in the world may refer to
  // the backend until then.
  engine::SilentAudioBackend backend_;
  std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
  std::vector<std::string> lines_;
};

TEST_F(AudioManagerTest, FirstLaunchStoresFullVolumeAndSwitchesTheToggleOnWithoutItsEvent) {
  // Starts the output away from 1, so that the 1 expected below can only come from the restore and
  // not from a value left alone.
  backend_.set_global_volume(0.2f);
  SoundRow row(*world_, /*toggle_on=*/false);
  frame();
  EXPECT_EQ(stored(), 1.0f);
  EXPECT_EQ(row.manager.volume, 1.0f);
  EXPECT_EQ(output(), 1.0f);
  EXPECT_EQ(row.slider.value, 1.0f);
  EXPECT_TRUE(row.toggle.isOn);
  // The toggle's own event would have set the unmute level over the volume just restored.
  EXPECT_EQ(row.toggle_events.calls, 0);
  // The restore also moves the slider silently. An event here would send the value back into
  // ChangeGlobalVolume.
  EXPECT_EQ(row.slider_events.calls, 0);
  EXPECT_TRUE(lines_.empty());
}

TEST_F(AudioManagerTest, RestoreAppliesTheStoredVolumeToOutputSliderAndToggle) {
  struct Case {
    float stored;
    bool toggle_authored;
    bool toggle_after;
  };
  // Each stored volume is tried with the toggle authored both ways: 0.3 must end on and 0 must end
  // off, whatever the scene said.
  for (const Case& c : {Case{0.3f, false, true}, Case{0.3f, true, true}, Case{0.0f, true, false},
                        Case{0.0f, false, false}}) {
    world_ = std::make_unique<engine::World>();
    // The value has to be in the store before the row is built, because activating the manager is
    // what may read it.
    store().set_float(PrefKeys::GlobalVolume, c.stored);
    SoundRow row(*world_, c.toggle_authored);
    frame();
    EXPECT_EQ(row.manager.volume, c.stored) << c.stored;
    EXPECT_EQ(output(), c.stored);
    EXPECT_EQ(row.slider.value, c.stored);
    EXPECT_EQ(row.toggle.isOn, c.toggle_after) << c.stored << " authored " << c.toggle_authored;
    EXPECT_EQ(stored(), c.stored) << "the restore leaves the player's volume as it was";
    EXPECT_EQ(row.toggle_events.calls + row.slider_events.calls, 0);
  }
}

TEST_F(AudioManagerTest, SliderToZeroSwitchesSoundOffAndBackUpSwitchesItOn) {
  SoundRow row(*world_);
  frame();
  // The slider's event reaches ChangeGlobalVolume(0), which stores 0, silences the output and
  // turns the toggle off.
  row.drag_to(0.0f);
  EXPECT_FALSE(row.toggle.isOn);
  EXPECT_EQ(stored(), 0.0f);
  EXPECT_EQ(output(), 0.0f);
  // Raising the slider turns the toggle on. If that ran the toggle's event, MuteUnmuteAudio would
  // put the remembered level over the 0.3 just chosen.
  row.drag_to(0.3f);
  EXPECT_TRUE(row.toggle.isOn);
  EXPECT_EQ(stored(), 0.3f);
  EXPECT_EQ(output(), 0.3f);
  EXPECT_EQ(row.slider.value, 0.3f) << "not replaced by the unmute level";
  // The slider moved twice; the toggle followed without running its event.
  EXPECT_EQ(row.slider_events.calls, 2);
  EXPECT_EQ(row.toggle_events.calls, 0);
}

TEST_F(AudioManagerTest, ToggleOffThenOnReturnsToTheLastVolumeHeard) {
  SoundRow row(*world_);
  frame();
  row.drag_to(0.3f);
  row.click_toggle();  // off
  EXPECT_EQ(stored(), 0.0f);
  EXPECT_EQ(row.slider.value, 0.0f);
  EXPECT_EQ(output(), 0.0f);
  // Muting overwrites the stored volume with 0, so the level to return to is kept under a key of
  // its own.
  EXPECT_EQ(store().get_float(AudioManager::kLastVolumeKey), 0.3f);
  row.click_toggle();  // on
  EXPECT_EQ(stored(), 0.3f);
  EXPECT_EQ(row.slider.value, 0.3f);
  EXPECT_EQ(output(), 0.3f);
  // The single event is the drag to 0.3; both clicks moved the slider to 0 and back without adding
  // one.
  EXPECT_EQ(row.slider_events.calls, 1) << "the toggle moved the slider without its event";
  EXPECT_EQ(row.toggle_events.calls, 2);
}

TEST_F(AudioManagerTest, SoundOnWithNoVolumeEverHeardGivesHalfVolume) {
  // With 0 stored and no last volume recorded, switching on has nothing to return to and falls
  // back to kUnmuteVolume, 0.5.
  store().set_float(PrefKeys::GlobalVolume, 0.0f);
  SoundRow row(*world_);
  frame();
  row.click_toggle();
  EXPECT_TRUE(row.toggle.isOn);
  EXPECT_EQ(stored(), AudioManager::kUnmuteVolume);
  EXPECT_EQ(row.slider.value, 0.5f);
  EXPECT_EQ(output(), 0.5f);
}

TEST_F(AudioManagerTest, TheLastVolumeSurvivesAStoreReopenWhileMuted) {
  const std::string dir = testing_support::make_temp_dir("audio-manager");
  engine::WorldConfig config;
  // Both worlds open the same file, which is how the muted state and the last volume pass from the
  // first to the second.
  config.store_path = dir + "/prefs.sqlite";
  {
    world_ = std::make_unique<engine::World>(config);
    SoundRow row(*world_);
    frame();
    row.drag_to(0.7f);
    row.click_toggle();  // off, then the game is closed
  }
  world_ = std::make_unique<engine::World>(config);
  // Authored on, while the stored volume is 0, so the restore has to turn it off. The next click
  // is then a switch on, back to 0.7.
  SoundRow row(*world_, /*toggle_on=*/true);
  frame();
  EXPECT_FALSE(row.toggle.isOn);
  row.click_toggle();
  EXPECT_EQ(stored(), 0.7f);
  // The world goes before its directory, so that the store is not still using the file being
  // deleted. The row's references dangle from here on.
  world_.reset();
  std::filesystem::remove_all(dir);
}

TEST_F(AudioManagerTest, ADamagedStoredVolumeIsReportedOnceClampedAndStoredRepaired) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each writes with the
    // setter of its own type, so the manager also meets text and whole numbers under a key it
    // reads as a float.
    void (*put)(engine::Store&);
    float expected;
    const char* in_line;
  };
  const Case cases[] = {
      {"too loud", [](engine::Store& s) { s.set_float(PrefKeys::GlobalVolume, 1.7f); }, 1.0f, "is 1.7, outside 0 to 1"},
      {"negative", [](engine::Store& s) { s.set_float(PrefKeys::GlobalVolume, -0.25f); }, 0.0f, "is -0.25"},
      {"text", [](engine::Store& s) { s.set_string(PrefKeys::GlobalVolume, "loud"); }, 1.0f, "the text \"loud\""},
      {"whole number", [](engine::Store& s) { s.set_int(PrefKeys::GlobalVolume, 3); }, 1.0f, "the whole number 3"},
  };
  for (const Case& c : cases) {
    world_ = std::make_unique<engine::World>();
    // Cleared before the damaged value is written, so the count below covers this case alone.
    lines_.clear();
    c.put(store());
    SoundRow row(*world_);
    frame();
    EXPECT_EQ(row.manager.volume, c.expected) << c.what;
    EXPECT_EQ(output(), c.expected) << c.what;
    EXPECT_EQ(stored(), c.expected) << c.what << ": stored back repaired";
    ASSERT_EQ(lines_.size(), 1u) << c.what;
    EXPECT_NE(lines_[0].find("AudioManager on 'Sound_Manager': stored \"GlobalVolume\""), std::string::npos)
        << lines_[0];
    EXPECT_NE(lines_[0].find(c.in_line), std::string::npos) << lines_[0];
    // The next scene reads a good value and says nothing.
    SoundRow next(*world_);
    // The second row shares the world and therefore the store, which now holds the repaired value;
    // the line count must stay at 1.
    frame();
    EXPECT_EQ(next.manager.volume, c.expected);
    EXPECT_EQ(lines_.size(), 1u) << c.what;
  }
}

TEST_F(AudioManagerTest, BadVolumesFromABindingAreRefusedOrClamped) {
  SoundRow row(*world_);
  frame();
  // NaN fails every ordered comparison, so a range check alone could let it through. It is dropped
  // and the 1 from the first launch stays.
  row.manager.ChangeGlobalVolume(std::nanf(""));
  EXPECT_EQ(stored(), 1.0f);
  // The store held 1 already, so only the log line tells a clamp to 1 from a refusal.
  row.manager.ChangeGlobalVolume(1.5f);
  EXPECT_EQ(stored(), 1.0f);
  row.manager.ChangeGlobalVolume(-2.0f);
  EXPECT_EQ(stored(), 0.0f);
  EXPECT_FALSE(row.toggle.isOn);
  // One line for each of the three bad calls; ASSERT stops the test before it indexes lines that
  // are not there.
  ASSERT_EQ(lines_.size(), 3u);
  EXPECT_NE(lines_[0].find("ChangeGlobalVolume(nan): not a volume, ignored"), std::string::npos) << lines_[0];
  EXPECT_NE(lines_[1].find("ChangeGlobalVolume(1.5): outside 0 to 1, using 1"), std::string::npos) << lines_[1];
}

TEST_F(AudioManagerTest, WorksWithoutSliderOrToggle) {
  store().set_float(PrefKeys::GlobalVolume, 0.4f);
  GameObject& o = world_->create_object("Music");
  AudioManager& m = o.add_component<AudioManager>();
  frame();
  EXPECT_EQ(output(), 0.4f);
  // Makes 0.6 the last volume heard, so switching sound back on must give 0.6 and not the 0.4 that
  // was restored.
  m.ChangeGlobalVolume(0.6f);
  m.MuteUnmuteAudio(false);
  EXPECT_EQ(output(), 0.0f);
  m.MuteUnmuteAudio(true);
  EXPECT_EQ(output(), 0.6f);
  EXPECT_TRUE(lines_.empty());
}

TEST_F(AudioManagerTest, ThePadButtonClicksFlipsTheToggleAndAppliesItOnce) {
  SoundRow row(*world_);
  engine::AudioSource& click = row.manager_object.add_component<engine::AudioSource>();
  click.clip = "sounds/menu_click.wav";
  ToggleSoundManager& pad = row.manager_object.add_component<ToggleSoundManager>();
  pad.clic = &click;
  pad.audioListener = &row.manager;
  pad.toggle = &row.toggle;
  frame();
  row.drag_to(0.8f);
  pad.GamePadMuteUnMuteSound();
  EXPECT_TRUE(click.is_playing());
  EXPECT_FALSE(row.toggle.isOn);
  EXPECT_EQ(stored(), 0.0f);
  pad.GamePadMuteUnMuteSound();
  EXPECT_TRUE(row.toggle.isOn);
  EXPECT_EQ(stored(), 0.8f);
  // The volume changed on both presses although the toggle's event never ran, so the pad applies
  // it through the manager itself. Running the event as well would apply it twice.
  EXPECT_EQ(row.toggle_events.calls, 0);

  // Without a manager or a toggle it only clicks.
  pad.audioListener = nullptr;
  pad.GamePadMuteUnMuteSound();
  // The toggle is still assigned here. Without a manager to apply the change it must not flip, or
  // it would show a state the sound does not have.
  EXPECT_TRUE(row.toggle.isOn);
}

}  // namespace
