// The options page's graphics part: the quality buttons' check marks, the
// resolution picker stepping over a display's list (same size at another
// refresh rate, wrapping both ways, a list of one size, no list at all) and
// the resolution applied on validation, all against a fake display.
#include "game/presentation/quality_selector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/display_platform.h"

namespace {

using engine::DisplayMode;

/// A display with a given list; remembers what the component asked of it.
class FakeDisplay final : public engine::DisplayPlatform {
 public:
  DisplayMode screen{1280, 720, 60};
  std::vector<DisplayMode> list;
  int level = 2;
  std::vector<DisplayMode> applied;  // set_resolution calls, refresh 1 for full screen
  DisplayMode current_resolution() const override { return screen; }
  std::vector<DisplayMode> resolutions() const override { return list; }
  void set_resolution(int w, int h, bool fullscreen) override { applied.push_back({w, h, fullscreen ? 1 : 0}); }
  int quality_level() const override { return level; }
  void set_quality_level(int l) override { level = l; }
};

class QualitySelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::set_display_platform(&display_);
    engine::log::set_sink([this](engine::log::Level l, std::string_view m) {
      if (l == engine::log::Level::Warning) warnings_.emplace_back(m);
    });
    selector_.txt_Resolution = &text_;
    for (int i = 0; i < 4; ++i) {
      marks_.push_back(&world_.create_object("Checkmark_" + std::to_string(i), &page_));
      selector_.l_QualityCheckmarks.push_back(marks_.back());
    }
  }
  void TearDown() override {
    engine::log::set_sink({});
    engine::set_display_platform(nullptr);
  }
  void start() { world_.step_frame(1.0 / 60.0); }
  /// Indices of the check marks shown.
  std::vector<int> marks_shown() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < marks_.size(); ++i)
      if (marks_[i]->active_self()) out.push_back(static_cast<int>(i));
    return out;
  }

  FakeDisplay display_;
  std::vector<std::string> warnings_;
  engine::World world_;
  engine::GameObject& page_ = world_.create_object("Page_Options");
  QualitySelector& selector_ = page_.add_component<QualitySelector>();
  engine::Text& text_ = world_.create_object("txt_Resolution", &page_).add_component<engine::Text>();
  std::vector<engine::GameObject*> marks_;
};

const std::vector<DisplayMode> kThree = {{1280, 720, 60}, {1280, 720, 75}, {1920, 1080, 60}};

TEST_F(QualitySelectorTest, StartShowsTheScreenAndPicksItsLastEntry) {
  display_.list = kThree;
  start();
  EXPECT_EQ(text_.text, "1280x720");
  EXPECT_EQ(selector_.currentResolution, 1);  // the last entry of the screen's size
  EXPECT_EQ(marks_shown(), (std::vector<int>{2}));

  // A screen size the list lacks keeps the first entry.
  display_.screen = {800, 600, 0};
  QualitySelector& other = world_.create_object("Other").add_component<QualitySelector>();
  other.currentResolution = 0;
  start();
  EXPECT_EQ(other.currentResolution, 0);
}

TEST_F(QualitySelectorTest, StepsSkipOnlyTheSameSizeAndWrapBothWays) {
  struct Case {
    std::vector<DisplayMode> list;
    int from;
    int value;
    int want;
    const char* text;
  };
  const std::vector<Case> cases = {
      {kThree, 1, +1, 2, "1920x1080"},  // the other refresh rate is passed over
      {kThree, 2, +1, 0, "1280x720"},   // wraps forward to the first entry
      {kThree, 0, -1, 2, "1920x1080"},  // backward from the first goes to the last
      {kThree, 2, -1, 1, "1280x720"},
      // Sizes sharing a width or a height are different resolutions: they are not skipped.
      {{{1280, 720, 60}, {1280, 1024, 60}, {1600, 720, 60}}, 0, +1, 1, "1280x1024"},
      {{{1280, 720, 60}, {1280, 1024, 60}, {1600, 720, 60}}, 0, -1, 2, "1600x720"},
      // One size only: a full turn, and back on the entry it started from.
      {{{1024, 768, 60}}, 0, +1, 0, "1024x768"},
      {{{1024, 768, 60}, {1024, 768, 50}}, 1, -1, 1, "1024x768"},
      // An index left out of range by a shorter list is brought back into it first.
      {kThree, 7, +1, 2, "1920x1080"},
  };
  for (const Case& c : cases) {
    display_.list = c.list;
    selector_.currentResolution = c.from;
    selector_.ChooseResolution(c.value);
    EXPECT_EQ(selector_.currentResolution, c.want) << "from " << c.from << " by " << c.value;
    EXPECT_EQ(text_.text, c.text) << "from " << c.from << " by " << c.value;
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(QualitySelectorTest, StepRemembersTheSizeItStartedFrom) {
  display_.list = kThree;
  selector_.currentResolution = 2;
  selector_.ChooseResolution(+1);
  EXPECT_EQ(selector_.LastWidthResolution, 1920);
  EXPECT_EQ(selector_.LastHeightResolution, 1080);
}

TEST_F(QualitySelectorTest, EmptyListChangesNothing) {
  start();
  EXPECT_EQ(text_.text, "1280x720");
  selector_.ChooseResolution(+1);
  selector_.ChooseResolution(-1);
  selector_.ValidateResolution();
  EXPECT_EQ(selector_.currentResolution, 0);
  EXPECT_EQ(text_.text, "1280x720");
  EXPECT_TRUE(display_.applied.empty());
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(QualitySelectorTest, ValidateAppliesTheCandidateFullScreen) {
  display_.list = kThree;
  start();
  selector_.ChooseResolution(+1);
  selector_.ValidateResolution();
  EXPECT_EQ(display_.applied, (std::vector<DisplayMode>{{1920, 1080, 1}}));
}

TEST_F(QualitySelectorTest, QualityButtonsMoveTheCheckMark) {
  start();
  selector_.ChooseQualitySettings(0);
  EXPECT_EQ(display_.level, 0);
  EXPECT_EQ(marks_shown(), (std::vector<int>{0}));

  // With three marks, level 2 shows only the third.
  marks_.pop_back();
  selector_.l_QualityCheckmarks.pop_back();
  selector_.ChooseQualitySettings(2);
  EXPECT_EQ(marks_shown(), (std::vector<int>{2}));
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(QualitySelectorTest, LevelOutOfRangeWarnsOnceAndChangesNothing) {
  start();
  for (int bad : {-1, 4, 99}) {
    warnings_.clear();
    selector_.ChooseQualitySettings(bad);
    EXPECT_EQ(display_.level, 2);
    EXPECT_EQ(marks_shown(), (std::vector<int>{2}));
    ASSERT_EQ(warnings_.size(), 1u) << bad;
    EXPECT_NE(warnings_[0].find("QualitySelector on 'Page_Options'"), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find(std::to_string(bad)), std::string::npos) << warnings_[0];
  }
}

TEST_F(QualitySelectorTest, EmptyCheckMarkEntryIsReportedAndSkipped) {
  selector_.l_QualityCheckmarks[1] = nullptr;
  start();
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("l_QualityCheckmarks[1]"), std::string::npos) << warnings_[0];
  selector_.ChooseQualitySettings(1);  // no mark to show, no crash
  EXPECT_EQ(display_.level, 1);
  EXPECT_FALSE(marks_[0]->active_self());
  EXPECT_FALSE(marks_[2]->active_self());
}

}  // namespace
